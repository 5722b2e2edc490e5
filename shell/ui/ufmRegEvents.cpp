/*
 * Shows the stored events in a grid that can be filtered from its headers, and starts deletion and
 * export. Rows go from the register through RegEventsModel and RegEventsFilter to the grid, and
 * the footer counts what the filter lets through. The constructor reads the whole register;
 * afterwards ShowNewEvents adds later entries and Requery replaces them all. Both do nothing while
 * following is off or once ReleaseDatabase has dropped the register, which has to happen before
 * the database closes.
 */
#include "shell/ui/ufmRegEvents.h"
#include "protocol/ui/uWindowKit.h"
#include "protocol/ui/uViewFit.h"

#include "device/ui/uErrorReport.h"
#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "shell/ui/uRegEventsModel.h"
#include "shell/ui/ufmRegEventsExcelExport.h"
#include "storage/udmADOConnection.h"
#include "storage/udmRegEvents.h"
#include "ui_ufmRegEvents.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableView>

#include <algorithm>

using namespace corvane::events;

namespace {
// Header menus list at most this many values of a column.
constexpr int kMaxFilterValues = 400;
} // namespace

TfmRegEvents::TfmRegEvents(QWidget* Owner, const QString& InstallationName, const TdmADOConnection& Connection)
    : QWidget(Owner, corvane::kOverOpenerWindow)
    , ui(std::make_unique<Ui::TfmRegEvents>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    corvane::CentreOverOwnerOnFirstShow(this);
    m_register = std::make_unique<TdmRegEvents>(Connection);

    // Model and filter are children of the window and are freed with it, whereas the register is
    // held by a unique_ptr so that it can go earlier.
    m_model = new RegEventsModel(m_register->DateTimeEventDisplayFormat, this);
    m_filter = new RegEventsFilter(this);
    m_filter->setSourceModel(m_model);

    ui->LInstallation->setText(InstallationName);
    m_exportButton = ui->BExcel;
    m_grid = ui->GridEvents;
    // Must come before the hides and widths below, which need the model's columns to exist.
    m_grid->setModel(m_filter);
    // The row height follows the font: a text height of 15 gives rows of 19 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // Hiding a column also keeps it out of the export of the shown rows, which skips hidden
    // columns.
    m_grid->setColumnHidden(RegEventsModel::ColId, true);
    m_grid->setColumnHidden(RegEventsModel::ColDevice, true);
    m_grid->setColumnWidth(RegEventsModel::ColIcon, 30);
    m_grid->setColumnWidth(RegEventsModel::ColDate, 100);
    m_grid->setColumnWidth(RegEventsModel::ColTime, 80);
    m_grid->setColumnWidth(RegEventsModel::ColDesc, 200);
    m_grid->setColumnWidth(RegEventsModel::ColType, 200);
    m_footer = ui->LFooter;

    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmRegEvents::ShowHeaderFilter);
    // These four signals keep the footer in step when rows are reset, filtered, added or removed.
    connect(m_filter, &QAbstractItemModel::modelReset, this, &TfmRegEvents::UpdateFooter);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &TfmRegEvents::UpdateFooter);
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &TfmRegEvents::UpdateFooter);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &TfmRegEvents::UpdateFooter);
    connect(ui->BExcel, &QPushButton::clicked, this, &TfmRegEvents::BExcelClick);
    connect(ui->Bdelete, &QPushButton::clicked, this, &TfmRegEvents::BdeleteClick);
    connect(ui->BClose, &QPushButton::clicked, this, &TfmRegEvents::BCloseClick);
    corvane::CloseOnEscape(this, ui->BClose);

    corvane::Reported(this, QStringLiteral("Reading the events"), [&] { m_model->SetRows(m_register->AllEvents()); });
    // Written once directly, so the footer has its text even if the filter sent no signal.
    UpdateFooter();
    show();
}

// Defaulted here, where the Ui class and TdmRegEvents are complete types that the unique_ptrs can
// delete.
TfmRegEvents::~TfmRegEvents() = default;

TfmRegEventsExcelExport* TfmRegEvents::ExportWindow() const { return m_export.data(); }

// Counts the rows after filtering: with 500 entries in the model and 20 passing the filters it
// says 20.
QString TfmRegEvents::FooterText() const
{
    return QStringLiteral("Total events: %1").arg(m_filter->rowCount());
}

void TfmRegEvents::UpdateFooter() { m_footer->setText(FooterText()); }

// The export window goes unclosed: its closing would read the register again.
void TfmRegEvents::FreeExportWindow()
{
    if (!m_export)
        return;
    m_export->hide();
    // Deleted later from the event loop, while m_export is cleared at once, so ExportWindow()
    // returns null from here on.
    m_export->deleteLater();
    m_export = nullptr;
    m_exportButton->setEnabled(true);
}

void TfmRegEvents::ReleaseDatabase()
{
    // The export window holds a plain pointer to the register, so it is put away before the
    // register is destroyed.
    FreeExportWindow();
    m_register.reset();
}

void TfmRegEvents::Requery()
{
    // A call made while following is off is dropped, not kept for later; the caller has to ask
    // again once it is on.
    if (!m_following || !m_register)
        return;
    m_model->SetRows(m_register->AllEvents());
    UpdateFooter();
}

void TfmRegEvents::ShowNewEvents()
{
    if (!m_following || !m_register)
        return;
    try {
        // Passes the last id the model holds: if that is 120, only entries after 120 are asked
        // for. The footer follows through rowsInserted.
        m_model->InsertNewer(m_register->EventsAfter(m_model->LastId()));
    } catch (const std::exception& error) {
        // The entry is in the main window's list; the viewer shows it at its next read.
        qWarning("Events viewer: reading the new entries failed: %s", error.what());
    }
}

void TfmRegEvents::SetFollowing(bool Following)
{
    m_following = Following;
    // Off also stops the grid from repainting. Turning it on again repaints but reads nothing.
    m_grid->setUpdatesEnabled(Following);
}

void TfmRegEvents::BdeleteClick()
{
    using corvane::MessageService;
    MessageService::Ask(
        this, QStringLiteral("Warning: ALL stored events will be deleted.\r\n\r\nDo you want to continue?"),
        MessageService::TButtons::YesNo,
        [this](bool Yes) {
            // The answer comes through a callback, and ReleaseDatabase may have run while the
            // question was open, so the register is checked here.
            if (!Yes || !m_register)
                return;
            corvane::Reported(this, QStringLiteral("Deleting the events"), [&] { m_register->DeleteAllEvents(); });
            // Reads the register back instead of just emptying the model, so the grid shows what
            // is really stored.
            corvane::Reported(this, QStringLiteral("Reading the events"), [&] { Requery(); });
        },
        MessageService::TIcon::Warning);
}

void TfmRegEvents::BExcelClick()
{
    if (!m_register)
        return;
    // The last callback reads the register again, because the export may have deleted the entries
    // it wrote.
    corvane::OpenOnce<TfmRegEventsExcelExport>(
        m_export, this, {m_exportButton},
        [this] { return new TfmRegEventsExcelExport(this, m_grid, m_register.get()); }, corvane::TOpenMode::Modal,
        [this] { corvane::Reported(this, QStringLiteral("Reading the events"), [&] { Requery(); }); });
}

void TfmRegEvents::BCloseClick() { close(); }

void TfmRegEvents::closeEvent(QCloseEvent* Event)
{
    FreeExportWindow();
    Event->accept();
}

void TfmRegEvents::ShowHeaderFilter(int Column)
{
    if (Column == RegEventsModel::ColIcon)
        return;
    // The distinct texts of the rows shown by the other filters.
    QSet<QString> seen;
    QStringList values;
    const int rows = m_model->rowCount();
    QMap<int, QString> others = m_filter->Filters();
    // The column's own filter is left out so that the user can switch to another value. With
    // filters on type and date, a click on type offers all types found on that date.
    others.remove(Column);
    // The limit counts distinct values, not rows. The scan stops at the 400th in model order, so a
    // value first met after that isn't offered.
    for (int r = 0; r < rows && values.size() < kMaxFilterValues; ++r) {
        bool shown = true;
        for (auto it = others.cbegin(); it != others.cend() && shown; ++it)
            shown = m_model->CellText(r, it.key()) == it.value();
        if (!shown)
            continue;
        const QString text = m_model->CellText(r, Column);
        if (!seen.contains(text)) {
            seen.insert(text);
            values << text;
        }
    }
    // Sorted as plain text, so "10" comes before "9".
    std::sort(values.begin(), values.end());
    // popup() returns at once, so the menu can't be a local object; it lives on the heap and frees
    // itself on closing.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("(All)"), this, [this, Column] { m_filter->ClearColumnFilter(Column); });
    menu->addSeparator();
    for (const QString& value : values) {
        // An empty text gets a readable label, but the filter is set with the empty value itself,
        // captured by copy because the list is gone when the action fires.
        QAction* action = menu->addAction(value.isEmpty() ? QStringLiteral("(Blanks)") : value);
        connect(action, &QAction::triggered, this, [this, Column, value] { m_filter->SetColumnFilter(Column, value); });
    }
    // The left edge allows for horizontal scrolling. A section at 130 under a header 24 high opens
    // the menu at (130, 24) of the header, just below it.
    const int x = m_grid->horizontalHeader()->sectionViewportPosition(Column);
    menu->popup(m_grid->horizontalHeader()->mapToGlobal(QPoint(x, m_grid->horizontalHeader()->height())));
}
