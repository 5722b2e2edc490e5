#include "shell/ui/ufmEquipmentFiles.h"
#include "shell/ui/uFormBuild.h"

#include "device/ui/uMessageService.h"
#include "device/ui/ufmAssigName.h"
#include "shell/ui/uFileDialogService.h"
#include "shell/ui/uRowsTableModel.h"
#include "storage/udmADOConnection.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

using namespace corvane;

namespace {

using corvane::formbuild::plainLabel;

using corvane::formbuild::button;

QTableView* grid(QAbstractItemModel* Model, QWidget* Parent)
{
    auto* view = new QTableView(Parent);
    view->setObjectName(QStringLiteral("Grid"));
    view->setModel(Model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

void frame(QDialog* Dialog, const QString& Name)
{
    Dialog->setObjectName(Name);
    Dialog->setWindowFlags(Qt::Tool);
    Dialog->setWindowTitle(QStringLiteral("ControlCORVANE"));
    Dialog->setModal(true);
    Dialog->resize(560, 380);
}

} // namespace

TfmSaveFileIPs::TfmSaveFileIPs(TdmADOConnection* Connection, QWidget* Parent)
    : QDialog(Parent)
{
    frame(this, QStringLiteral("fmSaveFileIPs"));
    auto* layout = new QVBoxLayout(this);
    LDesc = plainLabel(Connection ? Connection->InstallationName : QString(), this, QStringLiteral("LDesc"));
    layout->addWidget(LDesc);
    layout->addWidget(plainLabel(QStringLiteral("Save IP Adresses to file."), this));
    Rows = new RowsTableModel({QStringLiteral("IP"), QStringLiteral("Port"), QStringLiteral("Description"),
                               QStringLiteral("MAC")},
                              this);
    Grid = grid(Rows, this);
    layout->addWidget(Grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BInclude = button(QStringLiteral("BInclude"), QStringLiteral("Save"), this);
    BClose = button(QStringLiteral("BClose"), QStringLiteral("Cancel"), this);
    buttons->addWidget(BInclude);
    buttons->addWidget(BClose);
    layout->addLayout(buttons);
    connect(BInclude, &QPushButton::clicked, this, &TfmSaveFileIPs::BIncludeClick);
    connect(BClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmSaveFileIPs::FillList(const QSqlDatabase& Connection)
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
    , FConnection(Connection)
{
    frame(this, QStringLiteral("fmLoadFileIPs"));
    auto* layout = new QVBoxLayout(this);
    LDesc = plainLabel(Connection->InstallationName, this, QStringLiteral("LDesc"));
    layout->addWidget(LDesc);
    layout->addWidget(plainLabel(QStringLiteral("Import IP Adresses from file."), this));
    auto* choose = new QHBoxLayout;
    choose->addWidget(plainLabel(QStringLiteral("Select file :"), this));
    B1 = button(QStringLiteral("B1"), QStringLiteral("..."), this);
    choose->addWidget(B1);
    choose->addStretch();
    layout->addLayout(choose);
    Rows = new RowsTableModel({QStringLiteral("IP"), QStringLiteral("Port"), QStringLiteral("Description"),
                               QStringLiteral("MAC"), QStringLiteral("Status")},
                              this);
    Grid = grid(Rows, this);
    layout->addWidget(Grid);
    layout->addWidget(plainLabel(QStringLiteral("Warning:  The application will reboot after inserting the File."), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BInclude = button(QStringLiteral("BInclude"), QStringLiteral("Insert"), this);
    BInclude->setEnabled(false);
    BClose = button(QStringLiteral("BClose"), QStringLiteral("Cancel"), this);
    buttons->addWidget(BInclude);
    buttons->addWidget(BClose);
    layout->addLayout(buttons);
    connect(B1, &QPushButton::clicked, this, &TfmLoadFileIPs::B1Click);
    connect(BInclude, &QPushButton::clicked, this, &TfmLoadFileIPs::BIncludeClick);
    connect(BClose, &QPushButton::clicked, this, [this] {
        Changed = false;
        reject();
    });
}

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
