/*
 * Exports events to a file, either the rows the grid shows or the stored entries between two
 * dates, with the option to delete the latter. R1Click and R2Click switch between the two,
 * BExcelClick chooses the file, and BOkClick asks for confirmation and runs ExportCurrent or
 * ExportBetween. Both return an empty text on success and otherwise the reason, which is shown
 * while the window stays open; success closes it.
 */
#include "shell/ui/ufmRegEventsExcelExport.h"

#include "device/ui/uMessageService.h"
#include "shell/ui/uEventsExport.h"
#include "shell/ui/uRegEventsModel.h"
#include "device/ui/uFileDialogService.h"
#include "storage/udmDataSettings.h"
#include "storage/udmRegEvents.h"
#include "ui_ufmRegEventsExcelExport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace corvane::events;

// Grid and Register belong to the viewer and are only borrowed, so the window must not be used
// after either is gone.
TfmRegEventsExcelExport::TfmRegEventsExcelExport(QWidget* Owner, QTableView* Grid, TdmRegEvents* Register)
    : QDialog(Owner)
    , m_grid(Grid)
    , m_register(Register)
    , m_dateFormat(GetDateFormatIndicated())
    , ui(std::make_unique<Ui::TfmRegEventsExcelExport>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_current = ui->R1;
    m_between = ui->R2;
    m_dateFrom = ui->DateIni;
    m_dateTo = ui->DateEnd;
    m_delete = ui->ImgDeleteCurrent;
    m_deleteLabel = ui->LDelete;
    m_fileLabel = ui->LFile;
    m_processing = ui->LProcessing;
    m_progress = ui->ProgressBar1;
    m_choose = ui->BExcel;
    m_ok = ui->BOk;
    m_cancel = ui->BCancel;
    // The pickers and the range export work from the same configured date format.
    const QString pickerFormat = PickerFormat(m_dateFormat);
    for (QDateEdit* picker : {m_dateFrom, m_dateTo}) {
        picker->setDate(QDate::currentDate());
        picker->setDisplayFormat(pickerFormat);
    }

    connect(m_current, &QRadioButton::clicked, this, &TfmRegEventsExcelExport::R1Click);
    connect(m_between, &QRadioButton::clicked, this, &TfmRegEventsExcelExport::R2Click);
    // Starting unticked, a click ticks the box, the line below unticks it and the handler ticks it
    // again. The handler can thus also be called without a click and still toggle. setChecked
    // doesn't emit clicked, so this can't loop.
    connect(m_delete, &QCheckBox::clicked, this, [this] {
        // The box already flipped itself; the handler is what a click means.
        m_delete->setChecked(!m_delete->isChecked());
        ImgDeleteCurrentClick();
    });
    connect(m_choose, &QPushButton::clicked, this, &TfmRegEventsExcelExport::BExcelClick);
    connect(m_ok, &QPushButton::clicked, this, &TfmRegEventsExcelExport::BOkClick);
    connect(m_cancel, &QPushButton::clicked, this, &TfmRegEventsExcelExport::BCancelClick);
    // Starts on the shown rows, with deletion off.
    R1Click();
}

TfmRegEventsExcelExport::~TfmRegEventsExcelExport() = default;

bool TfmRegEventsExcelExport::DeleteAfterExport() const { return m_delete->isChecked(); }

void TfmRegEventsExcelExport::R1Click()
{
    m_current->setChecked(true);
    // Cleared as well as disabled, so a tick made for a date range doesn't come back when the user
    // returns to that choice.
    m_delete->setChecked(false);
    m_delete->setEnabled(false);
    m_deleteLabel->setEnabled(false);
}

// Makes deletion available but doesn't tick it; the user has to ask for it.
void TfmRegEventsExcelExport::R2Click()
{
    m_between->setChecked(true);
    m_delete->setEnabled(true);
    m_deleteLabel->setEnabled(true);
}

void TfmRegEventsExcelExport::ImgDeleteCurrentClick()
{
    // While the shown rows are chosen the box is disabled, and a direct call must not tick it.
    if (m_delete->isEnabled())
        m_delete->setChecked(!m_delete->isChecked());
}

void TfmRegEventsExcelExport::BExcelClick()
{
    const QString chosen = corvane::FileDialogService::SaveFile(this, QStringLiteral("CSV files (*.csv)|*.csv"),
                                                                QStringLiteral("csv"), QStringLiteral("Export events"));
    // Cancelling the dialog gives an empty name, and a file chosen earlier stays in force.
    if (chosen.isEmpty())
        return;
    m_fileName = chosen;
    m_fileLabel->setText(FileLabelText(chosen));
    m_ok->setEnabled(true);
}

void TfmRegEventsExcelExport::SetBusy(bool Busy)
{
    // Leaving the busy state is not enough to enable OK; a file must have been chosen too.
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
    // Tells a finished export from a refused confirmation, since failure is empty in both cases.
    // After a refusal the window stays open without a message.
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
    // The rows and the captioned columns as the grid shows them, in its order,
    // into the file the user chose.
    QList<int> columns;
    // This is the viewer's filter model, so rows hidden by the header filters are not exported.
    const QAbstractItemModel* model = m_grid->model();
    const QHeaderView* header = m_grid->horizontalHeader();
    // Walks the columns by screen position and stores model indexes. If the screen order is 3, 1,
    // 2 and column 1 is hidden, the list becomes 3, 2.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (m_grid->isColumnHidden(c) || model->headerData(c, Qt::Horizontal).toString().isEmpty())
            continue;
        columns << c;
    }
    return SaveLines(m_fileName, ModelExportLines(*model, columns));
}

QString TfmRegEventsExcelExport::ExportBetween()
{
    // Read once, so that the export and the delete cover the same range.
    const QDate from = m_dateFrom->date();
    const QDate to = m_dateTo->date();
    std::vector<RangeRecord> records;
    // All records are collected before anything is written; if reading fails, the method returns
    // the reason and leaves the file alone.
    try {
        for (const TRegEventRow& row : m_register->EventsBetween(from, to))
            records.push_back({row.DateTimeEvent(), row.Equipment, row.EquipmentType, row.EventText});
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    m_processing->setText(QStringLiteral("Processing %1 records, please wait.").arg(records.size()));
    m_processing->show();
    // The lines are written in a single call, so the bar goes straight to full: 250 records give a
    // range of 0 to 250 and the value 250.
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

void TfmRegEventsExcelExport::closeEvent(QCloseEvent* Event) { Event->accept(); }
