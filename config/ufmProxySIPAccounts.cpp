/*
 * Lets the user list, add, edit and delete the SIP accounts of one database, with a grid page and
 * a detail page in the same window. The visible page is the mode: the handlers ask OnDetailPage()
 * before they act, and UpdateButtons() derives the enabled actions from it. Reload() fills the
 * model, ShowDetail() copies one account into m_editing and the edits, and BEdit1Click() merges
 * the edits back into a copy and stores it. After a successful store the list page returns, the
 * table is read again and the stored account becomes current.
 */
#include "config/ufmProxySIPAccounts.h"

#include "config/uDialogKit.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "protocol/ui/uWindowKit.h"
#include "storage/uSecretStore.h"
#include "ui_ufmProxySIPAccounts.h"
#include "protocol/ui/uViewFit.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

using namespace corvane;

TfmProxySIPAccounts::TfmProxySIPAccounts(QWidget* Owner, const TdmADOConnection* Connection)
    : QDialog(Owner)
    , ui(std::make_unique<Ui::TfmProxySIPAccounts>())
    , m_connection(Connection)
{
    ui->setupUi(this);
    ui->GridAccounts->setModel(&m_model);
    ui->GridAccounts->verticalHeader()->hide();
    corvane::KeepColumnsFitted(ui->GridAccounts)->WidenWindow = true;
    corvane::WidenWindowToColumns(ui->GridAccounts);
    // Only these three edits get a character filter here; the other fields are read as typed.
    MakeFilteredEdit(ui->EUserNamePRX, IsSipUserNameChar);
    MakeFilteredEdit(ui->EDisplayNamePRX, IsSipDisplayNameChar);
    MakeFilteredEdit(ui->EauRml, IsSipRealmChar);
    connect(ui->bNew, &QAction::triggered, this, &TfmProxySIPAccounts::bNewClick);
    connect(ui->bEdit, &QAction::triggered, this, &TfmProxySIPAccounts::bEditClick);
    connect(ui->bDelete, &QAction::triggered, this, &TfmProxySIPAccounts::bDeleteClick);
    connect(ui->BClose, &QAction::triggered, this, &TfmProxySIPAccounts::BCloseClick);
    connect(ui->BEdit1, &QPushButton::clicked, this, &TfmProxySIPAccounts::BEdit1Click);
    connect(ui->B3, &QPushButton::clicked, this, &TfmProxySIPAccounts::B3Click);
    connect(ui->GridAccounts, &QAbstractItemView::doubleClicked, this, [this] {
        if (!OnDetailPage())
            bEditClick();
    });
    // A reset can leave the grid with no rows, so Edit and Delete are judged again after each one.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &TfmProxySIPAccounts::UpdateButtons);
    // Puts the window on the list page before the first read, whichever page the form was saved
    // with.
    ShowList();
    Reload();
}

TfmProxySIPAccounts::~TfmProxySIPAccounts() = default;

void TfmProxySIPAccounts::Reload()
{
    // The id is copied before the model is refilled, because the account pointer belongs to the
    // old rows. With no current row the id is 0.
    const TSipAccount* current = CurrentAccount();
    const int keep = current ? current->IdAccountSIP : 0;
    Reported(this, QStringLiteral("Reading the SIP accounts"), [this] {
        // The read finishes before SetAccounts is entered, so a read that throws leaves the
        // previous rows in place. Without a connection the list is emptied.
        m_model.SetAccounts(m_connection ? ReadSipAccounts(*m_connection) : std::vector<TSipAccount>{});
    });
    SelectAccount(keep);
}

void TfmProxySIPAccounts::SelectAccount(int IdAccountSIP)
{
    // An account that is no longer listed gives a negative row and the first row is taken instead:
    // after account 7 is deleted, Reload() asks for 7 and lands on row 0. An empty table keeps no
    // current row.
    int row = m_model.RowOfAccount(IdAccountSIP);
    if (row < 0 && m_model.rowCount() > 0)
        row = 0;
    if (row >= 0)
        ui->GridAccounts->setCurrentIndex(m_model.index(row, TSipAccountsModel::ColDescription));
    UpdateButtons();
}

// Use the pointer only until the model is filled again; callers that open a page or a question
// first copy what they need from it.
const TSipAccount* TfmProxySIPAccounts::CurrentAccount() const
{
    const QModelIndex current = ui->GridAccounts->currentIndex();
    return current.isValid() ? m_model.Account(current.row()) : nullptr;
}

bool TfmProxySIPAccounts::OnDetailPage() const { return ui->Pages->currentWidget() == ui->ts2; }

void TfmProxySIPAccounts::UpdateButtons()
{
    const bool list = !OnDetailPage();
    ui->bNew->setEnabled(list);
    ui->bEdit->setEnabled(list && m_model.rowCount() > 0);
    ui->bDelete->setEnabled(list && m_model.rowCount() > 0);
}

void TfmProxySIPAccounts::ShowList()
{
    // The page changes before UpdateButtons() runs, since that method reads the current page.
    ui->Pages->setCurrentWidget(ui->ts1);
    // The typed password leaves the screen with the page.
    ui->EauPwd->clear();
    UpdateButtons();
}

void TfmProxySIPAccounts::ShowDetail(const TSipAccount& Account, const QString& PlainPwd)
{
    // Keeps the whole account, so that its id and whatever has no edit on the page survive until
    // BEdit1Click() builds the record to store.
    m_editing = Account;
    ui->dbEdAccount->setText(Account.Description);
    ui->EUserNamePRX->setText(Account.UserName);
    ui->EDisplayNamePRX->setText(Account.DisplayName);
    ui->EauUSer->setText(Account.AuthUser);
    ui->EauPwd->setText(PlainPwd);
    ui->EauRml->setText(Account.AuthRealm);
    ui->dbProviderName->setText(Account.ProviderName);
    ui->Pages->setCurrentWidget(ui->ts2);
    ui->dbEdAccount->setFocus();
    UpdateButtons();
}

void TfmProxySIPAccounts::bNewClick()
{
    if (OnDetailPage())
        return;
    // The default account has id 0, which marks it as new, and its empty texts overwrite what an
    // earlier edit left in the fields.
    ShowDetail(TSipAccount{}, QString());
}

void TfmProxySIPAccounts::bEditClick()
{
    const TSipAccount* current = CurrentAccount();
    if (OnDetailPage() || !current)
        return;
    // A copy, so the edit does not depend on the model's rows.
    const TSipAccount account = *current;
    QString plain;
    bool unreadable = false;
    try {
        plain = SipAccountPassword(account);
    } catch (const ESecretUnreadable&) {
        // An unreadable password does not block the edit: the page opens with that field empty and
        // the other values filled in.
        unreadable = true;
    }
    ShowDetail(account, plain);
    // Told only after ShowDetail(), which puts the focus on the description; the callback then
    // moves it to the password.
    if (unreadable)
        MessageService::Tell(this, QStringLiteral("The stored password of this account cannot be read with this user "
                                                  "account's key (it was saved by another user or on another "
                                                  "computer).\nType the password again and press Apply."),
                             [self = QPointer<TfmProxySIPAccounts>(this)] {
                                 // The window may be gone by the time the message is closed, hence
                                 // the guarded pointer.
                                 if (self)
                                     self->ui->EauPwd->setFocus();
                             });
}

// Maps a field of the rules to its edit. BEdit1Click() uses the result directly, so a new field
// that can be reported as missing needs a case here.
QWidget* TfmProxySIPAccounts::EditOf(TSipAccountField Field) const
{
    switch (Field) {
    case TSipAccountField::Description: return ui->dbEdAccount;
    case TSipAccountField::UserName: return ui->EUserNamePRX;
    case TSipAccountField::DisplayName: return ui->EDisplayNamePRX;
    case TSipAccountField::AuthUser: return ui->EauUSer;
    case TSipAccountField::AuthPwd: return ui->EauPwd;
    case TSipAccountField::AuthRealm: return ui->EauRml;
    case TSipAccountField::ProviderName: return ui->dbProviderName;
    }
    return nullptr;
}

void TfmProxySIPAccounts::BEdit1Click()
{
    if (!OnDetailPage())
        return;
    // Works on a copy: m_editing stays as loaded, so Apply can be pressed again after a refusal or
    // a failed store.
    TSipAccount account = m_editing;
    account.Description = ui->dbEdAccount->text();
    account.UserName = ui->EUserNamePRX->text();
    account.DisplayName = ui->EDisplayNamePRX->text();
    account.AuthUser = ui->EauUSer->text();
    account.AuthRealm = ui->EauRml->text();
    account.ProviderName = ui->dbProviderName->text();
    const QString plain = ui->EauPwd->text();
    TSipAccountField missing;
    // The variable missing has a value only when this returns true.
    if (FirstMissingSipField(account, plain, missing)) {
        QWidget* edit = EditOf(missing);
        edit->setFocus();
        // The focus is set once before the message and again when it closes, if the edit still
        // exists.
        MessageService::Tell(this, SipFieldRequiredText(missing), [edit = QPointer<QWidget>(edit)] {
            if (edit)
                edit->setFocus();
        });
        return;
    }
    int stored = 0;
    // On failure the detail page stays open with everything typed.
    if (!Reported(this, QStringLiteral("Storing the SIP account"),
                  [&] { stored = SaveSipAccount(*m_connection, account, plain); }))
        return;
    // The save returns the id of the stored row; 0 means there was no row left to update.
    if (stored == 0) {
        // Deleted in another accounts window: what was typed stays on the page.
        MessageService::Tell(this, SipAccountGoneText());
        return;
    }
    ShowList();
    Reload();
    // Needed for a new account: Reload() keeps the row that was current before, and the new id can
    // be found only once the table has been read again.
    SelectAccount(stored);
}

void TfmProxySIPAccounts::B3Click()
{
    if (!OnDetailPage())
        return;
    // The edit is dropped: nothing was written.
    ShowList();
}

void TfmProxySIPAccounts::bDeleteClick()
{
    const TSipAccount* current = CurrentAccount();
    if (OnDetailPage() || !current)
        return;
    // The id is copied because the list may be read again before the question is answered.
    const int id = current->IdAccountSIP;
    MessageService::Ask(this,
                        QStringLiteral("Do you want to delete SIP Account contact(s) from\n%1 ?").arg(current->Description),
                        MessageService::TButtons::OkCancel,
                        [self = QPointer<TfmProxySIPAccounts>(this), id](bool ok) {
                            if (!ok || !self)
                                return;
                            // Contacts that name the account keep its id.
                            Reported(self, QStringLiteral("Deleting the SIP account"),
                                     [&] { DeleteSipAccount(*self->m_connection, id); });
                            // Runs whether or not the delete succeeded, so the grid shows what the
                            // table really holds.
                            self->Reload();
                        });
}

void TfmProxySIPAccounts::BCloseClick() { close(); }
