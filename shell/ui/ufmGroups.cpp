/*
 * Lets the user create, rename and delete groups of codecs and move devices into and out of the
 * current one. The data lives in the queries of FGroups, and the three grids are views on them
 * through a proxy that changes the headers alone. A new row in the groups grid sets
 * qryGroups.Current, and GroupChanged then opens that group's members. Edits go through FGroups,
 * after which the lists and buttons are brought up to date; exceptions from the edits are shown as
 * messages.
 */
#include "shell/ui/ufmGroups.h"
#include "ui_ufmGroups.h"

#include "device/ui/uMessageService.h"
#include "shell/ufmListItemsMain.h"
#include "storage/udmGroups.h"

#include <QCloseEvent>
#include <QFrame>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <exception>

using namespace corvane;

namespace {

// Shows a query's columns under the captions of the editor.
class CaptionsProxy : public QIdentityProxyModel {
public:
    CaptionsProxy(QStringList Captions, QObject* Parent)
        : QIdentityProxyModel(Parent)
        , m_captions(std::move(Captions))
    {
    }
    // A section beyond the captions gets an empty string from QStringList::value; row headers and
    // other roles keep the base class's answer.
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole)
            return m_captions.value(Section);
        return QIdentityProxyModel::headerData(Section, Orientation, Role);
    }

private:
    QStringList m_captions;
};

// A grid of the editor shows its query under the editor's captions.
void showQuery(QTableView* View, GroupsQuery& Query, const QStringList& Captions)
{
    // The view is the proxy's parent and so deletes it; setModel takes no ownership.
    auto* captions = new CaptionsProxy(Captions, View);
    captions->setSourceModel(&Query);
    View->setModel(captions);
}

// The proxy keeps the row order, so these numbers are also rows of the query. They are sorted
// because a selection comes in no fixed order.
std::vector<int> selectedRows(QTableView* View)
{
    std::vector<int> rows;
    for (const QModelIndex& index : View->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

TfmGroups::TfmGroups(const TdmADOConnection& Connection, QWidget* Parent)
    : QDialog(Parent)
    , ui(std::make_unique<Ui::TfmGroups>())
    , FGroups(std::make_unique<TdmGroups>(Connection))
{
    ui->setupUi(this);
    dmGroups = FGroups.get();
    GridGroups = ui->GridGroups;
    GridMembers = ui->GridMembers;
    GridCandidates = ui->GridCandidates;
    lbGroup = ui->lbGroup;
    sbAdd = ui->sbAdd;
    sbModify = ui->sbModify;
    sbDelete = ui->sbDelete;
    paEdit = ui->paEdit;
    eName = ui->eName;
    sbAcceptPrg = ui->sbAcceptPrg;
    sbCancelPrg = ui->sbCancelPrg;
    BtDown = ui->BtDown;
    btUp = ui->btUp;
    BClose = ui->BClose;
    // Columns 0 and 2 are hidden below, so the name in column 1 is what the user sees.
    showQuery(GridGroups, FGroups->qryGroups, {QStringLiteral("IDGROUP"), QStringLiteral("Name"), QString()});
    GridGroups->hideColumn(0);
    GridGroups->hideColumn(2);
    // btUpClick reads columns 0 and 3 by number and BtDownClick reads column 3, so the captions
    // and those reads must keep the same column order.
    const QStringList captions = {QString(), QStringLiteral("Corvane Name"), QStringLiteral("IP"), QStringLiteral("MAC")};
    showQuery(GridMembers, FGroups->qryCorvaneGroup, captions);
    GridMembers->hideColumn(0);
    showQuery(GridCandidates, FGroups->qryCorvaneList, captions);
    GridCandidates->hideColumn(0);

    connect(sbAdd, &QPushButton::clicked, this, &TfmGroups::sbAddClick);
    connect(sbModify, &QPushButton::clicked, this, &TfmGroups::sbModifyClick);
    connect(sbDelete, &QPushButton::clicked, this, &TfmGroups::sbDeleteClick);
    connect(sbAcceptPrg, &QPushButton::clicked, this, &TfmGroups::sbAcceptPrgClick);
    connect(sbCancelPrg, &QPushButton::clicked, this, &TfmGroups::sbCancelPrgClick);
    connect(btUp, &QPushButton::clicked, this, &TfmGroups::btUpClick);
    connect(BtDown, &QPushButton::clicked, this, &TfmGroups::BtDownClick);
    connect(BClose, &QPushButton::clicked, this, &QDialog::accept);
    // setModel gives the view a new selection model, so this must come after showQuery.
    connect(GridGroups->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
                // showCurrentGroup selects a row that is already Current; the comparison keeps the
                // members from being opened twice for it.
                if (index.isValid() && index.row() != FGroups->qryGroups.Current) {
                    FGroups->qryGroups.Current = index.row();
                    GroupChanged();
                }
            });
    for (QTableView* view : {GridMembers, GridCandidates})
        connect(view->model(), &QAbstractItemModel::modelReset, this, &TfmGroups::UpdateMoveButtons);

    // If FillMissingMacNames throws, OpenQueries is not reached; the message is shown and the
    // dialog is still built.
    try {
        FGroups->FillMissingMacNames();
        FGroups->OpenQueries();
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    showCurrentGroup();
}

TfmGroups::~TfmGroups()
{
    FGroups->CloseQueries();
    // Another editor may have set dmGroups to its own module by now; that pointer must stay.
    if (dmGroups == FGroups.get())
        dmGroups = nullptr;
}

// An empty value converts to 0, the number that openEdit and sbAcceptPrgClick use for a new group.
int TfmGroups::currentGroup() const
{
    return FGroups->qryGroups.CurrentValue(QStringLiteral("IDGROUP")).toInt();
}

QString TfmGroups::currentGroupName() const
{
    return FGroups->qryGroups.CurrentValue(QStringLiteral("DESCRIPTION")).toString();
}

void TfmGroups::showCurrentGroup()
{
    // A negative row means there is nothing to select. GroupChanged is called directly because the
    // selection handler stays silent for a row that is already Current.
    const int current = FGroups->qryGroups.Current;
    if (current >= 0)
        GridGroups->setCurrentIndex(GridGroups->model()->index(current, 1));
    GroupChanged();
}

void TfmGroups::GroupChanged()
{
    const bool groups = !FGroups->qryGroups.IsEmpty();
    sbModify->setEnabled(groups);
    sbDelete->setEnabled(sbModify->isEnabled());
    try {
        if (groups) {
            lbGroup->setText(QStringLiteral("Corvane codecs in group: %1").arg(currentGroupName()));
            FGroups->OpenMembers(currentGroup());
        } else {
            lbGroup->setText(QStringLiteral("Corvane codecs in group: %1").arg(QStringLiteral("None")));
            // With no groups the members query is opened for id 0, so it does not stay on a group
            // that was deleted.
            FGroups->OpenMembers(0);
        }
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    UpdateMoveButtons();
}

// Depends on the row counts, not on the selection, which the click handlers check.
void TfmGroups::UpdateMoveButtons()
{
    btUp->setEnabled(FGroups->qryCorvaneList.Count() > 0 && !FGroups->qryGroups.IsEmpty());
    BtDown->setEnabled(FGroups->qryCorvaneGroup.Count() > 0);
}

void TfmGroups::openEdit(const QString& Name, int IdGroup)
{
    FEditingGroup = IdGroup;
    eName->setText(Name);
    paEdit->show();
    // Keeps the current group from being switched in the grid while a name is being edited;
    // closeEdit enables it again.
    GridGroups->setEnabled(false);
    eName->setFocus();
}

void TfmGroups::closeEdit()
{
    paEdit->hide();
    GridGroups->setEnabled(true);
}

void TfmGroups::sbAddClick() { openEdit(QString(), 0); }

void TfmGroups::sbModifyClick()
{
    if (!FGroups->qryGroups.IsEmpty())
        openEdit(currentGroupName(), currentGroup());
}

void TfmGroups::sbAcceptPrgClick()
{
    try {
        FGroups->SaveGroup(eName->text(), FEditingGroup);
        // This relies on the query holding the new row after SaveGroup: with four groups now,
        // Current becomes 3.
        if (FEditingGroup == 0) // a new group is the last one
            FGroups->qryGroups.Current = FGroups->qryGroups.Count() - 1;
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    // Reached after a failed save as well, so the panel closes and the grid is enabled in both
    // cases.
    closeEdit();
    showCurrentGroup();
}

void TfmGroups::sbCancelPrgClick() { closeEdit(); }

void TfmGroups::sbDeleteClick()
{
    if (FGroups->qryGroups.IsEmpty())
        return;
    if (!MessageService::AskOkCancel(this, QStringLiteral("Do you want to delete %1 Group?").arg(currentGroupName())))
        return;
    try {
        FGroups->DeleteGroup(currentGroup());
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    showCurrentGroup();
}

void TfmGroups::btUpClick()
{
    const std::vector<int> rows = selectedRows(GridCandidates);
    if (rows.empty() || FGroups->qryGroups.IsEmpty())
        return;
    if (!MessageService::AskOkCancel(this, QStringLiteral("Do you want to add %1 Corvane(s)?").arg(rows.size())))
        return;
    const int group = currentGroup();
    try {
        GroupsQuery& candidates = FGroups->qryCorvaneList;
        std::vector<std::pair<int, QString>> chosen;
        // Ids and devices are copied out before the first AddMember, since row numbers lose their
        // meaning once the query changes.
        for (int row : rows)
            chosen.emplace_back(candidates.Value(row, 0).toInt(), candidates.Value(row, 3).toString());
        for (const auto& [id, device] : chosen)
            FGroups->AddMember(group, id, device);
        // A move affects both lists, so both are read again.
        FGroups->RefreshQuery(FGroups->qryCorvaneGroup, true);
        FGroups->RefreshQuery(FGroups->qryCorvaneList, true);
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    UpdateMoveButtons();
}

void TfmGroups::BtDownClick()
{
    const std::vector<int> rows = selectedRows(GridMembers);
    if (rows.empty())
        return;
    // The name goes in last, so a "%1" inside it is not taken for a place marker.
    if (!MessageService::AskOkCancel(this, QStringLiteral("Do you want to delete %1 Corvane(s) from %2 Group?")
                                               .arg(rows.size())
                                               .arg(currentGroupName())))
        return;
    const int group = currentGroup();
    try {
        QStringList devices;
        for (int row : rows)
            devices << FGroups->qryCorvaneGroup.Value(row, 3).toString();
        for (const QString& device : devices)
            FGroups->RemoveMember(group, device);
        FGroups->RefreshQuery(FGroups->qryCorvaneGroup, true);
        FGroups->RefreshQuery(FGroups->qryCorvaneList, true);
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    UpdateMoveButtons();
}

void TfmGroups::done(int Result)
{
    // The equipment list's group selector follows what was changed here.
    if (!FClosed && fmListItemsMain) {
        // Set first, so that a second done() does not load the groups again.
        FClosed = true;
        fmListItemsMain->LoadGroups();
    }
    QDialog::done(Result);
}
