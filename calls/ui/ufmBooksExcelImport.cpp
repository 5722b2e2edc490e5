/*
 * Runs a two-page import in which one parse result, m_parsed, feeds the preview grids and the
 * final store alike. Opening a file clears the last result, then reads, checks and parses the new
 * one and moves on to the grid page. The contacts grid reads its rows straight from m_parsed, so
 * it must let go of them before m_parsed is replaced. After the user confirms, the rows either
 * become a list for the device handler or go to the General book in a single call, and the wizard
 * closes only when that branch went through.
 */
#include "calls/ui/ufmBooksExcelImport.h"

#include "calls/ui/uContactPictures.h"
#include "calls/ui/uContactsModels.h"
#include "calls/ui/ufmNewContact.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/ui/uWindowKit.h"
#include "device/ui/uFileDialogService.h"
#include "ui_ufmBooksExcelImport.h"

#include <QFile>
#include <QHeaderView>
#include <QPointer>

using namespace corvane;
using namespace corvane::books;

TfmBooksExcelImport::TfmBooksExcelImport(QWidget* Owner, std::optional<int> DeviceId, TContactBooksStore& Store,
                                         const QString& Caption)
    : QDialog(Owner)
    , ui(std::make_unique<Ui::TfmBooksExcelImport>())
    , m_deviceId(DeviceId)
    , m_store(Store)
{
    ui->setupUi(this);
    SetPlainText(ui->LCaption, Caption);
    ui->LExample->setPixmap(corvane::books::CsvExamplePicture());
    ui->LNote->setVisible(DeviceId.has_value());
    m_contacts = new TImportedContactsModel(this);
    m_replicas = new TTextRowsModel({QStringLiteral("Replica"), QStringLiteral("IP"), QStringLiteral("Port"),
                                     QStringLiteral("FEC")},
                                    this);
    ui->GridContacts->setModel(m_contacts);
    ui->GridReplicas->setModel(m_replicas);
    for (QTableView* grid : {ui->GridContacts, ui->GridReplicas})
        grid->verticalHeader()->hide();
    // setModel gives the view a new selection model, so this connection has to come after it; made
    // earlier, it would listen to one the grid no longer uses.
    connect(ui->GridContacts->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Current) { ShowReplicasOf(Current.row()); });
    ui->Pages->setCurrentWidget(ui->PageFile);
    // Next wakes once OpenFile has read a file; Back and Finish wait until Next has shown the grid
    // page.
    for (QPushButton* b : {ui->BBack, ui->BNext, ui->BFinish})
        b->setEnabled(false);
    connect(ui->B2, &QPushButton::clicked, this, [this] { OpenFile(); });
    connect(ui->BNext, &QPushButton::clicked, this, [this] { Next(); });
    connect(ui->BBack, &QPushButton::clicked, this, [this] { Back(); });
    connect(ui->BFinish, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(ui->BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
TfmBooksExcelImport::~TfmBooksExcelImport() = default;

void TfmBooksExcelImport::OpenFile()
{
    const QString path = FileDialogService::OpenFile(this, QStringLiteral("CSV Files (*.csv)"));
    // A cancelled choice returns before anything is cleared, so the file opened earlier stays in
    // place.
    if (path.isEmpty())
        return;
    // Whatever was shown goes: the rows belong to the file opened last.
    m_contacts->SetContacts(nullptr);
    ShowReplicasOf(-1);
    // Emptied only after the contacts model has dropped its pointer into m_parsed; the other way
    // round the grid would still count rows that are gone.
    m_parsed = {};
    ui->BNext->setEnabled(false);
    if (!ReadFile(path))
        return;
    // Enabled before the automatic step forward: if Next stops at a parse error, the wizard stays
    // on the file page and the button can show the error position again.
    ui->BNext->setEnabled(true);
    Next();
}

// True means the file was read and no load fault found; whether the parse itself succeeded is left
// in m_parsed.Ok, which Next checks.
bool TfmBooksExcelImport::ReadFile(const QString& Path)
{
    const bool device = m_deviceId.has_value();
    const csv::TImportBound bound = csv::ImportBound(device);
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageService::Tell(this, QStringLiteral("The file %1 cannot be read.\r\n%2").arg(Path, file.errorString()));
        return false;
    }
    m_fileName = Path;
    SetPlainText(ui->LFile, Path);
    // Size and lines are checked before a byte is decoded: a file the book
    // cannot hold costs nothing to refuse.
    QByteArray bytes;
    // Asks for one byte over the bound, so a file that grew after its size was taken does not pass
    // for an exact fit: with a bound of 1000, up to 1001 bytes come back. An oversized file leaves
    // bytes empty.
    if (file.size() <= bound.Bytes)
        bytes = file.read(bound.Bytes + 1);
    if (const csv::TLoadFault fault = csv::FileFault(file.size(), bytes, device); fault != csv::TLoadFault::None) {
        MessageService::Tell(this, csv::LoadFaultText(fault, device));
        return false;
    }
    QStringList lines = csv::DecodeLines(bytes);
    // The raw bytes are released once decoded, so they do not stay in memory beside the lines and
    // the parsed rows.
    bytes = QByteArray();
    const QStringList header =
        lines.isEmpty() ? QStringList() : csv::SplitLine(lines.first(), csv::SeparatorOf(lines.first()));
    if (!csv::HeaderAccepted(header)) {
        MessageService::Tell(this, QStringLiteral("Wrong CSV file format.\r\nPlease check CSV file."));
        return false;
    }
    // The lines still include the header, which was only looked at above and not removed.
    m_parsed = csv::ParseLines(lines, device);
    lines = QStringList();
    if (const csv::TLoadFault fault = csv::ReadFault(m_parsed, device); fault != csv::TLoadFault::None) {
        // A refused file leaves no rows behind, so Confirm, which goes by m_parsed.Contacts, finds
        // nothing to import.
        m_parsed = {};
        MessageService::Tell(this, csv::LoadFaultText(fault, device));
        return false;
    }
    return true;
}

void TfmBooksExcelImport::Next()
{
    if (m_fileName.isEmpty())
        return;
    if (!m_parsed.Ok) {
        MessageService::Ask(this,
                            QStringLiteral("Please, check Excel Sheet position (row,col) = %1,%2")
                                .arg(m_parsed.Row)
                                .arg(m_parsed.Col),
                            MessageService::TButtons::Ok, {}, MessageService::TIcon::Warning);
        return;
    }
    m_contacts->SetContacts(&m_parsed.Contacts);
    ShowReplicasOf(-1);
    ui->Pages->setCurrentWidget(ui->PageGrid);
    ui->BFinish->setEnabled(true);
    ui->BNext->setEnabled(false);
    ui->BBack->setEnabled(true);
}

// A row outside the parsed contacts empties the grid: with three contacts, 0 to 2 show replicas
// while -1 and 3 show none. The selection signal itself gives -1 when no row is current.
void TfmBooksExcelImport::ShowReplicasOf(int Row)
{
    QList<QStringList> rows;
    if (Row >= 0 && Row < int(m_parsed.Contacts.size()))
        for (const TContactReplica& r : m_parsed.Contacts[size_t(Row)].Replicas)
            rows << QStringList{QString::number(r.IdReplica), r.IP, QString::number(r.Port),
                                r.FEC ? QStringLiteral("ON") : QStringLiteral("OFF")};
    m_replicas->SetRows(rows);
}

// Keeps m_parsed, so Next shows the same rows again without reading the file a second time.
void TfmBooksExcelImport::Back()
{
    ui->Pages->setCurrentWidget(ui->PageFile);
    ui->BNext->setEnabled(true);
    ui->BBack->setEnabled(false);
    ui->BFinish->setEnabled(false);
}

void TfmBooksExcelImport::Confirm()
{
    if (m_parsed.Contacts.empty())
        return;
    // The answer arrives through a callback that may outlive the dialog; self turns null in that
    // case and the callback does nothing.
    const QPointer<TfmBooksExcelImport> self(this);
    MessageService::Ask(this, QStringLiteral("Confirm process."), MessageService::TButtons::OkCancel, [this, self](bool Ok) {
        if (!Ok || !self)
            return;
        if (m_deviceId) {
            // The link dropped since the wizard opened: nothing would be sent, so it stays open.
            bool connected = false;
            if (!Reported(this, QStringLiteral("Reading the device's state"),
                          [&] { connected = m_store.IsDeviceConnected(*m_deviceId); }))
                return;
            if (!connected) {
                MessageService::Tell(this, QStringLiteral("Equipment disconnected. \r\nOption not enabled."));
                return;
            }
            TContactList list;
            // Only the description, both phones and the URI go to a device; the interface, account
            // and replicas of a row are not passed on.
            for (const csv::TImportedContact& c : m_parsed.Contacts)
                list.AddContact(QString(), c.Description, 0, c.Phone1, c.Phone2, c.URI, -1);
            // The list is local to this block, so the handler must copy whatever it needs after it
            // returns.
            if (OnAddContacts)
                OnAddContacts(*m_deviceId, list);
        } else if (!ImportGeneral()) {
            return; // nothing stored: the wizard stays as it was
        }
        // The handler runs code outside this class, which could delete the wizard, so self is
        // checked again before closing.
        if (self)
            accept();
    });
}

bool TfmBooksExcelImport::ImportGeneral()
{
    if (!GeneralBookTakes(this, m_store, int(m_parsed.Contacts.size())))
        return false;
    QString error;
    try {
        std::vector<std::pair<TContact, TGeneralContactData>> contacts;
        for (const csv::TImportedContact& c : m_parsed.Contacts) {
            TContact contact;
            contact.Name = c.Description;
            contact.Phone1 = c.Phone1;
            contact.Phone2 = c.Phone2;
            contact.Uri = c.URI;
            // Only contacts of interface 5 have their AccountSIP looked up as an id in the store;
            // the others carry 0.
            const int account = c.IdInterface == 5 ? m_store.AccountIdOf(c.AccountSIP) : 0;
            contacts.emplace_back(contact, csv::ImportedData(c, account));
        }
        // The whole file or nothing.
        m_store.AddGeneralContacts(contacts);
        return true;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("Unknown error.");
    }
    // Reached only from one of the catches, which just set the text; the false returned then keeps
    // Confirm from closing the wizard.
    ReportError(this, QStringLiteral("Importing the General contacts"),
                error + QStringLiteral("\r\nNo contact of the file was stored."));
    return false;
}
