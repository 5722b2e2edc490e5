/*
 * Edits one contact, from the General book when no device id is given and otherwise from a
 * device's book. InterfaceChanged adapts the fields to the chosen interface, and Apply hands the
 * edited contact together with the original to OnModifyContact, whose answer decides whether the
 * dialog stays, is rejected or is accepted. Settings from the advanced window wait for that answer
 * before they are stored.
 */
#include "calls/ui/ufmEditContact.h"

#include "calls/uContactBookRules.h"
#include "calls/ui/ufmBooksManagementAdvance.h"
#include "calls/ui/ufmNewContact.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/ui/uWindowKit.h"
#include "storage/uContactBooksStore.h"
#include "ui_ufmEditContact.h"

#include <QPointer>
#include <QRegularExpressionValidator>

using namespace corvane;
using namespace corvane::books;

TfmEditContact::TfmEditContact(QWidget* Owner, TContactBooksStore& Store, const QString& Caption,
                               std::optional<int> DeviceId, const TContact& Contact)
    : QDialog(Owner)
    , ui(std::make_unique<Ui::TfmEditContact>())
    , m_store(Store)
    , m_deviceId(DeviceId)
    , m_contact(Contact)
{
    ui->setupUi(this);
    auto* phone = new QRegularExpressionValidator(QRegularExpression(PhonePattern()), this);
    ui->ePhone1->setValidator(phone);
    ui->ePhone2->setValidator(phone);
    // It is the absence of an id that means the General book; an id of 0 would count as a device.
    const bool general = !DeviceId;
    ui->cbInterface->setEnabled(general);
    if (general) {
        m_advanced = new TfmBooksManagementAdvance(this, m_store, Contact.Id, true);
        connect(m_advanced, &QDialog::finished, this, [this](int Result) {
            // Remembers which interface was configured; cancelling the advanced window leaves an
            // earlier acceptance in force.
            if (Result == QDialog::Accepted)
                m_configured = m_advanced->Interface();
        });
        // An interface outside 0 to 6 falls back to the first entry: 6 is kept, while 7 and -1
        // both select 0.
        ui->cbInterface->setCurrentIndex(Contact.InterfaceId >= 0 && Contact.InterfaceId <= 6 ? Contact.InterfaceId : 0);
    }
    // Called by hand because the combo box is not connected yet, so setting its index has not
    // adapted the fields.
    InterfaceChanged();
    if (!general)
        ui->btAdvanced->setEnabled(false);
    SetPlainText(ui->LCorvane, Caption);
    ui->eDesc->setText(Contact.Name);
    ui->ePhone1->setText(Contact.Phone1);
    ui->ePhone2->setText(Contact.Phone2);
    ui->eURI->setText(Contact.Uri);

    connect(ui->cbInterface, &QComboBox::currentIndexChanged, this, [this] { InterfaceChanged(); });
    connect(ui->btAdvanced, &QPushButton::clicked, this, [this] {
        if (m_advanced && m_advanced->SetInterface(ui->cbInterface->currentIndex())) {
            corvane::GiveFocusBackOnClose(m_advanced, this);
            m_advanced->open();
        }
    });
    connect(ui->BEdit1, &QPushButton::clicked, this, [this] { Apply(); });
    connect(ui->B3, &QPushButton::clicked, this, &QDialog::reject);
}

TfmEditContact::~TfmEditContact() = default;

void TfmEditContact::InterfaceChanged()
{
    ApplyInterfaceFields(ui->cbInterface->currentIndex(), ui->ePhone1, ui->ePhone2, ui->eURI, ui->LPhone1, ui->LPhone2,
                         ui->LURI, ui->btAdvanced);
    // Comes after ApplyInterfaceFields, which is given the button too; without an advanced window
    // it must end up disabled.
    if (!m_advanced)
        ui->btAdvanced->setEnabled(false);
}

void TfmEditContact::Apply()
{
    if (!OnModifyContact)
        return;
    TContact contact;
    // The object name and id are carried over unchanged, so the edited contact keeps the identity
    // of the original.
    contact.ObjectName = m_contact.ObjectName;
    contact.Id = m_contact.Id;
    contact.Name = ui->eDesc->text();
    contact.Phone1 = ui->ePhone1->text();
    contact.Phone2 = ui->ePhone2->text();
    contact.Uri = ui->eURI->text();
    contact.InterfaceId = ui->cbInterface->currentIndex();
    // The handler may free the dialog, so self is checked before any member is used again.
    const QPointer<TfmEditContact> self(this);
    const TResult result = OnModifyContact(m_deviceId, contact, m_contact);
    // Refused (the device's link is down): the dialog stays with what was typed.
    if (!self || result == TResult::Refused)
        return;
    if (result == TResult::Gone) {
        reject();
        return;
    }
    // The page of the contact's own interface, and only once it was applied.
    if (!m_deviceId && m_configured != 0 && m_configured == contact.InterfaceId) {
        // Configuring interface 3 and then switching the box to 5 stores nothing, as 3 differs
        // from 5; switching back to 3 stores it. A value of 0 means there is nothing to store.
        const TGeneralContactData data = m_advanced->Data(contact.InterfaceId);
        Reported(this, QStringLiteral("Changing the contact %1").arg(contact.Name),
                 [&] { m_store.StoreGeneralData(contact.Id, data); });
    }
    // A failed store is reported and the dialog still closes, because the contact itself has
    // already been changed.
    if (self)
        accept();
}
