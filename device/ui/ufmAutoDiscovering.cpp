/*
 * Starts a device search from the constructor and shows what it finds, then lets the user tick
 * rows and include them. Include asks for a description per ticked row, inserts each and ends the
 * search; Close ends it without inserting. Both ways lead through the search's Finished signal to
 * Finish, which tells the owner and only then lets the window close. Until then closeEvent
 * refuses; an accepted close frees the window.
 */
#include "device/ui/ufmAutoDiscovering.h"

#include "protocol/ui/uViewFit.h"
#include "protocol/ui/uWindowKit.h"

#include "device/uAutoDiscoverySearch.h"
#include "device/ui/uMessageService.h"
#include "device/ui/ufmAssigName.h"
#include "storage/udmADOConnection.h"
#include "ui_ufmAutoDiscovering.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QStandardItemModel>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcDiscoveryWindow, "corvane.discovery")

TfmAutoDiscovering::TfmAutoDiscovering(QWidget* Owner, const QString& InstallationName, TdmADOConnection* Connection,
                                       const TIPValuesList* Interfaces, quint16 RemotePort)
    : QWidget(Owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(std::make_unique<Ui::TfmAutoDiscovering>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);
    corvane::CentreOverOwnerOnFirstShow(this);
    m_search = std::make_unique<TAutoDiscoverySearch>(InstallationName, Connection);
    ui->LProjectName->setText(InstallationName);
    ui->ListViewCorvane->setModel(m_search->Model());
    ui->ListViewCorvane->horizontalHeader()->setStretchLastSection(true);
    // The texts arrive row by row: every one is shown whole.
    corvane::KeepColumnsFitted(ui->ListViewCorvane);
    ui->ListViewCorvane->verticalHeader()->hide();
    // Wide enough for a whole address and port beside the description and type.
    setMinimumWidth(560);
    ui->pb1->setRange(1, qMax(1, m_search->TickLimit));
    ui->pb1->setValue(1);

    // Connected before Start, so that nothing the search signals from inside it is lost. Ticks are
    // held within the bar's range, since QProgressBar ignores a value outside it: 0 shows as 1.
    connect(m_search.get(), &TAutoDiscoverySearch::Progress, this,
            [this](int ticks, int limit) { ui->pb1->setValue(qBound(1, ticks, limit)); });
    connect(m_search.get(), &TAutoDiscoverySearch::SearchEnded, this, &TfmAutoDiscovering::SearchEnded);
    connect(m_search.get(), &TAutoDiscoverySearch::Finished, this, &TfmAutoDiscovering::Finish);
    connect(ui->ListViewCorvane, &QAbstractItemView::clicked, this, &TfmAutoDiscovering::ListViewCorvaneClick);
    connect(ui->BInclude, &QPushButton::clicked, this, &TfmAutoDiscovering::BIncludeClick);
    connect(ui->BClose, &QPushButton::clicked, this, &TfmAutoDiscovering::BCloseClick);
    corvane::CloseOnEscape(this, ui->BClose);

    TIPValuesList system;
    if (!Interfaces) {
        try {
            system.LoadFromSystem();
        } catch (...) {
            // Not fatal: the search starts with the list as it stands.
            qCWarning(lcDiscoveryWindow) << "the interface table could not be read";
        }
    }
    m_search->Start(Interfaces ? *Interfaces : system, RemotePort);
    ShowInterfaces();
    show();
}

TfmAutoDiscovering::~TfmAutoDiscovering() = default;

void TfmAutoDiscovering::ShowInterfaces()
{
    m_interfaces = new QStandardItemModel(0, 3, this);
    m_interfaces->setHorizontalHeaderLabels({QString(), QStringLiteral("Address"), QStringLiteral("SubNet Mask")});
    for (const auto& [address, mask] : m_search->ShownInterfaces)
        m_interfaces->appendRow({new QStandardItem(), new QStandardItem(address), new QStandardItem(mask)});
    ui->ListViewInterfaces->setModel(m_interfaces);
    ui->ListViewInterfaces->verticalHeader()->hide();
    ui->ListViewInterfaces->setColumnWidth(0, 24);
    ui->ListViewInterfaces->horizontalHeader()->setStretchLastSection(true);
}

void TfmAutoDiscovering::ListViewCorvaneClick()
{
    const QModelIndex current = ui->ListViewCorvane->currentIndex();
    if (!current.isValid())
        return;
    // A click on a row turns its tick over, and Include follows: usable while some row is ticked.
    m_search->ToggleRow(current.row());
    ui->BInclude->setEnabled(m_search->HasCheckedRow());
}

void TfmAutoDiscovering::SearchEnded()
{
    ui->BClose->setEnabled(true);
    ui->ListViewCorvane->setEnabled(true);
    WidenToColumns();
    // In DemoMode Include works without a ticked row; PromptNext then finds nothing to ask and
    // finishes.
    ui->BInclude->setEnabled(m_search->DemoMode || m_search->HasCheckedRow());
    ui->pb1->hide();
}

void TfmAutoDiscovering::WidenToColumns()
{
    // The window grows (never shrinks) until every column shows whole beside the others.
    QTableView* view = ui->ListViewCorvane;
    corvane::FitColumnsToTexts(view);
    const QHeaderView* header = view->horizontalHeader();
    const int last = header->count() - 1;
    int needed = 0;
    for (int c = 0; c <= last; ++c) {
        if (header->isSectionHidden(c))
            continue;
        // The last section is stretched, so its current size says nothing about its texts: its
        // size hints count instead. The cast reaches sizeHintForColumn, which QTableView makes
        // protected.
        needed += c == last ? std::max(header->sectionSizeHint(c), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c))
                            : header->sectionSize(c);
    }
    // With 610 needed and a viewport of 540, 70 are missing; zero or less leaves the window as it
    // is.
    const int missing = needed - view->viewport()->width();
    if (missing > 0) {
        setMinimumWidth(width() + missing);
        resize(width() + missing, height());
    }
}

void TfmAutoDiscovering::BIncludeClick()
{
    if (!corvane::MessageService::AskOkCancel(this, QStringLiteral("Add selected equipment ?")))
        return;
    // Both stay off while the prompts run, so that no second round starts and Close cannot end the
    // search under them.
    ui->BInclude->setEnabled(false);
    ui->BClose->setEnabled(false);
    PromptNext(0);
}

// One prompt at a time, top to bottom over the ticked rows; then the search ends.
void TfmAutoDiscovering::PromptNext(int FromRow)
{
    const auto& rows = m_search->Rows();
    // With rows 1 and 3 of four ticked, the calls are PromptNext(0), (2) and (4): the first two
    // open a prompt and the last ends the search.
    int row = FromRow;
    while (row < int(rows.size()) && !rows[size_t(row)].Ticked)
        ++row;
    if (row >= int(rows.size())) {
        m_search->Finish();
        return;
    }
    const auto& entry = *rows[size_t(row)].Entry;
    auto* prompt = new TfmAssigName(this, entry.Port, entry.IP, rows[size_t(row)].ProposedDescription,
                                    [this](const QString& d) { return m_search->DescriptionExists(d); });
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    m_prompt = prompt;
    // The prompt's reject does nothing, so this is how the chain goes on. A failed insertion is
    // logged and the next row still gets its turn; without the catch the remaining rows would not
    // be asked.
    connect(prompt, &QDialog::accepted, this, [this, prompt, row] {
        try {
            m_search->InsertRow(row, prompt->Description());
        } catch (const std::exception& e) {
            qCWarning(lcDiscoveryWindow) << "a found device could not be inserted:" << e.what();
        }
        PromptNext(row + 1);
    });
    prompt->open();
}

void TfmAutoDiscovering::BCloseClick() { m_search->Finish(); }

void TfmAutoDiscovering::Finish()
{
    // A second Finished, even one raised while the owner handles discoveryFinished, does nothing.
    if (m_finishing)
        return;
    m_finishing = true;
    hide();
    // The owner's load may end the program and free this window.
    const QPointer<TfmAutoDiscovering> self(this);
    emit discoveryFinished();
    if (!self)
        return;
    // closeEvent refuses every close before this point, so discoveryFinished has always gone out
    // first.
    m_closable = true;
    close();
}

void TfmAutoDiscovering::closeEvent(QCloseEvent* event)
{
    if (!m_closable) {
        event->ignore(); // no way out while searching
        return;
    }
    m_search.reset(); // its ports stop and go first
    QWidget::closeEvent(event);
    // The window still exists here; WA_DeleteOnClose frees it after the event.
    emit closed();
}
