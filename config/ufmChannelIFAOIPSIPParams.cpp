/*
 * Shows the SIP identity of one AoIP line, lets the user edit it by hand or fill it from a stored
 * account, and writes it back to the device model. The constructor wires the controls, then
 * RefreshLine fills the edits, ReadAccounts caches the stored accounts and FillAccounts selects
 * the one equal to the edits; the order matters, because that match reads the edits. The line's
 * mode picks the page on loading and is read again in apply, so only the fields of that mode are
 * written. The provider and account windows are children whose closing callbacks refill the boxes
 * here.
 */
#include "config/ufmChannelIFAOIPSIPParams.h"

#include "ui_ufmChannelIFAOIPSIPParams.h"

#include "config/uAoipRules.h"
#include "config/uDialogKit.h"
#include "config/ufmProviders.h"
#include "config/ufmProxySIPAccounts.h"
#include "device/uTCorvane.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

using namespace corvane::aoip;

namespace {

// The characters of a set, as a filter of an edit.
std::function<bool(QChar)> InSet(const QString& Allowed)
{
    // The set is captured by value, because the returned filter is still called long after the
    // argument may be gone.
    return [Allowed](QChar C) { return Allowed.contains(C); };
}

// The tag of a proxy edit: which set a paste from the menu keeps.
const char* const kTag = "corvaneTag";

} // namespace

TfmChannelIFAOIPSIPParams::TfmChannelIFAOIPSIPParams(QWidget* Owner, int Channel, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device, Channel)
    , ui(std::make_unique<Ui::TfmChannelIFAOIPSIPParams>())
{
    ui->setupUi(this);
    connect(ui->BOk, &QPushButton::clicked, this, &TfmChannelIFAOIPSIPParams::BOkClick);
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->BManageProviders, &QPushButton::clicked, this, &TfmChannelIFAOIPSIPParams::BManageProvidersClick);
    connect(ui->bSIPAccounts, &QPushButton::clicked, this, &TfmChannelIFAOIPSIPParams::bSIPAccountsClick);
    // QComboBox emits activated for the user's own choice only, so FillAccounts and
    // bSIPAccountsClick can set the index without raising the question.
    connect(ui->cbSIPAccounts, &QComboBox::activated, this, &TfmChannelIFAOIPSIPParams::cbSIPAccountsChange);
    BindEdits();
    // The accounts window is built on the installation connection, so without one its button is
    // disabled; a null device counts as having none.
    if (!Device || !Device->InstallationConnection())
        ui->bSIPAccounts->setEnabled(false);
    // Without a device the window still opens with nothing loaded; apply then returns early, so OK
    // just closes it.
    if (!Device)
        return;
    // A new provider list reloads the whole page, not just the provider box, so text typed but not
    // applied gives way to the model's values.
    connect(Device, &TCorvane::providerListReceived, this, [this] {
        if (!IsClosing())
            RefreshLine();
    });
    ui->grp1->setVisible(HasTwoEthernetModules(Device->Model()));
    RefreshLine();
    ReadAccounts();
    FillAccounts();
}

TfmChannelIFAOIPSIPParams::~TfmChannelIFAOIPSIPParams() = default;

// Gives the proxy edits their character filters, their tags and one shared context menu. The
// password edit gets a tag but no filter, so typing into it is not restricted here.
void TfmChannelIFAOIPSIPParams::BindEdits()
{
    corvane::MakeFilteredEdit(ui->EauRml, InSet(RealmChars()), corvane::TPasteByKey::Refused);
    corvane::MakeFilteredEdit(ui->EDisplayNamePRX, InSet(DisplayNameChars()));
    corvane::MakeFilteredEdit(ui->EUserNamePRX, InSet(UserNameChars()));
    corvane::MakeFilteredEdit(ui->EauUSer, InSet(UserNameChars()));
    ui->EUserNamePRX->setProperty(kTag, 1);
    ui->EDisplayNamePRX->setProperty(kTag, 2);
    ui->EauUSer->setProperty(kTag, 3);
    ui->EauPwd->setProperty(kTag, 4);

    m_menu = new QMenu(this);
    QAction* copy = m_menu->addAction(QStringLiteral("Copy"), this, &TfmChannelIFAOIPSIPParams::copy1Click);
    copy->setObjectName(QStringLiteral("copy1"));
    m_menu->addAction(QStringLiteral("Paste"), this, &TfmChannelIFAOIPSIPParams::paste1Click)
        ->setObjectName(QStringLiteral("paste1"));
    for (QLineEdit* edit : {ui->EUserNamePRX, ui->EDisplayNamePRX, ui->EauUSer, ui->EauPwd, ui->EauRml}) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        // The two menu actions carry no argument and work on m_menuTarget, so the target has to be
        // set before the menu pops up. As one menu serves five edits, the Copy entry is enabled or
        // disabled afresh on each request.
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit, copy](const QPoint& At) {
            SetMenuTarget(edit);
            // The password is never copied out of its edit.
            copy->setEnabled(edit != ui->EauPwd);
            m_menu->popup(edit->mapToGlobal(At));
        });
    }
}

void TfmChannelIFAOIPSIPParams::SetMenuTarget(QLineEdit* Edit)
{
    m_menuTarget = Edit;
}

// Copy keeps the text in m_copyText and leaves the system clipboard alone. The password test holds
// here as well as in the menu, so calling this directly does not copy the password either.
void TfmChannelIFAOIPSIPParams::copy1Click()
{
    if (m_menuTarget && m_menuTarget != ui->EauPwd)
        m_copyText = m_menuTarget->text();
}

void TfmChannelIFAOIPSIPParams::paste1Click()
{
    if (!m_menuTarget)
        return;
    // Text copied inside the dialog takes precedence over the system clipboard. Copying an empty
    // edit empties m_copyText, which makes the next Paste fall back to the clipboard.
    if (!m_copyText.isEmpty()) {
        m_menuTarget->setText(m_copyText);
        return;
    }
    const QString clip = QApplication::clipboard()->text();
    // Clipboard text is cut down to the user name characters for tags 1 and 3 and to the display
    // name characters for tag 2; the password, tag 4, takes it unchanged.
    switch (m_menuTarget->property(kTag).toInt()) {
    case 1:
    case 3: m_menuTarget->setText(FilterChars(clip, UserNameChars())); break;
    case 2: m_menuTarget->setText(FilterChars(clip, DisplayNameChars())); break;
    default: m_menuTarget->setText(clip); break;
    }
}

void TfmChannelIFAOIPSIPParams::RefreshLine()
{
    if (!Device())
        return;
    const TDeviceAOIPLine& line = LineOf(Device()->Info(), ChannelIndex());
    const TDeviceAOIPLineConfig& c = line.Config;
    ui->LInfoChannel->setText(
        QStringLiteral("Configuration: %1 -SIP parameters").arg(line.DisplayName(Device()->Model())));
    ui->LCorvane->setText(DeviceDescription());
    ui->LLocalUri->setText(QStringLiteral("Local uri : ") + LocalSipUri(Device()->Info(), ChannelIndex()));
    // Any mode other than the SIP proxy shows the direct page. The apply method is stricter: it
    // writes the direct fields only for aoipModeDirectSip.
    const bool proxy = c.mode == aoipModeProxySip;
    ui->PageControl1->setTabVisible(0, !proxy);
    ui->PageControl1->setTabVisible(1, proxy);
    ui->PageControl1->setCurrentIndex(proxy ? 1 : 0);
    if (proxy) {
        ui->EUserNamePRX->setText(c.username);
        ui->EDisplayNamePRX->setText(c.display_name);
        ui->EauUSer->setText(c.auth_user);
        ui->EauPwd->setText(c.auth_password);
        ui->EauRml->setText(c.auth_realm);
        FillProviders();
    } else {
        ui->EUserNameDIR->setText(c.username);
        ui->EDisplayNameDIR->setText(c.display_name);
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted while both are set. Otherwise, with RETH1 checked and a new value that is neither
        // port, RETH1 would stay checked. With neither checked, apply writes ethernetPort2.
        for (QRadioButton* r : {ui->RETH1, ui->RETH2})
            r->setAutoExclusive(false);
        ui->RETH1->setChecked(c.sip_interface == ethernetPort1);
        ui->RETH2->setChecked(c.sip_interface == ethernetPort2);
        for (QRadioButton* r : {ui->RETH1, ui->RETH2})
            r->setAutoExclusive(true);
    }
    // A providers window that is open follows the reload. The cast of a null pointer gives null,
    // so a closed window needs no test of its own.
    if (auto* providers = qobject_cast<TfmProviders*>(FProviders.data()))
        providers->Refresh();
}

// Lists the configured slots, showing Conf.Name and carrying the slot's Name as item data, which
// is what apply stores in the line. The selection is taken from the model, so a choice not yet
// applied is lost on a refill.
void TfmChannelIFAOIPSIPParams::FillProviders()
{
    if (!Device())
        return;
    const TProviderList& book = Device()->Info().Books.Providers;
    const QString lineProvider = LineOf(Device()->Info(), ChannelIndex()).Config.provider;
    ui->CProviders1->clear();
    for (int i = 0; i < book.Count(); ++i) {
        const TProvider* p = book.At(i);
        if (IsConfiguredName(p->Conf.Name))
            ui->CProviders1->addItem(p->Conf.Name, p->Name);
    }
    // By the slot's object name: two slots may carry the same name.
    const TProvider* current = book.FindByName(lineProvider);
    // The index is -1 both when the line's provider is not in the book and when its slot is not
    // configured and so not listed; apply then leaves the stored provider alone.
    ui->CProviders1->setCurrentIndex(current ? ui->CProviders1->findData(current->Name) : -1);
}

void TfmChannelIFAOIPSIPParams::ReadAccounts()
{
    if (!Device())
        return;
    // The guarded pointer turns null when the dialog is destroyed, so the reading step does
    // nothing if it runs after that. An exception from SipAccounts leaves the rows read earlier in
    // place.
    QPointer<TfmChannelIFAOIPSIPParams> self(this);
    corvane::Reported(this, QStringLiteral("Reading the SIP accounts"), [self] {
        if (self && self->Device())
            self->m_accounts = self->Device()->SipAccounts();
    });
}

// Looks for the stored account equal to the edits, then rebuilds the box with that account
// selected. The first match in row order wins, and without a chosen provider no account is looked
// up. The provider is compared by its shown name, because that is what the account rows hold.
void TfmChannelIFAOIPSIPParams::FillAccounts()
{
    int remembered = -1;
    if (ui->CProviders1->currentIndex() >= 0) {
        const TSipAccountFields fields{ui->EUserNamePRX->text(), ui->EDisplayNamePRX->text(),
                                       ui->CProviders1->currentText(), ui->EauUSer->text(),
                                       ui->EauPwd->text(), ui->EauRml->text()};
        for (const TSipAccountRow& a : m_accounts) {
            // An account whose password cannot be read matches nothing.
            if (a.PasswordError.isEmpty()
                && AccountMatches({a.UserName, a.DisplayName, a.ProviderName, a.AuthUser, a.AuthPwd, a.AuthRealm},
                                  fields)) {
                remembered = a.Id;
                break;
            }
        }
    }
    ui->cbSIPAccounts->clear();
    for (const TSipAccountRow& a : m_accounts)
        ui->cbSIPAccounts->addItem(a.Description, a.Id);
    // The index is set even when nothing matched, because QComboBox selects the first item added
    // to an empty box, which would show an account that the fields do not hold.
    ui->cbSIPAccounts->setCurrentIndex(remembered < 0 ? -1 : ui->cbSIPAccounts->findData(remembered));
}

void TfmChannelIFAOIPSIPParams::cbSIPAccountsChange()
{
    const int index = ui->cbSIPAccounts->currentIndex();
    if (index < 0)
        return;
    const int id = ui->cbSIPAccounts->itemData(index).toInt();
    // The question holds the account's Id rather than a row or an index, and the row is looked up
    // when the answer comes. If m_accounts was read again meanwhile and the Id is gone, nothing
    // changes.
    Ask(QStringLiteral("Do you want to assign this SIP Account?"), corvane::MessageService::TButtons::YesNo,
        [this, id](bool Yes) {
            if (!Yes)
                return;
            for (const TSipAccountRow& a : m_accounts) {
                if (a.Id != id)
                    continue;
                // Never an empty password in place of the stored one.
                if (!a.PasswordError.isEmpty()) {
                    Tell(a.PasswordError);
                    return;
                }
                // Only the edits are filled here; the line itself is written when apply runs.
                ui->EUserNamePRX->setText(a.UserName);
                ui->EDisplayNamePRX->setText(a.DisplayName);
                ui->EauUSer->setText(a.AuthUser);
                ui->EauPwd->setText(a.AuthPwd);
                ui->EauRml->setText(a.AuthRealm);
                // Two entries may carry one name: the chosen one of that name stays.
                if (ui->CProviders1->currentIndex() < 0 || ui->CProviders1->currentText() != a.ProviderName) {
                    // The first entry of that name is taken; when the box lists none, the result
                    // is -1 and the current provider stays chosen.
                    const int provider = ui->CProviders1->findText(a.ProviderName, Qt::MatchExactly);
                    if (provider >= 0)
                        ui->CProviders1->setCurrentIndex(provider);
                }
                return;
            }
        });
}

void TfmChannelIFAOIPSIPParams::bSIPAccountsClick()
{
    const int index = ui->cbSIPAccounts->currentIndex();
    // The choice is remembered by Id, since positions may shift when the accounts are read again
    // after the window closes.
    const int remembered = index < 0 ? -1 : ui->cbSIPAccounts->itemData(index).toInt();
    corvane::OpenOnce<QDialog>(
        FAccounts, this, {ui->bSIPAccounts},
        [this]() -> QDialog* {
            const TdmADOConnection* installation = Device() ? Device()->InstallationConnection() : nullptr;
            return installation ? new TfmProxySIPAccounts(this, installation) : nullptr;
        },
        corvane::TOpenMode::Modal, [this, remembered] {
            if (IsClosing() || !Device())
                return;
            ReadAccounts();
            FillAccounts();
            // The earlier choice overrides the match FillAccounts has just made. If nothing was
            // chosen before, or the account was deleted, that match stands.
            const int again = ui->cbSIPAccounts->findData(remembered);
            if (remembered >= 0 && again >= 0)
                ui->cbSIPAccounts->setCurrentIndex(again);
        });
}

void TfmChannelIFAOIPSIPParams::BManageProvidersClick()
{
    corvane::OpenOnce<QDialog>(
        FProviders, this, {ui->BManageProviders},
        [this]() -> QDialog* { return Device() ? new TfmProviders(this, ChannelIndex(), Device()) : nullptr; },
        corvane::TOpenMode::Show, [this] {
            // Closing also closes the providers window, and this callback must not refill or raise
            // a dialog that is itself going away.
            if (IsClosing())
                return;
            FillProviders();
            raise();
            activateWindow();
        });
}

void TfmChannelIFAOIPSIPParams::apply()
{
    if (!Device())
        return;
    TDeviceAOIPLineConfig& c = LineOf(Device()->EditInfo(), ChannelIndex()).Config;
    if (c.mode == aoipModeDirectSip) {
        c.SetUsername(ui->EUserNameDIR->text());
        c.SetDisplayName(ui->EDisplayNameDIR->text());
        c.SetSipInterface(ui->RETH1->isChecked() ? ethernetPort1 : ethernetPort2);
    } else if (c.mode == aoipModeProxySip) {
        c.SetUsername(ui->EUserNamePRX->text());
        c.SetDisplayName(ui->EDisplayNamePRX->text());
        // Without a chosen provider the line keeps the one it has.
        if (ui->CProviders1->currentIndex() >= 0)
            c.SetProvider(ui->CProviders1->currentData().toString());
        c.SetAuthUser(ui->EauUSer->text());
        c.SetAuthPassword(ui->EauPwd->text());
        c.SetAuthRealm(ui->EauRml->text());
    }
    // The interface is sent whatever the mode, even when neither branch above wrote a field.
    Device()->SendInterfaceUpdate(Device()->Info().DeviceLists.Interfaces.Aoip.Name, interfaceKindAoip);
    // The device is asked for again, in case it went away during the send.
    if (Device())
        Device()->NotifySipParamsChanged();
}

void TfmChannelIFAOIPSIPParams::BOkClick()
{
    apply();
    close();
}

// Takes the two child windows down with the dialog. Both pointers turn null when their window is
// destroyed, so the tests cover windows never opened as well as ones already gone.
void TfmChannelIFAOIPSIPParams::Closing()
{
    if (FProviders)
        FProviders->close();
    if (FAccounts)
        FAccounts->close();
}
