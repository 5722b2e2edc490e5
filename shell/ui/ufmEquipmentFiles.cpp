#include "shell/ui/ufmEquipmentFiles.h"
#include "ui_ufmLoadFileIPs.h"
#include "ui_ufmSaveFileIPs.h"

#include "device/ui/uMessageService.h"
#include "device/ui/ufmAssigName.h"
#include "device/ui/uFileDialogService.h"
#include "shell/ui/uRowsTableModel.h"
#include "storage/udmADOConnection.h"

#include <QFile>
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
    try {
        FRows = ReadEquipmentExportRows(Connection);
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
        FRows.clear();
    }
    std::vector<QStringList> shown;
    for (const TEquipmentCsvRow& row : FRows)
        shown.push_back({row.IP, QString::number(row.Port), row.Description, row.MAC});
    Rows->SetRows(std::move(shown));
}

void TfmSaveFileIPs::BIncludeClick()
{
    if (FRows.empty())
        return;
    QString refused;
    const QByteArray bytes = WriteEquipmentCsv(FRows, &refused);
    if (!refused.isEmpty()) {
        MessageService::Inform(this, refused);
        return;
    }
    const QString path = FileDialogService::SaveFile(this, QStringLiteral("CSV files (*.csv)|*.csv"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        MessageService::Inform(this, QStringLiteral("The file %1 could not be written.").arg(path));
        return;
    }
    FRows.clear();
    Rows->SetRows({});
    accept();
}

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
    connect(B1, &QPushButton::clicked, this, &TfmLoadFileIPs::B1Click);
    connect(BInclude, &QPushButton::clicked, this, &TfmLoadFileIPs::BIncludeClick);
    connect(BClose, &QPushButton::clicked, this, [this] {
        Changed = false;
        reject();
    });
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
    ReadFile(file.readAll());
}

void TfmLoadFileIPs::ReadFile(const QByteArray& Bytes)
{
    FRows.clear();
    BInclude->setEnabled(false);
    showRows();
    QStringList addresses;
    try {
        const auto list = FConnection->GetEquipmentTCPIPClientList();
        for (int i = 0; i < list->Count(); ++i)
            addresses << list->GetItem(i)->IP;
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
        return;
    }
    TImportResult result = ReadEquipmentCsv(Bytes, [&](const QString& ip) { return addresses.contains(ip); });
    if (result.WrongHeader) {
        MessageService::Inform(this, QStringLiteral("Wrong CSV file format.\r\nPlease check CSV file."));
        return;
    }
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
    std::vector<QStringList> shown;
    for (const TImportRow& row : FRows)
        shown.push_back({row.IP, QString::number(row.Port), row.Description, row.MAC, ImportStatusText(row.Status)});
    Rows->SetRows(std::move(shown));
}

void TfmLoadFileIPs::BIncludeClick()
{
    if (FRows.empty())
        return;
    auto askName = [this](const TImportRow& row, const QString& proposed) {
        TfmAssigName prompt(this, row.Port, row.IP, proposed,
                            [this](const QString& text) { return FConnection->DescriptionExists(text); });
        prompt.exec();
        return prompt.Description();
    };
    try {
        InsertImportedRows(*FConnection, FRows, askName, Changed);
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    accept();
}
