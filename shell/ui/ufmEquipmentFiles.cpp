/*
 * Moves the equipment list between the open installation and a text file, through two dialogs. The
 * export dialog is filled by FillList, keeps its rows in FRows and writes them as CSV when
 * BInclude is clicked. The import dialog parses a file into FRows, marking what is already
 * installed, then builds a TEquipmentImport from those rows and advances it in slices, each one
 * started by a timer. A non-null FImport is the sign that an insert is running: ReadFile,
 * BIncludeClick and reject test it first. Changed tells, once the dialog has closed, whether rows
 * were written.
 */
#include "shell/ui/ufmEquipmentFiles.h"
#include "ui_ufmLoadFileIPs.h"
#include "ui_ufmSaveFileIPs.h"

#include "device/ui/uMessageService.h"
#include "device/ui/ufmAssigName.h"
#include "device/ui/uFileDialogService.h"
#include "shell/ui/uRowsTableModel.h"
#include "storage/udmADOConnection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QSet>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>

#include <exception>

using namespace corvane;

namespace {

// Both windows are tool windows over the main window.
void frame(QDialog* Dialog)
{
    Dialog->setWindowFlags(Qt::Tool);
}

} // namespace

// A null Connection is accepted here and leaves the installation label empty. The grid has no rows
// until FillList is called.
TfmSaveFileIPs::TfmSaveFileIPs(TdmADOConnection* Connection, QWidget* Parent)
    : QDialog(Parent)
    , ui(std::make_unique<Ui::TfmSaveFileIPs>())
{
    ui->setupUi(this);
    frame(this);
    LDesc = ui->LDesc;
    LDesc->setText(Connection ? Connection->InstallationName : QString());
    Rows = new RowsTableModel({QStringLiteral("IP"), QStringLiteral("Port"), QStringLiteral("Description"),
                               QStringLiteral("MAC")},
                              this);
    Grid = ui->Grid;
    Grid->setModel(Rows);
    BInclude = ui->BInclude;
    BClose = ui->BClose;
    connect(BInclude, &QPushButton::clicked, this, &TfmSaveFileIPs::BIncludeClick);
    connect(BClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfmSaveFileIPs::~TfmSaveFileIPs() = default;

void TfmSaveFileIPs::FillList(const TdmADOConnection& Connection)
{
    // A failed read is reported and leaves FRows empty, so the grid is blank and BIncludeClick
    // returns without asking for a file.
    try {
        FRows = ReadEquipmentExportRows(Connection);
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
        FRows.clear();
    }
    std::vector<QStringList> shown;
    // The texts made here are for the grid only; the file is written from FRows.
    for (const TEquipmentCsvRow& row : FRows)
        shown.push_back({row.IP, QString::number(row.Port), row.Description, row.MAC});
    Rows->SetRows(std::move(shown));
}

void TfmSaveFileIPs::BIncludeClick()
{
    if (FRows.empty())
        return;
    QString refused;
    // The bytes are made before a file name is asked for, so a refused list ends here with its
    // reason shown and no file touched.
    const QByteArray bytes = WriteEquipmentCsv(FRows, &refused);
    if (!refused.isEmpty()) {
        MessageService::Inform(this, refused);
        return;
    }
    const QString path = FileDialogService::SaveFile(this, QStringLiteral("CSV files (*.csv)|*.csv"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // in one of these three calls leaves an existing file as it was. The rows also stay, and the
    // user can try another path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        MessageService::Inform(this, QStringLiteral("The file %1 could not be written.").arg(path));
        return;
    }
    FRows.clear();
    Rows->SetRows({});
    accept();
}

// Unlike the export dialog, this one needs a non-null Connection: it is dereferenced here and
// again by ReadFile and BIncludeClick. The pointer is not owned and must stay valid as long as the
// dialog is used.
TfmLoadFileIPs::TfmLoadFileIPs(TdmADOConnection* Connection, QWidget* Parent)
    : QDialog(Parent)
    , ui(std::make_unique<Ui::TfmLoadFileIPs>())
    , FConnection(Connection)
{
    ui->setupUi(this);
    frame(this);
    LDesc = ui->LDesc;
    LDesc->setText(Connection->InstallationName);
    B1 = ui->B1;
    Rows = new RowsTableModel({QStringLiteral("IP"), QStringLiteral("Port"), QStringLiteral("Description"),
                               QStringLiteral("MAC"), QStringLiteral("Status")},
                              this);
    Grid = ui->Grid;
    Grid->setModel(Rows);
    BInclude = ui->BInclude;
    BClose = ui->BClose;
    PBInsert = ui->PBInsert;
    // Single shot with a zero interval: the timeout comes once the event loop has handled its
    // waiting events. insertStep starts it again after each unfinished slice, so two slices never
    // queue up.
    FStepTimer = new QTimer(this);
    FStepTimer->setSingleShot(true);
    FStepTimer->setInterval(0);
    connect(FStepTimer, &QTimer::timeout, this, &TfmLoadFileIPs::insertStep);
    connect(B1, &QPushButton::clicked, this, &TfmLoadFileIPs::B1Click);
    connect(BInclude, &QPushButton::clicked, this, &TfmLoadFileIPs::BIncludeClick);
    // Bound to the override, not to QDialog::reject, so that during an insert this button stops
    // it. Esc and the close box reach the same override through QDialog.
    connect(BClose, &QPushButton::clicked, this, &TfmLoadFileIPs::reject);
}

TfmLoadFileIPs::~TfmLoadFileIPs() = default;

void TfmLoadFileIPs::B1Click()
{
    const QString path = FileDialogService::OpenFile(this, QStringLiteral("CSV  Files|*.csv|Text Files|*.txt"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageService::Inform(this, QStringLiteral("The file %1 could not be read.").arg(path));
        return;
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory; one of
    // exactly kMaxImportFileBytes still passes. The rows of an earlier file are dropped too, so
    // they cannot be inserted after this message.
    if (file.size() > kMaxImportFileBytes) {
        FRows.clear();
        BInclude->setEnabled(false);
        showRows();
        MessageService::Inform(this, QStringLiteral("The file %1 is larger than %2 MB: it cannot be an equipment list.\r\n"
                                                    "At most %3 lines of equipment are read from one file.")
                                         .arg(path)
                                         .arg(kMaxImportFileBytes / (1024 * 1024))
                                         .arg(kMaxImportLines));
        return;
    }
    ReadFile(file.readAll());
}

// Ignored while an insert runs, because that import was built from FRows, which this method
// replaces.
void TfmLoadFileIPs::ReadFile(const QByteArray& Bytes)
{
    if (FImport)
        return;
    // The old rows go and BInclude is disabled before anything can fail, so a failed database read
    // or a wrong header leaves an empty list that cannot be inserted.
    FRows.clear();
    BInclude->setEnabled(false);
    showRows();
    QSet<QString> installed; // address and port
    try {
        const auto list = FConnection->GetEquipmentTCPIPClientList();
        for (int i = 0; i < list->Count(); ++i)
            installed.insert(list->GetItem(i)->IP + QLatin1Char(':') + QString::number(list->GetItem(i)->Port));
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
        return;
    }
    // The parser asks about each address through this callback and needs no access to the
    // connection itself. The key must be built exactly as in the loop above.
    TImportResult result = ReadEquipmentCsv(Bytes, [&](const QString& ip, int port) {
        return installed.contains(ip + QLatin1Char(':') + QString::number(port));
    });
    if (result.WrongHeader) {
        MessageService::Inform(this, QStringLiteral("Wrong CSV file format.\r\nPlease check CSV file."));
        return;
    }
    // With an error the rows read are still shown, but the return below comes before BInclude is
    // enabled, so they can be looked at and not inserted.
    FRows = std::move(result.Rows);
    showRows();
    if (!result.Error.isEmpty()) {
        MessageService::Inform(this, result.Error);
        return;
    }
    if (FRows.empty()) {
        // A header naming no known column reads as a list of addresses, which finds none.
        MessageService::Inform(this, QStringLiteral("No equipment found in the file.\r\nThe first line must name the "
                                                    "columns IP, Port and Description,\r\nor every line must be an "
                                                    "IP address."));
        return;
    }
    BInclude->setEnabled(result.CanInsert());
}

void TfmLoadFileIPs::showRows()
{
    // Rebuilds the whole grid from FRows; with FRows empty this blanks it.
    std::vector<QStringList> shown;
    for (const TImportRow& row : FRows)
        shown.push_back({row.IP, QString::number(row.Port), row.Description, row.MAC, ImportStatusText(row.Status)});
    Rows->SetRows(std::move(shown));
}

void TfmLoadFileIPs::BIncludeClick()
{
    if (FRows.empty() || FImport)
        return;
    // The prompt's exec() runs its own event loop while FImport->Step is still on the stack. That
    // is how reject() can be called in the middle of a step, and why FStepping exists.
    auto askName = [this](const TImportRow& row, const QString& proposed) {
        TfmAssigName prompt(this, row.Port, row.IP, proposed,
                            [this](const QString& text) { return FConnection->DescriptionExists(text); });
        // Closed without an answer (the program ends): no name, the insert stops.
        if (prompt.exec() != QDialog::Accepted)
            return QString();
        return prompt.Description();
    };
    try {
        FImport = std::make_unique<TEquipmentImport>(*FConnection, FRows, askName);
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
        QDialog::accept();
        return;
    }
    // B1 and BInclude are not enabled again, because every end of the insert closes the dialog.
    // BClose stays enabled as the way to stop.
    B1->setEnabled(false);
    BInclude->setEnabled(false);
    PBInsert->setRange(0, int(FRows.size()));
    PBInsert->setValue(0);
    PBInsert->setVisible(true);
    insertStep();
}

// Runs one slice and then takes one of three ways: stop on request, start the timer for the next
// slice, or finish with a message if there was an error or nothing was written.
void TfmLoadFileIPs::insertStep()
{
    if (!FImport)
        return;
    // A slice of rows per turn: the window paints, and "Cancel" is heard between two.
    constexpr int kSliceRows = 100;
    constexpr int kSliceMs = 50;
    bool done = false;
    QString error;
    try {
        QElapsedTimer slice;
        slice.start();
        int rows = 0;
        FStepping = true;
        // The callback tells Step whether to go on. Its hundredth call returns false (100 < 100),
        // and so does an earlier one once 50 ms have passed. Time spent in a name prompt counts,
        // so a slice that asked for a name usually ends at its next check.
        done = FImport->Step([&] { return ++rows < kSliceRows && slice.elapsed() < kSliceMs; });
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Placed after the catch so that the flag is also cleared when Step throws; left set, it would
    // make reject() wait for a step that no longer runs.
    FStepping = false;
    // Updated before any of the exits below, so rows written ahead of an error or a stop still
    // count.
    Changed = Changed || FImport->Written() > 0;
    PBInsert->setValue(int(FImport->Handled()));
    // Closed while a name was asked, or the name went unanswered.
    if (error.isEmpty() && (FStopAsked || FImport->Stopped())) {
        stopInsert();
        return;
    }
    if (error.isEmpty() && !done) {
        FStepTimer->start();
        return;
    }
    // Read before reset() destroys the import that holds the count.
    const int written = FImport->Written();
    FImport.reset();
    if (!error.isEmpty())
        MessageService::Inform(this, error);
    else if (written == 0)
        MessageService::Inform(this, QStringLiteral("Nothing was inserted: the installation already has every device "
                                                    "of the file (\"Duplicate IP.\": the same IP and port)."));
    QDialog::accept();
}

// Has three cases: a step on the stack only records the request, an import waiting between slices
// is stopped at once, and with no import the dialog simply closes with Changed false.
void TfmLoadFileIPs::reject()
{
    if (FImport) {
        // The step is running (a name is being asked): the import it runs on
        // stays until the step has returned, then the insert stops.
        if (FStepping) {
            // insertStep sees this flag when Step returns and calls stopInsert itself. Resetting
            // FImport here would destroy the object whose method is still running.
            FStopAsked = true;
            return;
        }
        stopInsert();
        return;
    }
    Changed = false;
    QDialog::reject();
}

// Needs a non-null FImport and no step on the stack. The timer is stopped first so that no further
// slice is pending, and both counts are copied before reset() frees the import. It ends with
// QDialog::accept because this class's reject() would set Changed back to false.
void TfmLoadFileIPs::stopInsert()
{
    FStepTimer->stop();
    FStopAsked = false;
    const size_t handled = FImport->Handled();
    const size_t total = FImport->Total();
    FImport.reset();
    MessageService::Inform(this, QStringLiteral("Insert stopped: %1 of %2 rows were handled; what was inserted "
                                                "stays.")
                                     .arg(handled)
                                     .arg(total));
    // Changed stays as the rows left it: the program starts again for what went in.
    QDialog::accept();
}
