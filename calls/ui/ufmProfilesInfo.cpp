/*
 * Shows how full a device is: a header for its profiles and below it one frame per profile for its
 * codings. Rebuild replaces the header and the frames, and serves both the constructor and the
 * profiles manager when its selection changes. A frame copies the name and the coding count, so
 * the profile list need not outlive the call.
 */
#include "calls/ui/ufmProfilesInfo.h"

#include "protocol/ui/uWindowKit.h"
#include "ui_ufmProfilesInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
const QColor kHighlight(203, 214, 250);
}

TfrProfilesOnList::TfrProfilesOnList(QWidget* Parent, const TProfile& Profile)
    : QFrame(Parent)
    , m_count(Profile.Conf.Formats.Count())
{
    setObjectName(QStringLiteral("PanelBody"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("LName"));
    corvane::SetPlainText(name, Profile.Conf.Name);
    auto* row = new QHBoxLayout;
    auto* gauge = new QProgressBar(this);
    gauge->setObjectName(QStringLiteral("Gauge"));
    gauge->setRange(0, kMaxCodings);
    // Capped because QProgressBar ignores a value beyond its range: 23 would leave the gauge
    // unfilled instead of full.
    gauge->setValue(std::min(m_count, kMaxCodings));
    gauge->setTextVisible(false);
    auto* free = new QLabel(FreeText(), this);
    free->setObjectName(QStringLiteral("LFree"));
    row->addWidget(gauge, 1);
    row->addWidget(free);
    layout->addWidget(name);
    layout->addLayout(row);
    // Gives the first white background; the palette colour shows because autoFillBackground is on.
    SetHighlighted(false);
}

QString TfrProfilesOnList::FreeText() const
{
    // With 3 codings this reads "17 free of 20".
    return QString::number(kMaxCodings - m_count) + QStringLiteral(" free of 20");
}

void TfrProfilesOnList::SetHighlighted(bool Value)
{
    m_highlighted = Value;
    QPalette p = palette();
    p.setColor(QPalette::Window, Value ? kHighlight : QColor(Qt::white));
    setPalette(p);
}

void TfrProfilesOnList::PanelBodyClick(Qt::KeyboardModifiers Modifiers)
{
    // The Ctrl toggle does not emit selected; a plain click does, even on a frame already
    // highlighted.
    if (Modifiers & Qt::ControlModifier) {
        SetHighlighted(!m_highlighted);
        return;
    }
    SetHighlighted(true);
    emit selected(this);
}

// An ignored press would pass to the parent, and the release would follow it there.
void TfrProfilesOnList::mousePressEvent(QMouseEvent* Event) { Event->accept(); }

void TfrProfilesOnList::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        PanelBodyClick(Event->modifiers());
}

TfmProfilesInfo::TfmProfilesInfo(QWidget* Owner, int Left, int Top, const QString& TotalText, int Count,
                                 const QString& DeviceName, const TProfileList& Profiles)
    : QDialog(Owner, Qt::Tool | Qt::WindowStaysOnTopHint)
    , ui(std::make_unique<Ui::TfmProfilesInfo>())
{
    ui->setupUi(this);
    Rebuild(TotalText, Count, DeviceName, Profiles);
    // Top alone decides: with -1 the value of Left is not used.
    if (Top == -1)
        corvane::CentreOnOwnerScreen(this, Owner);
    else
        move(Left, Top);
}

TfmProfilesInfo::~TfmProfilesInfo() = default;

void TfmProfilesInfo::Rebuild(const QString& TotalText, int Count, const QString& DeviceName,
                              const TProfileList& Profiles)
{
    ui->LSelected->setText(DeviceName);
    ui->GaugeTotal->setValue(std::clamp(Count, 0, ui->GaugeTotal->maximum()));
    ui->LTotal->setText(TotalText);
    // Deleting a frame also takes it out of the layout, so the new ones can be inserted from index
    // 0. Clearing the list keeps Frame() from returning dead pointers.
    qDeleteAll(m_frames);
    m_frames.clear();
    // One under the other, from the top; the spacer stays last.
    for (int i = 0; i < Profiles.Count(); ++i) {
        auto* frame = new TfrProfilesOnList(ui->PanelProfiles, *Profiles.GetItem(i));
        ui->LayoutProfiles->insertWidget(i, frame);
        m_frames << frame;
    }
}

TfrProfilesOnList* TfmProfilesInfo::Frame(int Index) const { return m_frames.value(Index, nullptr); }
