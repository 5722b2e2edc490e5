#include "shell/ui/ufmGroups.h"
#include "shell/ui/uFormBuild.h"

#include "device/ui/uMessageService.h"
#include "shell/ufmListItemsMain.h"
#include "storage/udmGroups.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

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
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole)
            return m_captions.value(Section);
        return QIdentityProxyModel::headerData(Section, Orientation, Role);
    }

private:
    QStringList m_captions;
};

QTableView* grid(GroupsQuery& Query, const QStringList& Captions, const QString& Name, QWidget* Parent, bool Multi)
{
    auto* view = new QTableView(Parent);
    view->setObjectName(Name);
    view->setModel(new CaptionsProxy(Captions, view));
    static_cast<QIdentityProxyModel*>(view->model())->setSourceModel(&Query);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(Multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

using corvane::formbuild::button;

using corvane::formbuild::plainLabel;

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
    , FGroups(std::make_unique<TdmGroups>(Connection))
{
    setObjectName(QStringLiteral("fmGroups"));
    setWindowTitle(QStringLiteral("Corvane Groups"));
    setModal(true);
    dmGroups = FGroups.get();

    auto* layout = new QGridLayout(this);
    // Left half: the groups.
    auto* left = new QVBoxLayout;
    left->addWidget(plainLabel(QStringLiteral("Groups"), this));
    GridGroups = grid(FGroups->qryGroups, {QStringLiteral("IDGROUP"), QStringLiteral("Name"), QString()},
                      QStringLiteral("GridGroups"), this, false);
    GridGroups->hideColumn(0);
    GridGroups->hideColumn(2);
    left->addWidget(GridGroups);
    auto* groupButtons = new QHBoxLayout;
    sbAdd = button(QStringLiteral("sbAdd"), QStringLiteral("Add"), this);
    sbModify = button(QStringLiteral("sbModify"), QStringLiteral("Modify"), this);
    sbDelete = button(QStringLiteral("sbDelete"), QStringLiteral("Delete"), this);
    for (QPushButton* b : {sbAdd, sbModify, sbDelete})
        groupButtons->addWidget(b);
    left->addLayout(groupButtons);
    paEdit = new QFrame(this);
    paEdit->setObjectName(QStringLiteral("paEdit"));
    auto* editLayout = new QHBoxLayout(paEdit);
    editLayout->addWidget(plainLabel(QStringLiteral("Group Name"), paEdit));
    eName = new QLineEdit(paEdit);
    eName->setObjectName(QStringLiteral("eName"));
    eName->setMaxLength(10);
    sbAcceptPrg = button(QStringLiteral("sbAcceptPrg"), QStringLiteral("OK"), paEdit);
    sbCancelPrg = button(QStringLiteral("sbCancelPrg"), QStringLiteral("Cancel"), paEdit);
    editLayout->addWidget(eName);
    editLayout->addWidget(sbAcceptPrg);
    editLayout->addWidget(sbCancelPrg);
    paEdit->hide();
    left->addWidget(paEdit);
    layout->addLayout(left, 0, 0);

    // Right half: members, the move buttons, candidates.
    auto* right = new QVBoxLayout;
    lbGroup = plainLabel(QString(), this, QStringLiteral("lbGroup"));
    right->addWidget(lbGroup);
    const QStringList captions = {QString(), QStringLiteral("Corvane Name"), QStringLiteral("IP"), QStringLiteral("MAC")};
    GridMembers = grid(FGroups->qryCorvaneGroup, captions, QStringLiteral("GridMembers"), this, true);
    GridMembers->hideColumn(0);
    right->addWidget(GridMembers);
    auto* moves = new QHBoxLayout;
    BtDown = button(QStringLiteral("BtDown"), QStringLiteral("\u25BC"), this);
    BtDown->setToolTip(QStringLiteral("Remove from the group"));
    btUp = button(QStringLiteral("btUp"), QStringLiteral("\u25B2"), this);
    btUp->setToolTip(QStringLiteral("Add to the group"));
    moves->addStretch();
    moves->addWidget(BtDown);
    moves->addWidget(btUp);
    moves->addStretch();
    right->addLayout(moves);
    right->addWidget(plainLabel(QStringLiteral("Corvane codecs"), this));
    GridCandidates = grid(FGroups->qryCorvaneList, captions, QStringLiteral("GridCandidates"), this, true);
    GridCandidates->hideColumn(0);
    right->addWidget(GridCandidates);
    layout->addLayout(right, 0, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    BClose = button(QStringLiteral("BClose"), QStringLiteral("Close"), this);
    bottom->addWidget(BClose);
    layout->addLayout(bottom, 1, 0, 1, 2);
    resize(820, 460);

    connect(sbAdd, &QPushButton::clicked, this, &TfmGroups::sbAddClick);
    connect(sbModify, &QPushButton::clicked, this, &TfmGroups::sbModifyClick);
    connect(sbDelete, &QPushButton::clicked, this, &TfmGroups::sbDeleteClick);
    connect(sbAcceptPrg, &QPushButton::clicked, this, &TfmGroups::sbAcceptPrgClick);
    connect(sbCancelPrg, &QPushButton::clicked, this, &TfmGroups::sbCancelPrgClick);
    connect(btUp, &QPushButton::clicked, this, &TfmGroups::btUpClick);
    connect(BtDown, &QPushButton::clicked, this, &TfmGroups::BtDownClick);
    connect(BClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(GridGroups->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid() && index.row() != FGroups->qryGroups.Current) {
                    FGroups->qryGroups.Current = index.row();
                    GroupChanged();
                }
            });
    for (QTableView* view : {GridMembers, GridCandidates})
        connect(view->model(), &QAbstractItemModel::modelReset, this, &TfmGroups::UpdateMoveButtons);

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
    if (dmGroups == FGroups.get())
        dmGroups = nullptr;
}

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
            FGroups->OpenMembers(0);
        }
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    UpdateMoveButtons();
}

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
        if (FEditingGroup == 0) // a new group is the last one
            FGroups->qryGroups.Current = FGroups->qryGroups.Count() - 1;
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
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
        for (int row : rows)
            chosen.emplace_back(candidates.Value(row, 0).toInt(), candidates.Value(row, 3).toString());
        for (const auto& [id, device] : chosen)
            FGroups->AddMember(group, id, device);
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
        FClosed = true;
        fmListItemsMain->LoadGroups();
    }
    QDialog::done(Result);
}
