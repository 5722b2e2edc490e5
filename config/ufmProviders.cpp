/*
 * Shows a device's provider book as a table and lets the user add, edit and free entries.
 * Refresh() rebuilds the rows from the model, and the table model just holds the result. Adding
 * and editing go through one editor window tracked by FEditor, whose end brings the list up to
 * date; deleting is done here after a question. Providers are passed on by object name rather than
 * by row, since a refresh replaces the rows.
 */
#include "config/ufmProviders.h"

#include "ui_ufmProviders.h"

#include "protocol/ui/uViewFit.h"

#include "config/ufmProvidersAdd.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QHeaderView>

namespace corvane::aoip {

// The reset makes attached views drop their selection, and pointers handed out by Row() no longer
// hold afterwards.
void TProviderListModel::SetRows(std::vector<TProviderRow> Rows)
{
    beginResetModel();
    m_rows = std::move(Rows);
    endResetModel();
}

// Null for an index outside the rows, such as the -1 of an invalid QModelIndex. The pointer is
// good until the next SetRows().
const TProviderRow* TProviderListModel::Row(int Index) const
{
    return Index >= 0 && Index < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<size_t>(Index)] : nullptr;
}

int TProviderListModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TProviderListModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : 8;
}

// Column 0 is the picture column and gives no text, so the cells are shifted by one: column 3,
// Port, shows Cells[2].
QVariant TProviderListModel::data(const QModelIndex& Index, int Role) const
{
    const TProviderRow* row = Row(Index.row());
    if (!row || Role != Qt::DisplayRole || Index.column() < 1 || Index.column() > row->Cells.size())
        return {};
    return row->Cells.at(Index.column() - 1);
}

QVariant TProviderListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    static const QStringList captions{QString(),
                                      QStringLiteral("Description"),
                                      QStringLiteral("Host"),
                                      QStringLiteral("Port"),
                                      QStringLiteral("domain"),
                                      QStringLiteral("register"),
                                      QStringLiteral("expires"),
                                      QStringLiteral("sip interface")};
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= captions.size())
        return {};
    return captions.at(Section);
}

} // namespace corvane::aoip

using namespace corvane::aoip;

TfmProviders::TfmProviders(QWidget* Owner, int Channel, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device, Channel)
    , ui(std::make_unique<Ui::TfmProviders>())
{
    ui->setupUi(this);
    ui->ListViewProviders->setModel(&m_rows);
    ui->ListViewProviders->setColumnWidth(0, 24);
    ui->PageControl1->setTabText(0, QStringLiteral("Provider list from: ") + DeviceDescription());
    connect(ui->BNewProvider, &QPushButton::clicked, this, &TfmProviders::BNewProviderClick);
    connect(ui->BEditProvider, &QPushButton::clicked, this, &TfmProviders::BEditProviderClick);
    connect(ui->BDeleteContact, &QPushButton::clicked, this, &TfmProviders::BDeleteContactClick);
    connect(ui->BClose1, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->ListViewProviders, &QAbstractItemView::doubleClicked, this, &TfmProviders::BEditProviderClick);
    Refresh();
}

TfmProviders::~TfmProviders() = default;

void TfmProviders::Refresh()
{
    if (!Device())
        return;
    const TCorvaneInformation& info = Device()->Info();
    const TDeviceAOIPLine& line = LineOf(info, ChannelIndex());
    ui->LSelected->setText(QStringLiteral("Selected provider on ") + line.DisplayName(Device()->Model())
                           + QStringLiteral(" : ") + ProviderNameOf(info.Books.Providers, line.Config.provider));
    m_rows.SetRows(ProviderRows(info.Books.Providers));
    // Column 7 holds the SIP interface, which is shown just for models with two Ethernet modules.
    // The fit comes last, when the texts and the visible columns are settled.
    ui->ListViewProviders->setColumnHidden(7, !HasTwoEthernetModules(Device()->Model()));
    corvane::FitColumnsToTexts(ui->ListViewProviders);
}

const TProviderRow* TfmProviders::SelectedRow() const
{
    const QModelIndexList selected = ui->ListViewProviders->selectionModel()->selectedRows();
    return selected.isEmpty() ? nullptr : m_rows.Row(selected.first().row());
}

void TfmProviders::OpenEditor(const QString& ObjectName, int Mode)
{
    corvane::OpenOnce<QDialog>(
        FEditor, this, {ui->BNewProvider, ui->BEditProvider},
        [this, ObjectName, Mode]() -> QDialog* {
            return Device() ? new TfmProvidersAdd(this, ObjectName, Mode, Device()) : nullptr;
        },
        corvane::TOpenMode::Show, [this] {
            // Closing() shuts the editor too; the list is then on its way out and must not be
            // refreshed or raised.
            if (IsClosing())
                return;
            Refresh();
            raise();
            activateWindow();
        });
}

void TfmProviders::BNewProviderClick()
{
    if (!Device() || FEditor)
        return;
    // Checked before the editor opens, to spare the user a form that cannot be stored;
    // ApplyProvider() checks again, as the slots may fill up meanwhile.
    if (Device()->Info().Books.Providers.EmptyCount() < 1) {
        Tell(QStringLiteral("Max. providers number reached."));
        return;
    }
    OpenEditor(QString(), TfmProvidersAdd::modeNew);
}

void TfmProviders::BEditProviderClick()
{
    if (!Device() || FEditor)
        return;
    const TProviderRow* row = SelectedRow();
    if (!row) {
        Tell(QStringLiteral("Select a provider"));
        return;
    }
    OpenEditor(row->ObjectName, TfmProvidersAdd::modeEdit);
}

void TfmProviders::BDeleteContactClick()
{
    if (!Device())
        return;
    const TProviderRow* row = SelectedRow();
    if (!row) {
        Tell(QStringLiteral("Select a provider"));
        return;
    }
    // Copied, because row points into the table model and a refresh while the question is open
    // would leave it dangling.
    const QString objectName = row->ObjectName;
    const TCorvaneInformation& info = Device()->Info();
    // Both AoIP lines are checked, not just the one this dialog was opened for, since they name
    // their providers from the same book.
    for (int ch = 0; ch < 2; ++ch) {
        const TDeviceAOIPLine& line = LineOf(info, ch);
        if (line.Config.provider == objectName) {
            Ask(QStringLiteral("Provider used by %1. Operation not allowed.").arg(line.DisplayName(Device()->Model())),
                corvane::MessageService::TButtons::Ok, {}, corvane::MessageService::TIcon::Warning);
            return;
        }
    }
    Ask(QStringLiteral("Delete provider : %1 ?").arg(ProviderNameOf(info.Books.Providers, objectName)),
        corvane::MessageService::TButtons::OkCancel, [this, objectName](bool Ok) {
            if (!Ok)
                return;
            // Looked up afresh by name: the book may have changed while the question was open, and
            // a provider that is gone needs no deleting.
            TProvider* provider = Device()->EditInfo().Books.Providers.FindByName(objectName);
            if (!provider)
                return;
            // Reset first, then send: the device learns of the freed slot by receiving its values
            // after the reset.
            provider->Reset();
            Device()->SendProviderUpdate(*provider);
            Refresh();
        });
}

// Takes an open editor down with the list, which is its owner.
void TfmProviders::Closing()
{
    if (FEditor)
        FEditor->close();
}
