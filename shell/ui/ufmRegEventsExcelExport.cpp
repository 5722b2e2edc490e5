#include "shell/ui/ufmRegEventsExcelExport.h"

#include "device/ui/uMessageService.h"
#include "shell/ui/uEventsExport.h"
#include "shell/ui/uRegEventsModel.h"
#include "shell/ui/uShellServices.h"
#include "storage/uDBAccess.h"
#include "storage/udmDataSettings.h"
#include "storage/udmRegEvents.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

using namespace corvane::events;

namespace {
QLabel* plainLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
} // namespace

TfmRegEventsExcelExport::TfmRegEventsExcelExport(QWidget* Owner, QTableView* Grid, TdmRegEvents* Register)
    : QDialog(Owner)
    , m_grid(Grid)
    , m_register(Register)
    , m_dateFormat(GetDateFormatIndicated())
{
    setObjectName(QStringLiteral("fmRegEventsExcelExport"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ControlCORVANE"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(QStringLiteral("Export events to CSV file."), this, "Label1"));
    m_current = new QRadioButton(QStringLiteral("Current events of the list."), this);
    m_current->setObjectName(QStringLiteral("R1"));
    m_current->setChecked(true);
    layout->addWidget(m_current);
    auto* range = new QHBoxLayout;
    m_between = new QRadioButton(QStringLiteral("Between"), this);
    m_between->setObjectName(QStringLiteral("R2"));
    const QString pickerFormat = PickerFormat(m_dateFormat);
    m_dateFrom = new QDateEdit(QDate::currentDate(), this);
    m_dateFrom->setObjectName(QStringLiteral("DateIni"));
    m_dateFrom->setDisplayFormat(pickerFormat);
    m_dateFrom->setCalendarPopup(true);
    m_dateTo = new QDateEdit(QDate::currentDate(), this);
    m_dateTo->setObjectName(QStringLiteral("DateEnd"));
    m_dateTo->setDisplayFormat(pickerFormat);
    m_dateTo->setCalendarPopup(true);
    range->addWidget(m_between);
    range->addWidget(m_dateFrom);
    range->addWidget(plainLabel(QStringLiteral("and"), this, "LAnd"));
    range->addWidget(m_dateTo);
    range->addStretch(1);
    layout->addLayout(range);
    auto* deleteRow = new QHBoxLayout;
    m_delete = new QCheckBox(this);
    m_delete->setObjectName(QStringLiteral("ImgDeleteCurrent"));
    m_deleteLabel = plainLabel(QStringLiteral("Delete from the event database the exported records."), this, "LDelete");
    deleteRow->addWidget(m_delete);
    deleteRow->addWidget(m_deleteLabel, 1);
    layout->addLayout(deleteRow);
    layout->addWidget(plainLabel(QStringLiteral("Select the file to export:"), this, "Label2"));
    auto* fileRow = new QHBoxLayout;
    m_choose = new QPushButton(QStringLiteral("..."), this);
    m_choose->setObjectName(QStringLiteral("BExcel"));
    m_fileLabel = plainLabel(QStringLiteral("(no file selected)"), this, "LFile");
    fileRow->addWidget(m_choose);
    fileRow->addWidget(m_fileLabel, 1);
    layout->addLayout(fileRow);
    m_processing = plainLabel(QString(), this, "LProcessing");
    m_processing->hide();
    layout->addWidget(m_processing);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    layout->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("Export"), this);
    m_ok->setObjectName(QStringLiteral("BOk"));
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_current, &QRadioButton::clicked, this, &TfmRegEventsExcelExport::R1Click);
    connect(m_between, &QRadioButton::clicked, this, &TfmRegEventsExcelExport::R2Click);
    connect(m_delete, &QCheckBox::clicked, this, [this] {
        // The box already flipped itself; the handler is what a click means.
        m_delete->setChecked(!m_delete->isChecked());
        ImgDeleteCurrentClick();
    });
    connect(m_choose, &QPushButton::clicked, this, &TfmRegEventsExcelExport::BExcelClick);
    connect(m_ok, &QPushButton::clicked, this, &TfmRegEventsExcelExport::BOkClick);
    connect(m_cancel, &QPushButton::clicked, this, &TfmRegEventsExcelExport::BCancelClick);
    R1Click();
}

bool TfmRegEventsExcelExport::DeleteAfterExport() const { return m_delete->isChecked(); }

void TfmRegEventsExcelExport::R1Click()
{
    m_current->setChecked(true);
    m_delete->setChecked(false);
    m_delete->setEnabled(false);
    m_deleteLabel->setEnabled(false);
}

void TfmRegEventsExcelExport::R2Click()
{
    m_between->setChecked(true);
    m_delete->setEnabled(true);
    m_deleteLabel->setEnabled(true);
}

void TfmRegEventsExcelExport::ImgDeleteCurrentClick()
{
    if (m_delete->isEnabled())
        m_delete->setChecked(!m_delete->isChecked());
}

void TfmRegEventsExcelExport::BExcelClick()
{
    const QString chosen = corvane::ShellServices::ChooseSaveFile(this, QStringLiteral("Export events"),
                                                                  QStringLiteral("CSV files (*.csv)"),
                                                                  QStringLiteral("csv"));
    if (chosen.isEmpty())
        return;
    m_fileName = chosen;
    m_fileLabel->setText(FileLabelText(chosen));
    m_ok->setEnabled(true);
}

void TfmRegEventsExcelExport::SetBusy(bool Busy)
{
    m_ok->setEnabled(!Busy && !m_fileName.isEmpty());
    m_cancel->setEnabled(!Busy);
    m_choose->setEnabled(!Busy);
}

void TfmRegEventsExcelExport::BOkClick()
{
    if (m_fileName.isEmpty())
        return;
    SetBusy(true);
    QString failure;
    bool done = false;
    if (corvane::MessageService::AskOkCancel(this, QStringLiteral("Please, confirm the process."))) {
        failure = m_current->isChecked() ? ExportCurrent() : ExportBetween();
        done = failure.isEmpty();
    }
    SetBusy(false);
    m_processing->hide();
    m_progress->hide();
    if (!failure.isEmpty()) {
        // The user must know the file is not there; the window stays for another try.
        corvane::MessageService::Inform(this, QStringLiteral("The events could not be exported:\r\n%1").arg(failure));
        return;
    }
    if (done)
        close();
}

QString TfmRegEventsExcelExport::ExportCurrent()
{
    m_processing->setText(QStringLiteral("Processing, please wait."));
    m_processing->show();
    // The rows as the grid shows them, without the time column.
    QList<int> columns;
    const QAbstractItemModel* model = m_grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (m_grid->isColumnHidden(c) || c == RegEventsModel::ColTime)
            continue;
        if (model->headerData(c, Qt::Horizontal).toString().isEmpty())
            continue;
        columns << c;
    }
    return SaveLines(TextExportName(m_fileName), ModelExportLines(*model, columns));
}

QString TfmRegEventsExcelExport::ExportBetween()
{
    const QDate from = m_dateFrom->date();
    const QDate to = m_dateTo->date();
    m_register->SelectEventsBetween(from, to);
    QSqlQuery* query = m_register->QueryDateIniDateEnd();
    if (!query->exec())
        return query->lastError().text();
    std::vector<RangeRecord> records;
    while (query->next()) {
        RangeRecord record;
        record.DateTimeEvent = corvane::DbDateTimeValue(query->value(QStringLiteral("DateTimeEvent")));
        record.Equipment = corvane::DbText(query->value(QStringLiteral("Equipment")));
        record.EquipmentType = corvane::DbText(query->value(QStringLiteral("EquipmentType")));
        record.EventText = corvane::DbText(query->value(QStringLiteral("EventText")));
        records.push_back(std::move(record));
    }
    query->finish();
    m_processing->setText(QStringLiteral("Processing %1 records, please wait.").arg(records.size()));
    m_processing->show();
    m_progress->setRange(0, int(records.size()));
    m_progress->setValue(int(records.size()));
    m_progress->show();
    const QString failure = SaveLines(m_fileName, RangeExportLines(records, m_dateFormat));
    if (!failure.isEmpty())
        return failure;
    // Only a complete file allows the delete.
    if (DeleteAfterExport())
        m_register->DeleteEventsBetween(from, to);
    return QString();
}

void TfmRegEventsExcelExport::BCancelClick() { close(); }

void TfmRegEventsExcelExport::closeEvent(QCloseEvent* Event)
{
    Event->accept();
    if (OnClose) {
        auto handler = std::move(OnClose);
        OnClose = nullptr;
        handler(this);
    }
}
