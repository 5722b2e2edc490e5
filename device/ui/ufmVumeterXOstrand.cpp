#include "device/ui/ufmVumeterXOstrand.h"

#include "device/ui/ufmVumeterX.h"
#include "device/ui/uVumeterLayout.h"
#include "protocol/ui/uMousePos.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>

TfmVumeterXOstrand::TfmVumeterXOstrand(QWidget* Owner, bool ShowPrgCrd, corvane::VumeterDevice Device_)
    : QWidget(Owner)
    , Device(std::move(Device_))
{
    int x = 0;
    int y = 0;
    GetMousePos(x, y);
    constexpr int width = corvane::kVumeterGroupWidth + 8;
    corvane::SetUpVumeterWindow(this, width, Panel9, LCorvane, LIP, Image1);

    lbCH1 = corvane::MakeVumeterLabel(this, QStringLiteral("lbCH1"), QStringLiteral("CH1"), 4, 40,
                                      corvane::kVumeterGroupWidth, 14);
    PanelCH1 = new QFrame(this);
    PanelCH1->setObjectName(QStringLiteral("PanelCH1"));
    PanelCH1->setFrameShape(QFrame::StyledPanel);
    PanelCH1->setGeometry(4, 56, corvane::kVumeterGroupWidth, corvane::kVumeterGroupHeight);
    const auto ch1 = corvane::BuildVumeterGroup(PanelCH1, 1);
    Panel1 = ch1[0];
    Panel2 = ch1[1];
    Panel3 = ch1[2];
    Panel4 = ch1[3];

    if (ShowPrgCrd)
        lbCH1->setText(QStringLiteral("PRG"));
    LCorvane->setText(Device.GetDescription());
    LIP->setText(Device.GetHost());
    move(x, y);
    Control = std::make_unique<TVumeterControlOstrand>(Panel1, Panel2, Panel3, Panel4, Image1->pixmap().toImage(),
                                                       Device);
}

TfmVumeterXOstrand::~TfmVumeterXOstrand()
{
    Control.reset();
}

void TfmVumeterXOstrand::closeEvent(QCloseEvent* event)
{
    event->accept();
    corvane::CloseVumeterWindow(this, [this] { Control.reset(); }, OnVumeterClose);
}
