#include "device/ui/ufmVumeterX.h"

#include "device/ui/uVumeterLayout.h"
#include "protocol/ui/uMousePos.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QtDebug>

#include <exception>

namespace corvane {

void SetUpVumeterWindow(QWidget* Window, int ClientWidth, QFrame*& Panel9, QLabel*& LCorvane, QLabel*& LIP,
                        QLabel*& Image1)
{
    Window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    Window->setAttribute(Qt::WA_DeleteOnClose);
    Window->setWindowTitle(QStringLiteral("controlCORVANE"));
    Window->setFixedSize(ClientWidth, 203);

    Image1 = new QLabel(Window);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(VumeterLedPicture()));
    Image1->setGeometry(0, 0, 12, 87);
    Image1->hide();

    Panel9 = new QFrame(Window);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->setFrameShape(QFrame::StyledPanel);
    Panel9->setGeometry(0, 0, ClientWidth, 36);
    LCorvane = new QLabel(Panel9);
    LCorvane->setObjectName(QStringLiteral("LCorvane"));
    LCorvane->setGeometry(6, 3, ClientWidth - 12, 16);
    QFont bold = LCorvane->font();
    bold.setBold(true);
    LCorvane->setFont(bold);
    LIP = new QLabel(Panel9);
    LIP->setObjectName(QStringLiteral("LIP"));
    LIP->setGeometry(6, 19, ClientWidth - 12, 14);
}

void CloseVumeterWindow(QWidget* Window, const std::function<void()>& FreeControl,
                        const std::function<void(QObject*)>& OnVumeterClose)
{
    try {
        FreeControl();
        if (OnVumeterClose)
            OnVumeterClose(Window);
    } catch (const std::exception& e) {
        qWarning() << "Closing the vu-meter window failed:" << e.what();
    } catch (...) {
        qWarning() << "Closing the vu-meter window failed";
    }
}

} // namespace corvane

namespace {
constexpr int kGroupTop = 56;
}

TfmVumeterX::TfmVumeterX(QWidget* Owner, bool ShowPrgCrd, corvane::VumeterDevice Device_)
    : QWidget(Owner)
    , Device(std::move(Device_))
{
    int x = 0;
    int y = 0;
    GetMousePos(x, y);
    corvane::SetUpVumeterWindow(this, 247, Panel9, LCorvane, LIP, Image1);

    lCH1 = corvane::MakeVumeterLabel(this, QStringLiteral("lCH1"), QStringLiteral("CH1"), 4, 40,
                                     corvane::kVumeterGroupWidth, 14);
    LCH2 = corvane::MakeVumeterLabel(this, QStringLiteral("LCH2"), QStringLiteral("CH2"), 125, 40,
                                     corvane::kVumeterGroupWidth, 14);
    PanelCH1 = new QFrame(this);
    PanelCH1->setObjectName(QStringLiteral("PanelCH1"));
    PanelCH1->setFrameShape(QFrame::StyledPanel);
    PanelCH1->setGeometry(4, kGroupTop, corvane::kVumeterGroupWidth, corvane::kVumeterGroupHeight);
    PanelCH2 = new QFrame(this);
    PanelCH2->setObjectName(QStringLiteral("PanelCH2"));
    PanelCH2->setFrameShape(QFrame::StyledPanel);
    PanelCH2->setGeometry(125, kGroupTop, corvane::kVumeterGroupWidth, corvane::kVumeterGroupHeight);
    const auto ch1 = corvane::BuildVumeterGroup(PanelCH1, 1);
    const auto ch2 = corvane::BuildVumeterGroup(PanelCH2, 5);
    Panel1 = ch1[0];
    Panel2 = ch1[1];
    Panel3 = ch1[2];
    Panel4 = ch1[3];
    Panel5 = ch2[0];
    Panel6 = ch2[1];
    Panel7 = ch2[2];
    Panel8 = ch2[3];

    if (ShowPrgCrd) {
        lCH1->setText(QStringLiteral("PRG"));
        LCH2->setText(QStringLiteral("CRD"));
    }
    LCorvane->setText(Device.GetDescription());
    LIP->setText(Device.GetHost());
    move(x, y);
    Control = std::make_unique<TVumeterControlBrisalTalum>(Panel1, Panel2, Panel3, Panel4, Panel5, Panel6,
                                                           Panel7, Panel8, Image1->pixmap().toImage(), Device);
}

TfmVumeterX::~TfmVumeterX()
{
    Control.reset(); // the device stops sending also when the window goes without closing
}

void TfmVumeterX::closeEvent(QCloseEvent* event)
{
    event->accept();
    corvane::CloseVumeterWindow(this, [this] { Control.reset(); }, OnVumeterClose);
}
