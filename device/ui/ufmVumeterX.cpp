/*
 * Adds the second channel to the shared vu-meter window and gives all eight meters to one
 * controller. The base constructor has already built the title, channel 1 and the hidden picture
 * that the controller draws from.
 */
#include "device/ui/ufmVumeterX.h"

#include "device/ui/uVumeterLayout.h"

#include <QFrame>
#include <QLabel>

TfmVumeterX::TfmVumeterX(QWidget* Owner, bool ShowPrgCrd, corvane::VumeterDevice Device_)
    : TfmVumeterXBase(Owner, 247, ShowPrgCrd, QStringLiteral("lCH1"), std::move(Device_))
{
    lCH1 = Ch1Label;
    LCH2 = corvane::MakeVumeterLabel(this, QStringLiteral("LCH2"), QStringLiteral("CH2"), 125, 40,
                                     corvane::kVumeterGroupWidth, 14);
    PanelCH2 = new QFrame(this);
    PanelCH2->setObjectName(QStringLiteral("PanelCH2"));
    PanelCH2->setFrameShape(QFrame::StyledPanel);
    PanelCH2->setGeometry(125, kGroupTop, corvane::kVumeterGroupWidth, corvane::kVumeterGroupHeight);
    const auto ch2 = corvane::BuildVumeterGroup(PanelCH2, 5);
    Panel5 = ch2[0];
    Panel6 = ch2[1];
    Panel7 = ch2[2];
    Panel8 = ch2[3];
    if (ShowPrgCrd)
        LCH2->setText(QStringLiteral("CRD"));

    // Device_ was moved into the base, so the member Device is used from here on.
    Control = std::make_unique<TVumeterControlBrisalTalum>(Panel1, Panel2, Panel3, Panel4, Panel5, Panel6,
                                                           Panel7, Panel8, Image1->pixmap().toImage(), Device);
    // Comes last because it shifts the child controls that exist at this moment.
    FitTitle();
}

TfmVumeterX::~TfmVumeterX()
{
    FreeControl(); // the device stops sending also when the window goes without closing
}
