/*
 * Edits one provider of the device's book, either a new one or the one named at construction. The
 * constructor fills the fields from defaults or from the entry; BAddClick() runs ApplyProvider(),
 * which checks the input, writes the book and sends the entry, and closes the dialog if that
 * returns true. The register switch is a picture button, so its value lives in m_register and
 * ShowRegister() has to follow each change.
 */
#include "config/ufmProvidersAdd.h"

#include "ui_ufmProvidersAdd.h"

#include "config/uAoipRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uAdminPictures.h"

using namespace corvane::aoip;

TfmProvidersAdd::TfmProvidersAdd(QWidget* Owner, const QString& ObjectName, int Mode, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmProvidersAdd>())
    , m_objectName(ObjectName)
    , m_mode(Mode)
{
    ui->setupUi(this);
    ui->CProviders1->addItems({QStringLiteral("ETH1 (upper)"), QStringLiteral("ETH2 (lower)")});
    connect(ui->BAdd, &QPushButton::clicked, this, &TfmProvidersAdd::BAddClick);
    connect(ui->B3, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->ImgRegister, &QToolButton::clicked, this, &TfmProvidersAdd::ImgRegisterClick);
    // The combo box may be hidden, yet ApplyProvider() still reads it, so its index has to be set
    // in both branches below.
    const bool twoModules = Device && HasTwoEthernetModules(Device->Model());
    ui->CProviders1->setVisible(twoModules);
    ui->LSipInterface->setVisible(twoModules);
    const TProvider* provider =
        Device && Mode == modeEdit ? Device->Info().Books.Providers.FindByName(ObjectName) : nullptr;
    // No entry to copy from, as in new mode: start with registering on and 5060, the standard SIP
    // port.
    if (!provider) {
        ui->CProviders1->setCurrentIndex(0);
        m_register = true;
        ui->EPort->setText(QStringLiteral("5060"));
        ui->EExpires->setText(QStringLiteral("60"));
        ui->BAdd->setText(QStringLiteral("Add"));
        ui->LinfoMode->setText(QStringLiteral("Insert new provider values: "));
    } else {
        const TProviderConf& c = provider->Conf;
        ui->BAdd->setText(QStringLiteral("Apply"));
        ui->LinfoMode->setText(QStringLiteral("Edit provider values: "));
        ui->LMessageToList->setText(QStringLiteral("Edit provider"));
        ui->EDesc1->setText(c.Name);
        ui->EHost->setText(c.Host);
        ui->EPort->setText(QString::number(c.Port));
        ui->EDomain->setText(c.Domain);
        m_register = c.Register;
        ui->EExpires->setText(QString::number(c.Expires));
        // An interface other than ethernetPort2 shows as ETH1; ApplyProvider() maps index 1 back
        // to ethernetPort2 and other indexes to ethernetPort1.
        ui->CProviders1->setCurrentIndex(c.SipInterface == ethernetPort2 ? 1 : 0);
    }
    ShowRegister();
}

TfmProvidersAdd::~TfmProvidersAdd() = default;

void TfmProvidersAdd::ShowRegister()
{
    ui->ImgRegister->setIcon(m_register ? corvane::ToggleYesPicture() : corvane::ToggleNoPicture());
    ui->ImgRegister->setToolTip(m_register ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void TfmProvidersAdd::ImgRegisterClick()
{
    m_register = !m_register;
    ShowRegister();
}

// Returns true when the dialog may close. The field checks come before EditInfo(), so a refused
// entry leaves the book untouched and the typed text in place.
bool TfmProvidersAdd::ApplyProvider()
{
    if (!Device())
        return false;
    // A nameless provider would be an empty row in the list and on the device.
    if (ui->EDesc1->text().trimmed().isEmpty()) {
        Tell(QStringLiteral("Enter the provider's description."));
        ui->EDesc1->setFocus();
        return false;
    }
    // The test is for a missing result, not for zero: text that is no whole number, such as "abc",
    // is named in the message and nothing is stored.
    const auto port = WholeNumber(ui->EPort->text());
    if (!port) {
        Tell(NotAnIntegerText(ui->EPort->text()));
        return false;
    }
    const auto expires = WholeNumber(ui->EExpires->text());
    if (!expires) {
        Tell(NotAnIntegerText(ui->EExpires->text()));
        return false;
    }
    const TEthernetPort sipInterface = ui->CProviders1->currentIndex() == 1 ? ethernetPort2 : ethernetPort1;
    TProviderList& book = Device()->EditInfo().Books.Providers;
    QString objectName;
    if (m_mode == modeEdit) {
        // Found again by name, as the book may have changed since the dialog opened; the pointer
        // from the constructor is not kept.
        TProvider* provider = book.FindByName(m_objectName);
        // The slot left the list meanwhile (freed on the device, or the book read again without it).
        if (!provider || !IsConfiguredName(provider->Conf.Name)) {
            Tell(ProviderGoneText());
            return false;
        }
        TProviderConf& c = provider->Conf;
        c.SetName(ui->EDesc1->text());
        c.SetHost(ui->EHost->text());
        c.SetPort(*port);
        c.SetDomain(ui->EDomain->text());
        c.SetRegister(m_register);
        c.SetExpires(*expires);
        c.SetSipInterface(sipInterface);
        objectName = provider->Name;
    } else {
        if (book.EmptyCount() < 1) {
            Tell(QStringLiteral("Max. providers number reached."));
            return false;
        }
        // Takes a free slot and gives back its object name through the last argument, which the
        // lookup for the send below needs.
        book.UseEmptySlot(ui->EDesc1->text(), ui->EHost->text(), *port, ui->EDomain->text(), m_register, *expires,
                          sipInterface, objectName);
    }
    if (objectName.isEmpty())
        return false;
    if (const TProvider* sent = book.FindByNameNoCase(objectName))
        Device()->SendProviderUpdate(*sent);
    return true;
}

void TfmProvidersAdd::BAddClick()
{
    if (ApplyProvider())
        close();
}
