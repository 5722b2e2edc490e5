/*
 * Offers the audio formats of a call type, or whole profiles in profile mode, and hands the one
 * double-clicked to a callback before closing; the device is not written here. The lists are
 * copies owned by the dialog, so later changes in the model do not reach them. Each row carries
 * its index into such a list, and m_shown points to the format list on display. In profile mode
 * the tree's current item decides which formats are listed, and only the tree reacts to a double
 * click.
 */
#include "config/ufmCodingSelection.h"

#include "ui_ufmCodingSelection.h"

#include "protocol/ui/uViewFit.h"

#include "config/uCodingRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QHeaderView>

namespace {

// Holds an item's index in the list behind it, which may differ from its position on screen.
constexpr int kRowRole = Qt::UserRole + 1;

// The list row of the tree's current item; -1 without one or outside the Count rows.
int CurrentRow(const QTreeWidget* Tree, size_t Count)
{
    const QTreeWidgetItem* item = Tree->currentItem();
    const int index = item ? item->data(0, kRowRole).toInt() : -1;
    return index >= 0 && index < static_cast<int>(Count) ? index : -1;
}

std::unique_ptr<TAudioFormats> CopyOf(const TAudioFormats& f) { return TAudioFormatsList::CreateCopy(f); }

// Appends without clearing, so a target that is filled again must be emptied first, as
// ShowProfileFormats does.
void CopyList(const TAudioFormatsList& from, std::vector<std::unique_ptr<TAudioFormats>>& to)
{
    for (int i = 0; i < from.Count(); ++i)
        to.push_back(CopyOf(*from.GetItem(i)));
}

} // namespace

TfmCodingSelection::TfmCodingSelection(QWidget* Owner, int ChannelIndex, const TInterfaceTypeEquipment& CallType,
                                       TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device, ChannelIndex)
    , ui(std::make_unique<Ui::TfmCodingSelection>())
    , m_callType(CallType)
    , m_profileMode(corvane::IsProfileCallType(CallType.TypeCode))
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    ui->Llable1->setText(ui->Llable1->text() + QStringLiteral(" -")
                         + ChannelCaption(ChannelIndex, Device ? Device->Model() : TCorvaneModel(0)));
    ui->LInfoLabel->setText(corvane::CodingInfoText(CallType.Text, m_profileMode));
    QFont big = ui->LInfoLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    ui->LInfoLabel->setFont(big);

    QHeaderView* header = ui->ListCoding->header();
    // Column 0 is hidden but still holds the format text and the row's index, so the widths are
    // applied from column 1 on.
    ui->ListCoding->setColumnHidden(0, true);
    const int widths[] = {0, 130, 130, 100, 70, 70};
    for (int c = 1; c < 6; ++c)
        header->resizeSection(c, widths[c]);

    ArrangeLayout();
    LoadContent(Device);

    if (m_profileMode) {
        // The connection is made after LoadContent, so the selection set there did not reach this
        // slot; that is why ShowProfileFormats is called once directly below.
        connect(ui->TreeProfiles, &QTreeWidget::currentItemChanged, this, [this] { ShowProfileFormats(); });
        connect(ui->TreeProfiles, &QTreeWidget::itemDoubleClicked, this, [this] { TreeProfilesDblClick(); });
        // The list only shows what the highlighted profile holds; the tree chooses.
        if (ui->TreeProfiles->currentItem())
            ShowProfileFormats();
    } else {
        connect(ui->ListCoding, &QTreeWidget::itemDoubleClicked, this, [this] { ListCodingDblClick(); });
    }
}

TfmCodingSelection::~TfmCodingSelection() = default;

void TfmCodingSelection::showEvent(QShowEvent* event)
{
    corvane::TDeviceDialog::showEvent(event);
    // The question is whether the tree would be seen once the dialog is, so the answer does not
    // depend on the dialog itself being visible already.
    if (ui->TreeProfiles->isVisibleTo(this))
        ui->TreeProfiles->setFocus();
    else
        ui->ListCoding->setFocus();
}

void TfmCodingSelection::ArrangeLayout()
{
    ui->TreeProfiles->setVisible(m_profileMode);
    ui->PanelProfiles->setVisible(m_profileMode);
    resize(m_profileMode ? 789 : 660, height());
}

void TfmCodingSelection::LoadContent(TCorvane* Device)
{
    if (!Device)
        return;
    if (m_profileMode) {
        FillProfilesTree(Device);
        return;
    }
    const TInterfacesItems& interfaces = Device->Info().DeviceLists.Interfaces;
    // Both limits must be set before AddFormatRows runs, since it passes them to the filter.
    m_v35Min = interfaces.V35.Info.min_bitrate;
    m_v35Max = interfaces.V35.Info.max_bitrate;
    if (const TAudioFormatsList* list =
            corvane::InterfaceFormats(interfaces, m_callType.InterfaceKind, m_callType.TypeCode))
        CopyList(*list, m_formats);
    AddFormatRows(m_formats);
}

void TfmCodingSelection::AddFormatRows(const std::vector<std::unique_ptr<TAudioFormats>>& Formats)
{
    ui->ListCoding->clear();
    // Only the address is kept, so the vector must outlive the rows: callers pass a member, never
    // a temporary.
    m_shown = &Formats;
    for (size_t i = 0; i < Formats.size(); ++i) {
        const TAudioFormats& f = *Formats[i];
        if (!corvane::AcceptsFormat(f, m_callType.InterfaceKind, m_callType.TypeCode, m_v35Min, m_v35Max))
            continue;
        const corvane::TCodingRowTexts t = corvane::CodingRowTexts(f);
        auto* row = new QTreeWidgetItem(ui->ListCoding, {t.Format, t.Type, t.Mode, t.SampleRate, t.BitRate,
                                                         t.SampleBits, t.Law});
        // The index in the full list is stored because refused formats leave gaps: with formats 0,
        // 1 and 2 and 1 refused, the second row shown carries 2.
        row->setData(0, kRowRole, static_cast<int>(i));
    }
    corvane::FitColumnsToTexts(ui->ListCoding);
}

void TfmCodingSelection::FillProfilesTree(TCorvane* Device)
{
    const TProfileList& book = Device->Info().Books.Profiles;
    const TProfile* current =
        book.FindByName(Device->Info().DeviceLists.Channels.GetItem(ChannelIndex()).Config.audio_profile);
    for (int i = 0; i < book.Count(); ++i) {
        const TProfile* source = book.GetItem(i);
        auto copy = std::make_unique<TProfile>();
        copy->Name = source->Name;
        copy->Conf.SetName(source->Conf.Name);
        TAudioFormatsList::CopyFormats(source->Conf.Formats, copy->Conf.Formats);
        auto* node = new QTreeWidgetItem(ui->TreeProfiles, {copy->Conf.Name});
        // No profile is skipped and the copies are added in the same order, so the book index is
        // also the index in m_profiles.
        node->setData(0, kRowRole, i);
        m_profiles.push_back(std::move(copy));
    }
    // An empty book leaves the tree without a current item; past this point a first node is sure
    // to exist.
    if (m_profiles.empty())
        return;
    QTreeWidgetItem* chosen = nullptr;
    if (current) {
        for (int i = 0; i < ui->TreeProfiles->topLevelItemCount() && !chosen; ++i) {
            QTreeWidgetItem* node = ui->TreeProfiles->topLevelItem(i);
            // The node is found by its shown name, and the first one wins. Bold marks the profile
            // the channel has stored, while the highlight moves with the user.
            if (node->text(0) == current->Conf.Name) {
                chosen = node;
                QFont bold = node->font(0);
                bold.setBold(true);
                node->setFont(0, bold);
            }
        }
    }
    // Without a stored profile the first one is highlighted but not bold, so the format list still
    // has something to show.
    if (!chosen)
        chosen = ui->TreeProfiles->topLevelItem(0);
    ui->TreeProfiles->setCurrentItem(chosen);
}

void TfmCodingSelection::ShowProfileFormats()
{
    const int index = CurrentRow(ui->TreeProfiles, m_profiles.size());
    if (index < 0)
        return;
    // The old copies are freed while the rows still refer to them by index, so AddFormatRows has
    // to rebuild the rows right after the refill.
    m_profileFormats.clear();
    CopyList(m_profiles[index]->Conf.Formats, m_profileFormats);
    AddFormatRows(m_profileFormats);
}

void TfmCodingSelection::ListCodingDblClick()
{
    const int index = m_shown ? CurrentRow(ui->ListCoding, m_shown->size()) : -1;
    if (index < 0)
        return;
    // The callback runs before the window closes, because it receives a reference to a copy the
    // dialog owns; a receiver that needs the format later must copy it.
    if (OnFormatSelected)
        OnFormatSelected(*(*m_shown)[index], ChannelIndex());
    close();
}

void TfmCodingSelection::TreeProfilesDblClick()
{
    const int index = CurrentRow(ui->TreeProfiles, m_profiles.size());
    if (index < 0)
        return;
    // The whole profile copy is passed under the same rule: the reference lasts only as long as
    // the dialog.
    if (OnProfileSelected)
        OnProfileSelected(*m_profiles[index], ChannelIndex());
    close();
}
