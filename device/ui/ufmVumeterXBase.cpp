/*
 * Builds and closes the frame that the vu-meter windows share. The shorter constructor makes a
 * fixed-size tool window at the mouse; the longer one delegates to it and adds title and first
 * channel. A subclass then creates its controller and calls FitTitle(). Closing frees that
 * controller through the virtual FreeControl() before Qt deletes the window.
 */
#include "device/ui/ufmVumeterXBase.h"

#include "device/ui/uVumeter.h"
#include "device/ui/uVumeterLayout.h"
#include "protocol/uGuarded.h"
#include "protocol/ui/uMousePos.h"
#include "protocol/ui/uViewFit.h"
#include "protocol/ui/uWindowKit.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>

#include <algorithm>

TfmVumeterXBase::TfmVumeterXBase(QWidget* Owner, const QSize& ClientSize, corvane::VumeterDevice Device_)
    : QWidget(Owner)
    , Device(std::move(Device_))
{
    int x = 0;
    int y = 0;
    GetMousePos(x, y);

    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // The window must be created with new and not be kept by a plain pointer past its closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("controlCORVANE"));
    setFixedSize(ClientSize);
    corvane::CloseOnEscape(this);
    corvane::PlaceOnScreenAt(this, QPoint(x, y), QPoint(x, y));
}

TfmVumeterXBase::TfmVumeterXBase(QWidget* Owner, int ClientWidth, bool ShowPrgCrd, const QString& Ch1LabelName,
                                 corvane::VumeterDevice Device_)
    : TfmVumeterXBase(Owner, QSize(ClientWidth, 203), std::move(Device_))
{

    // Never seen: the label only carries the LED picture, made for this screen's pixel ratio, to
    // the subclass, which hands it to its controller.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(corvane::VumeterLedPicture(corvane::ScreenRatio(this))));
    Image1->setGeometry(0, 0, 12, 87);
    Image1->hide();

    Panel9 = new QFrame(this);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->setFrameShape(QFrame::StyledPanel);
    Panel9->setGeometry(0, 0, ClientWidth, 36);
    LCorvane = new QLabel(Panel9);
    LCorvane->setObjectName(QStringLiteral("LCorvane"));
    LCorvane->setTextFormat(Qt::PlainText); // the device's description
    LCorvane->setGeometry(6, 3, ClientWidth - 12, 16);
    QFont bold = LCorvane->font();
    bold.setBold(true);
    LCorvane->setFont(bold);
    LIP = new QLabel(Panel9);
    LIP->setObjectName(QStringLiteral("LIP"));
    LIP->setTextFormat(Qt::PlainText);
    LIP->setGeometry(6, 19, ClientWidth - 12, 14);

    Ch1Label = corvane::MakeVumeterLabel(this, Ch1LabelName, QStringLiteral("CH1"), 4, 40,
                                         corvane::kVumeterGroupWidth, 14);
    PanelCH1 = new QFrame(this);
    PanelCH1->setObjectName(QStringLiteral("PanelCH1"));
    PanelCH1->setFrameShape(QFrame::StyledPanel);
    PanelCH1->setGeometry(4, kGroupTop, corvane::kVumeterGroupWidth, corvane::kVumeterGroupHeight);
    const auto ch1 = corvane::BuildVumeterGroup(PanelCH1, 1);
    Panel1 = ch1[0];
    Panel2 = ch1[1];
    Panel3 = ch1[2];
    Panel4 = ch1[3];

    if (ShowPrgCrd)
        Ch1Label->setText(QStringLiteral("PRG"));
    LCorvane->setText(Device.GetDescription());
    LIP->setText(Device.GetHost());
}

// Widens on both sides by moving the controls half the growth. With a 300 pixel description in a
// 247 pixel window, needed is 312 and shift is (312 - 247) / 2 = 32. At needed 600 the width stops
// at 480 and shift is 116. A short text gives a negative shift and changes nothing; nor does a
// second run, since the width already fits.
void TfmVumeterXBase::FitTitle()
{
    // The labels start 6 pixels from the left of Panel9 and keep 6 on the right.
    constexpr int kMargin = 12;
    constexpr int kWidest = 480;
    const int needed = kMargin
                       + std::max(LCorvane->fontMetrics().horizontalAdvance(LCorvane->text()),
                                  LIP->fontMetrics().horizontalAdvance(LIP->text()));
    const int wide = std::min(needed, kWidest);
    const int shift = (wide - width()) / 2;
    if (shift > 0) {
        // Direct children only: the title labels lie inside Panel9, which stays at the left edge
        // and grows instead.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child != Panel9)
                child->move(child->x() + shift, child->y());
        }
        setFixedWidth(wide);
        Panel9->setFixedWidth(wide);
        LCorvane->setFixedWidth(wide - kMargin);
        LIP->setFixedWidth(wide - kMargin);
    }
    // Past the bound the whole text is one hover away.
    LCorvane->setToolTip(needed > wide ? LCorvane->text() : QString());
}

void TfmVumeterXBase::closeEvent(QCloseEvent* event)
{
    // Accepted before the controller is freed, so the decision to close does not depend on how
    // that goes. The destructor calls FreeControl() again and finds nothing left.
    event->accept();
    corvane::Guarded("closing the vu-meter window", [this] { FreeControl(); });
}
