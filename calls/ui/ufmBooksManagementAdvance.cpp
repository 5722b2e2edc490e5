/*
 * Edits the settings a contact has for one interface, showing the page that fits the interface
 * number. SetInterface fills that page from values kept earlier in this dialog or, for an existing
 * contact, from the store. Leaving an interface saves its page in m_pages, so the user can switch
 * back and forth without losing edits. m_interface names the page now live and is 0 while there is
 * none. The contact itself is not written here: Data hands out the values of an interface, from
 * the live page or from the kept ones.
 */
#include "calls/ui/ufmBooksManagementAdvance.h"

#include "calls/ui/uContactsModels.h"
#include "calls/ui/ufmProfilesManagement.h"
#include "config/ufmProxySIPAccounts.h"
#include "config/ufmReplicasAdd.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "ui_ufmBooksManagementAdvance.h"

#include <QHeaderView>

#include <algorithm>

using namespace corvane;
using namespace corvane::books;

TfmBooksManagementAdvance::TfmBooksManagementAdvance(QWidget* Owner, TContactBooksStore& Store, int ContactId, bool Edit)
    : QDialog(Owner)
    , ui(std::make_unique<Ui::TfmBooksManagementAdvance>())
    , m_store(Store)
    , m_contactId(ContactId)
    , m_edit(Edit)
{
    ui->setupUi(this);
    m_codingsModel = new TTextRowsModel({QStringLiteral("Type"), QStringLiteral("Mode"), QStringLiteral("SampleRate"),
                                         QStringLiteral("BitRate"), QStringLiteral("Bits/Sample"), QStringLiteral("Law")},
                                        this);
    m_replicasModel = new TTextRowsModel({QStringLiteral("Replica"), QStringLiteral("IP"), QStringLiteral("Port"),
                                          QStringLiteral("FEC")},
                                         this);
    // Both grids show the one codings model, so a single SetRows fills them, but each has its own
    // selection; the chosen row must therefore be read from the grid of the current page.
    for (QTableView* grid : {ui->GridIsdn, ui->GridRtp}) {
        grid->setModel(m_codingsModel);
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    ui->GridReplicas->setModel(m_replicasModel);
    ui->GridReplicas->verticalHeader()->hide();
    ui->GridReplicas->horizontalHeader()->setStretchLastSection(true);

    connect(ui->BNewReplica, &QPushButton::clicked, this, &TfmBooksManagementAdvance::BNewReplicaClick);
    connect(ui->BEditReplica, &QPushButton::clicked, this, &TfmBooksManagementAdvance::BEditReplicaClick);
    connect(ui->BDeleteReplica, &QPushButton::clicked, this, [this] {
        const QModelIndex current = ui->GridReplicas->currentIndex();
        if (!current.isValid())
            return;
        // Grid rows follow the order of m_replicas, so the row number is the index. The remaining
        // replicas keep their numbers: deleting 2 from 1, 2, 3 leaves 1 and 3.
        m_replicas.erase(m_replicas.begin() + current.row());
        ShowReplicas();
    });
    connect(ui->bDSIPProfiles, &QPushButton::clicked, this, [this] { PickProfile(ui->EdDSIPProfile); });
    connect(ui->bPSIPProfiles, &QPushButton::clicked, this, [this] { PickProfile(ui->EdPSIPProfile); });
    connect(ui->bSIPAccounts, &QPushButton::clicked, this, &TfmBooksManagementAdvance::bSIPAccountsClick);
    connect(ui->BEdit1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->B3, &QPushButton::clicked, this, &QDialog::reject);
    EnableReplicaButtons();
}

TfmBooksManagementAdvance::~TfmBooksManagementAdvance() = default;

// Returns false when the contact or the formats cannot be read. m_interface then stays 0, so the
// next call saves no page for the failed interface.
bool TfmBooksManagementAdvance::SetInterface(int InterfaceId)
{
    // The page shown so far is kept for its own interface: another interface's
    // opening neither borrows nor overwrites it.
    if (m_interface != 0)
        m_pages[m_interface] = PageData();
    m_interface = 0;
    TGeneralContactData source;
    // Kept values win over stored ones: going from interface 3 to 4 and back shows the edits made
    // on 3, not what the store holds. A new contact with nothing kept starts from empty values.
    const auto kept = m_pages.find(InterfaceId);
    if (kept != m_pages.end())
        source = kept->second;
    else if (m_edit && m_contactId > 0
             && !Reported(this, QStringLiteral("Reading the contact"),
                          [&] { source = m_store.ReadGeneralData(m_contactId); }))
        return false;
    switch (InterfaceId) {
    case 1:
    case 2:
    case 3:
    case 6: {
        TAudioFormatsList formats;
        QString error;
        if (!LoadInterfaceFormats(FormatsFilePath(), InterfaceId, formats, error)) {
            MessageService::Tell(parentWidget(), error);
            return false;
        }
        // m_codings and the grid rows are built in the same order, which lets PageData turn a
        // selected row back into its coding.
        m_codings = books::CodingRows(formats, InterfaceId);
        QList<QStringList> rows;
        // A negative SampleBits gives an empty cell; a BitRate of 64 reads "64 Kbps".
        for (const TCodingRow& r : m_codings)
            rows << QStringList{r.Format,
                                r.Mode,
                                QStringLiteral("%1 Khz").arg(r.SampleRate),
                                QStringLiteral("%1 Kbps").arg(r.BitRate),
                                r.SampleBits >= 0 ? QString::number(r.SampleBits) : QString(),
                                r.Law};
        m_codingsModel->SetRows(rows);
        const bool isdn = InterfaceId == 1 || InterfaceId == 2;
        // The page has to be switched before SelectCoding, which picks its grid by the current
        // page; otherwise the selection could land in the hidden grid.
        ui->Pages->setCurrentWidget(isdn ? ui->ISDN_V35 : ui->RTP);
        SelectCoding(source.Coding ? MatchingRow(m_codings, *source.Coding) : -1);
        if (!isdn) {
            m_replicas = source.Replicas;
            ShowReplicas();
        }
        break;
    }
    case 4:
        ui->Pages->setCurrentWidget(ui->D_SIP);
        ui->EdDSIPProfile->setText(source.ProfileName);
        break;
    case 5: {
        ui->Pages->setCurrentWidget(ui->P_SIP);
        ui->EdPSIPProfile->setText(source.ProfileName);
        FillAccounts(source.IdAccountSIP);
        break;
    }
    default:
        break;
    }
    // Set last, so a page counts as live only once it is completely filled.
    m_interface = InterfaceId;
    return true;
}

// Rebuilds the list and selects by account id. With accounts 4 and 7, Selected 7 gives index 1; an
// id not in the list gives -1, which leaves nothing chosen and is read back as 0.
void TfmBooksManagementAdvance::FillAccounts(int Selected)
{
    ui->cbSIPAccounts->clear();
    Reported(this, QStringLiteral("Reading the SIP accounts"), [&] {
        for (const auto& [id, description] : m_store.SipAccounts())
            ui->cbSIPAccounts->addItem(description, id);
    });
    ui->cbSIPAccounts->setCurrentIndex(ui->cbSIPAccounts->findData(Selected));
}

void TfmBooksManagementAdvance::SelectCoding(int Row)
{
    QTableView* grid = ui->Pages->currentWidget() == ui->ISDN_V35 ? ui->GridIsdn : ui->GridRtp;
    if (Row < 0 || Row >= int(m_codings.size())) {
        // Clearing the selection is enough, since SelectedCodingRow goes by the selection and not
        // by the current cell.
        grid->clearSelection();
        return;
    }
    grid->selectRow(Row);
    grid->setCurrentIndex(m_codingsModel->index(Row, 0));
}

// Gives -1 without a selection. selectedRows counts only rows selected across all columns, and the
// first of them is taken.
int TfmBooksManagementAdvance::SelectedCodingRow() const
{
    QTableView* grid = ui->Pages->currentWidget() == ui->ISDN_V35 ? ui->GridIsdn : ui->GridRtp;
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Call this after each change to m_replicas: it redraws the grid and also updates the buttons,
// which depend on the number of replicas.
void TfmBooksManagementAdvance::ShowReplicas()
{
    QList<QStringList> rows;
    for (const TContactReplica& r : m_replicas)
        rows << QStringList{QString::number(r.IdReplica), r.IP, QString::number(r.Port),
                            r.FEC ? QStringLiteral("ON") : QStringLiteral("OFF")};
    m_replicasModel->SetRows(rows);
    EnableReplicaButtons();
}

// All three buttons are off while the replica editor is open, because its callback holds a row
// number. If row 0 could be deleted while row 1 is being edited, the result would be written to
// the replica that used to be row 2.
void TfmBooksManagementAdvance::EnableReplicaButtons()
{
    const bool editing = m_replicaEditor;
    ui->BNewReplica->setEnabled(!editing && int(m_replicas.size()) < books::kMaxReplicas);
    ui->BEditReplica->setEnabled(!editing && !m_replicas.empty());
    ui->BDeleteReplica->setEnabled(!editing && !m_replicas.empty());
}

// Row -1 adds a replica, any other value edits that row. Only one editor can be open at a time.
void TfmBooksManagementAdvance::OpenReplicaEditor(int Row)
{
    if (m_replicaEditor)
        return;
    // Lives only as long as this call, and the editor gets a pointer to it only when editing.
    TReplica initial;
    if (Row >= 0) {
        const TContactReplica& r = m_replicas[size_t(Row)];
        initial.SetDestination(QStringLiteral("%1:%2").arg(r.IP).arg(r.Port));
        initial.SetFecEnabled(r.FEC);
        initial.SetEnabled(true);
    }
    QPointer<TfmBooksManagementAdvance> self(this);
    m_replicaEditor = TfmReplicasAdd::EditValues(
        this, Row >= 0 ? &initial : nullptr, [self, Row](const QString& Ip, int Port, bool Fec) {
            if (!self)
                return;
            std::vector<TContactReplica>& replicas = self->m_replicas;
            if (Row < 0) {
                // One above the highest number: after a deletion the count
                // could repeat a kept number, which the contact's store refuses.
                int next = 1;
                // With 1 and 3 left, next becomes 2 and then 4, whereas the count plus one would
                // give 3 again. An empty list gives 1.
                for (const TContactReplica& r : replicas)
                    next = std::max(next, r.IdReplica + 1);
                replicas.push_back({next, Ip, Port, Fec});
            } else if (Row < int(replicas.size())) {
                // An edited replica keeps its IdReplica; only the destination and FEC change.
                replicas[size_t(Row)].IP = Ip;
                replicas[size_t(Row)].Port = Port;
                replicas[size_t(Row)].FEC = Fec;
            }
            // The rows are rebuilt before the index is asked for, as a replica just added has no
            // row in the model until then. A new one is the last: row 2 of three.
            self->ShowReplicas();
            const int row = Row >= 0 ? Row : int(replicas.size()) - 1;
            self->ui->GridReplicas->setCurrentIndex(self->m_replicasModel->index(row, 0));
        });
    // The buttons come back whichever way the editor ends.
    connect(m_replicaEditor, &QDialog::finished, this, [this] {
        // Cleared first, because EnableReplicaButtons reads it and would otherwise leave the
        // buttons off.
        m_replicaEditor = nullptr;
        EnableReplicaButtons();
    });
    EnableReplicaButtons();
}

void TfmBooksManagementAdvance::BNewReplicaClick()
{
    if (int(m_replicas.size()) < books::kMaxReplicas)
        OpenReplicaEditor(-1);
}

void TfmBooksManagementAdvance::BEditReplicaClick()
{
    const QModelIndex current = ui->GridReplicas->currentIndex();
    // Without this check an invalid index would pass -1, which adds a new replica instead of
    // editing one.
    if (current.isValid())
        OpenReplicaEditor(current.row());
}

// Both profile buttons share m_profiles; the captured field decides which edit receives the name.
void TfmBooksManagementAdvance::PickProfile(QLineEdit* Field)
{
    QPointer<QLineEdit> field(Field);
    corvane::OpenOnce<QDialog>(
        m_profiles, this, {ui->bDSIPProfiles, ui->bPSIPProfiles},
        [this, field]() -> QDialog* {
            auto* picker = new TfmProfilesManagement(this, &m_store.Installation(), nullptr, nullptr,
                                                     QStringLiteral("Available Profiles per Equipment. Double Click to Select."));
            picker->SetPickerMode();
            // The name is taken only when the picker is accepted, so cancelling leaves the field
            // as it was.
            connect(picker, &QDialog::accepted, this, [picker, field] {
                if (field)
                    field->setText(picker->SelectedProfileName());
            });
            return picker;
        },
        corvane::TOpenMode::Modal);
}

void TfmBooksManagementAdvance::bSIPAccountsClick()
{
    // Remembers the account's id and not its position, since the list is rebuilt and positions may
    // shift. If the account is gone, FillAccounts leaves nothing chosen.
    const int remembered = ui->cbSIPAccounts->currentIndex() >= 0 ? ui->cbSIPAccounts->currentData().toInt() : 0;
    corvane::OpenOnce<QDialog>(
        m_accounts, this, {ui->bSIPAccounts},
        [this]() -> QDialog* { return new TfmProxySIPAccounts(this, &m_store.Installation()); },
        corvane::TOpenMode::Modal, [this, remembered] { FillAccounts(remembered); });
}

// Looks at the live page first, so unsaved typing wins over an older kept copy. An interface with
// neither yields just its number, and the store is not read here.
TGeneralContactData TfmBooksManagementAdvance::Data(int InterfaceId) const
{
    if (InterfaceId == m_interface)
        return PageData();
    const auto kept = m_pages.find(InterfaceId);
    if (kept != m_pages.end())
        return kept->second;
    TGeneralContactData none;
    none.InterfaceId = InterfaceId;
    return none;
}

// Reads the widgets according to m_interface, so SetInterface must call it before changing that
// number. Fields that do not belong to the interface keep their defaults.
TGeneralContactData TfmBooksManagementAdvance::PageData() const
{
    TGeneralContactData data;
    data.InterfaceId = m_interface;
    switch (m_interface) {
    case 1:
    case 2:
    case 3:
    case 6: {
        const int row = SelectedCodingRow();
        // Without a selected row the coding stays unset, which SetInterface later shows as no
        // selection.
        if (row >= 0)
            data.Coding = m_codings[size_t(row)].Coding;
        if (m_interface == 3)
            data.Replicas = m_replicas;
        break;
    }
    case 4:
        data.ProfileName = ui->EdDSIPProfile->text();
        break;
    case 5:
        data.ProfileName = ui->EdPSIPProfile->text();
        data.IdAccountSIP = ui->cbSIPAccounts->currentIndex() >= 0 ? ui->cbSIPAccounts->currentData().toInt() : 0;
        break;
    default:
        break;
    }
    return data;
}
