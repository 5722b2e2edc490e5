#include "panels/ufmCorvaneBrisalVisual.h"

#include "calls/ui/ufmBooksManagementII.h"
#include "config/uGeneralWindows.h"
#include "config/ufmCorvaneConfiguration.h"
#include "config/ufmEthernetConfig.h"
#include "config/ufmMiscelaneousSettings.h"
#include "device/ui/uOpenOnce.h"

#include "ui_ufmCorvaneBrisalVisual.h"

#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/ui/ufmVumeterX.h"
#include "panels/uPanelAreaView.h"
#include "panels/ufmChannelInfo.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "device/ui/uListGridFollow.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmRegEvents.h"
#include "protocol/ui/uWindowKit.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QPalette>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

using namespace corvane;
using corvane::ColourFromBgr;
using corvane::panels::SetPixmapIfChanged;

namespace {
constexpr int kGreen = 32768;        // RGB 0, 128, 0
constexpr int kRed = 255;
constexpr int kBrightGreen = 65408;  // RGB 128, 255, 0
constexpr int kWhite = 16777215;

QPixmap Picture(PanelPicture Which)
{
    return DrawPanelPicture(Which);
}

// Nothing in the panel is laid out, yet Qt asks a frame to lay out again
// for every child shown there or changing size: one posted request each,
// which Qt compares with every event already posted by the whole fleet. A
// layout that is switched off "acts as if it did not exist" but takes those
// requests: it asks only while active, and it is made inactive (invalidated)
// before it joins the frame, so it never asks. The children keep their places.
void NeverAskForLayout(QWidget* Frame)
{
    auto* none = new QHBoxLayout;
    none->setObjectName(QStringLiteral("NoLayout"));
    none->setEnabled(false);
    none->invalidate();
    Frame->setLayout(none);
}

void SetBackground(QWidget* Widget, int Colour)
{
    corvane::panels::SetBackgroundIfChanged(Widget, ColourFromBgr(Colour));
}

void SetTextColour(QLabel* Label, int Colour)
{
    corvane::panels::SetTextColourIfChanged(Label, ColourFromBgr(Colour));
}

} // namespace

TfmCorvaneBrisalVisual::TfmCorvaneBrisalVisual(QWidget* Owner, TdmADOConnection* Connection_, const QString& Host,
                                               int Port, int ViewMode, TdmADOProjects* Projects_, int IdCorvaneDDBB_,
                                               TCorvaneModel DeviceModel)
    : TfmCorvaneBrisalVisual(Owner, Connection_, Host, Port, ViewMode, Projects_, IdCorvaneDDBB_, DeviceModel, TShape{})
{
}

TfmCorvaneBrisalVisual::TfmCorvaneBrisalVisual(QWidget* Owner, TdmADOConnection* Connection_, const QString& Host,
                                               int Port, int ViewMode, TdmADOProjects* Projects_, int IdCorvaneDDBB_,
                                               TCorvaneModel DeviceModel, const TShape& Shape)
    : TfmCorvaneVisual(Owner, Connection_, Host, Port, ViewMode, Projects_, IdCorvaneDDBB_), FShape(Shape)
{
    // 1. The device object and its events.
    SetDevice(CreateCorvaneOfModel(DeviceModel, Connection_, IdCorvaneDDBB_, Port, Host).release());
    BindDeviceEvents();
    if (Device)
        FRow = Device->PanelFields();

    TimerNotifyExample = new QTimer(this);
    TimerNotifyExample->setObjectName(QStringLiteral("TimerNotifyExample"));
    TimerNotifyExample->setInterval(500);
    connect(TimerNotifyExample, &QTimer::timeout, this, &TfmCorvaneBrisalVisual::BlinkTick);
    TimerInComingCallShakeCHx = new QTimer(this);
    TimerInComingCallShakeCHx->setObjectName(QStringLiteral("TimerInComingCallShakeCHx"));
    TimerInComingCallShakeCHx->setInterval(1000);
    connect(TimerInComingCallShakeCHx, &QTimer::timeout, this, &TfmCorvaneBrisalVisual::IncomingTick);

    // 2. The main panel as the form has it; its controls come with the form
    // (EnsureForm): a fleet shows few of its panels, and each control costs
    // its creation, its show and its updates.
    FFormPending = true;
    setObjectName(QLatin1String(FShape.ClassName));
    resize(FShape.Design);
    auto* main = new QFrame(this);
    main->setObjectName(QStringLiteral("PanelMain"));
    QPalette palette;
    palette.setBrush(QPalette::Active, QPalette::Window, QColor(149, 149, 149));
    palette.setBrush(QPalette::Inactive, QPalette::Window, QColor(149, 149, 149));
    palette.setBrush(QPalette::Disabled, QPalette::Window, QColor(149, 149, 149));
    main->setPalette(palette);
    main->setGeometry(QRect(QPoint(0, 0), FShape.Main));
    main->setVisible(false);
    main->setAutoFillBackground(true);
    main->setContextMenuPolicy(Qt::CustomContextMenu);
    // The vu-meter button, the remote mark and the name are shown there later.
    NeverAskForLayout(main);
    MainPanel = main;
    // The blinks rest while the panel is out of sight.
    FRest = new corvane::TUnseenRest(main, this);
    // Seen while its blink rested: the lit text at once, not what it showed before.
    FRest->Seen = [this] {
        if (FRest->Wanted(TimerNotifyExample))
            SetScreenText(NextBlinkText(QString(), FClient));
    };
    const auto need = [this] { EnsureForm(); };
    NameLabel.Expect(need);
    ScreenImage.Expect(need);

    // 3. Status font, cleared lines, colour, main panel, dragging.
    PlaceFromDatabase();

    connect(main, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        EnsureForm();
        PopupMenu()->popup(MainPanel->mapToGlobal(at));
    });
    ConfirmDelete = [](QWidget* Parent, std::function<void()> Ok) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("ControlCorvane"),
                                    QStringLiteral("Are you sure?"), QMessageBox::Ok | QMessageBox::Cancel, Parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        corvane::GiveFocusBackOnClose(box, Parent);
        QObject::connect(box, &QMessageBox::finished, box, [Ok](int result) {
            if (result == QMessageBox::Ok && Ok)
                Ok();
        });
        box->open();
    };
    WebPageOpener = [](const QUrl& Url) { QDesktopServices::openUrl(Url); };

    Logon.DeviceName = [this] { return NameLabel->text(); };
    Logon.OnGiveUp = [this] {
        FRecreateAfterLogon = false;
        if (OnRegisterEvent)
            OnRegisterEvent(IdCorvaneDDBB, corvane::LogonRefusedEventId);
        if (OnDelete)
            OnDelete(IdCorvaneDDBB);
    };
    // Nobody answered: the device stays in the installation, unconnected,
    // until it is connected again (and asked again).
    Logon.OnNoAnswer = [this] {
        if (OnRegisterEvent)
            OnRegisterEvent(IdCorvaneDDBB, corvane::LogonUnansweredEventId);
        DisconnectAndStayDown();
    };
    Logon.OnFinished = [this] {
        if (!FRecreateAfterLogon)
            return;
        FRecreateAfterLogon = false;
        RequestRecreateDevice();
    };

    // 4. Lamps and glyphs of every channel.
    for (int c = 0; c < FShape.Channels; ++c) {
        ShowAudioPresence(c);
        ShowOnAir(c);
        SetCallGlyphs(c, 0, true);
    }

    // 5. Layout by view mode; the list view lays nothing out.
    if (!FShape.Layouts)
        ; // the design layout, whatever the view mode
    else if (ViewMode == 1)
        SmallLayout();
    else if (ViewMode != 3)
        NormalLayout();

    // 6. Idle look, captions, place.
    ShowInitialState(1);
    SetHost(Host);
    main->setCursor(Qt::SizeAllCursor);
    if (FShape.Channels == 2) {
        ShowUris();
    } else {
        FLook.UrisSet = true; // the one URI line starts empty
    }
    FRow.reset();
}

void TfmCorvaneBrisalVisual::EnsureForm()
{
    if (ui)
        return;
    ui = std::make_unique<Ui::TfmCorvaneBrisalVisual>();
    ui->setupUi(this);
    // The form's frame hands its controls to the main panel that exists since
    // the panel's creation, in their order (which is their stacking order).
    QFrame* built = ui->PanelMain;
    if (MainPanel) {
        const QObjectList controls = built->children();
        for (QObject* o : controls) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w)
                continue;
            const bool hidden = w->isHidden();
            w->setParent(MainPanel);
            // Under a main panel already shown a control comes hidden.
            if (!hidden && w->isHidden())
                w->show();
        }
        ui->PanelMain = MainPanel;
        delete built;
    } else {
        // The main panel went with its area: the form keeps its own, unseen.
        MainPanel = built;
        if (FLook.Layout != 0)
            built->resize(Small ? QSize(183, 58) : QSize(439, 161));
        SetBackground(built, FLook.Colour);
    }
    FFormPending = false;

    // Pictures, all drawn by the program.
    ui->ImOnAIRON->setPixmap(Picture(PanelPicture::OnAirOn));
    ui->ImOnAIROFF->setPixmap(Picture(PanelPicture::OnAirOff));
    ui->ImgSyncGreen->setPixmap(Picture(PanelPicture::LampGreen));
    ui->ImgSyncRed->setPixmap(Picture(PanelPicture::LampRed));
    ui->ImgSyncGray->setPixmap(Picture(PanelPicture::LampGray));
    ui->ImgLogoType->setPixmap(Picture(PanelPicture::Logo));
    // The shapes' pen, the screen's black and the idle colours come with the
    // form: set there, before the children exist, they spread to nobody.
    // The buttons sit at fixed places: with a fixed size their polish asks no
    // relayout of the panel (a posted request per button, searched among the
    // posted events of the whole fleet's new widgets).
    for (QPushButton* b : {ui->BGeneral, ui->BCallBook, ui->BEthernetConfig, ui->BMiscellaneous,
                           ui->BNetWorkSettings, ui->BConfig, ui->BVu})
        b->setFixedSize(b->size());
    // So do the lines, lamps and channel buttons that the device's replies
    // change: a new text, picture or icon of a widget that may change size asks
    // the parent to lay out again (one posted request each, searched among all
    // posted events), though nothing here is laid out. LName is resized by the
    // view modes and keeps its free size.
    for (QWidget* w : {static_cast<QWidget*>(ui->LStatusScreen), static_cast<QWidget*>(ui->LStatusCH1),
                       static_cast<QWidget*>(ui->LStatusCH1Plus), static_cast<QWidget*>(ui->LStatusCH2),
                       static_cast<QWidget*>(ui->LStatusCH2Plus), static_cast<QWidget*>(ui->LCaptionCH1),
                       static_cast<QWidget*>(ui->LCaptionCH2), static_cast<QWidget*>(ui->LURI1),
                       static_cast<QWidget*>(ui->LURI2), static_cast<QWidget*>(ui->LIP),
                       static_cast<QWidget*>(ui->LIsRemote), static_cast<QWidget*>(ui->ImgSyncrCh1),
                       static_cast<QWidget*>(ui->ImgSyncrCh2), static_cast<QWidget*>(ui->ImgAudioCH1_RX),
                       static_cast<QWidget*>(ui->ImgAudioCH1_TX), static_cast<QWidget*>(ui->ImgAudioCH2_RX),
                       static_cast<QWidget*>(ui->ImgAudioCH2_TX), static_cast<QWidget*>(ui->BCall1),
                       static_cast<QWidget*>(ui->BCall2), static_cast<QWidget*>(ui->BOnAirCh1),
                       static_cast<QWidget*>(ui->BOnAirCh2)})
        w->setFixedSize(w->size());
    ui->shp3->lower();
    ui->shp4->lower();
    // The channel boxes are first shown when a status arrives.
    NeverAskForLayout(ui->PanelScreen);

    // The shared controls of the base.
    StatusLabel[0] = ui->LStatusCH1;
    DetailLabel[0] = ui->LStatusCH1Plus;
    StatusLabel[1] = ui->LStatusCH2;
    DetailLabel[1] = ui->LStatusCH2Plus;
    LeftPanel[0] = ui->PanelScreenCH1Left;
    LeftPanel[1] = ui->PanelScreenCH2Left;
    LeftCaption[0] = ui->LCaptionCH1;
    LeftCaption[1] = ui->LCaptionCH2;
    BodyPanel[0] = ui->PanelScreenCH1body;
    BodyPanel[1] = ui->PanelScreenCH2Body;
    for (QLabel* l : {ui->LStatusCH1, ui->LStatusCH1Plus, ui->LStatusCH2, ui->LStatusCH2Plus}) {
        QFont f = l->font();
        f.setPointSize(7);
        l->setFont(f);
    }
    ScreenImage = ui->ImageScreen;
    NameLabel = ui->LName;
    PrepareLabels();
    LayStatusLines();

    // User actions.
    connect(ui->BCall1, &QToolButton::clicked, this, [this] { BCallClick(0); });
    connect(ui->BCall2, &QToolButton::clicked, this, [this] { BCallClick(1); });
    connect(ui->BOnAirCh1, &QToolButton::clicked, this, [this] { BOnAirClick(0); });
    connect(ui->BOnAirCh2, &QToolButton::clicked, this, [this] { BOnAirClick(1); });
    connect(ui->BConfig, &QPushButton::clicked, this, &TfmCorvaneBrisalVisual::BConfigClick);
    connect(ui->BGeneral, &QPushButton::clicked, this, &TfmCorvaneBrisalVisual::BGeneralClick);
    connect(ui->BCallBook, &QPushButton::clicked, this, &TfmCorvaneBrisalVisual::BCallBookClick);
    connect(ui->BEthernetConfig, &QPushButton::clicked, this, &TfmCorvaneBrisalVisual::BEthernetConfigClick);
    connect(ui->BMiscellaneous, &QPushButton::clicked, this, &TfmCorvaneBrisalVisual::BMiscellaneousClick);
    connect(ui->BNetWorkSettings, &QPushButton::clicked, this, &TfmCorvaneBrisalVisual::BNetWorkSettingsClick);
    connect(ui->BVu, &QPushButton::clicked, this, &TfmCorvaneBrisalVisual::BVuClick);
    connect(ui->Delete1, &QAction::triggered, this, &TfmCorvaneBrisalVisual::Delete1Click);
    connect(ui->emporalConnect1, &QAction::triggered, this, [this] { Connect(); });
    connect(ui->emporalDisconnect1, &QAction::triggered, this, [this] {
        if (Device)
            Device->Disconnect();
    });
    connect(ui->GetCurrentScree1, &QAction::triggered, this, [this] {
        if (Device)
            Device->RequestScreen();
    });
    // The channel lines open the popup and highlight under the mouse.
    for (QWidget* w : {static_cast<QWidget*>(ui->PanelScreenCH1Left), static_cast<QWidget*>(ui->PanelScreenCH1body),
                       static_cast<QWidget*>(ui->LStatusCH1), static_cast<QWidget*>(ui->LStatusCH1Plus),
                       static_cast<QWidget*>(ui->LCaptionCH1), static_cast<QWidget*>(ui->PanelScreenCH2Left),
                       static_cast<QWidget*>(ui->PanelScreenCH2Body), static_cast<QWidget*>(ui->LStatusCH2),
                       static_cast<QWidget*>(ui->LStatusCH2Plus), static_cast<QWidget*>(ui->LCaptionCH2),
                       static_cast<QWidget*>(ui->LIP)})
        w->installEventFilter(this);

    if (FShape.Channels == 1) {
        // The second channel's controls are not there for a one-channel device.
        StatusLabel[1] = nullptr;
        DetailLabel[1] = nullptr;
        LeftPanel[1] = nullptr;
        LeftCaption[1] = nullptr;
        BodyPanel[1] = nullptr;
        for (QWidget* w : {static_cast<QWidget*>(ui->PanelScreenCH2Left), static_cast<QWidget*>(ui->PanelScreenCH2Body),
                           static_cast<QWidget*>(ui->BCall2), static_cast<QWidget*>(ui->BOnAirCh2),
                           static_cast<QWidget*>(ui->ImgSyncrCh2), static_cast<QWidget*>(ui->ImgAudioCH2_RX),
                           static_cast<QWidget*>(ui->ImgAudioCH2_TX), static_cast<QWidget*>(ui->LURI2),
                           static_cast<QWidget*>(ui->LabelCH2)})
            w->hide();
    }
    ui->PanelCHs->lower();
    ui->shp3->lower();
    ui->shp4->lower();
    AdaptForm();

    ShowLook();
}

void TfmCorvaneBrisalVisual::ShowLook()
{
    // In the order the handlers would have shown it had the form been there.
    for (QFrame* shape : {ui->shp1, ui->shp2, ui->shp3, ui->shp4})
        SetBackground(shape, FLook.Colour);
    for (int c = 0; c < 2; ++c) {
        ApplyChannelLine(c, true);
        ApplyAudio(c);
        ApplyOnAir(c);
        ApplyCallGlyph(c);
    }
    ApplyLayout();
    if (FLook.Frame >= 0)
        SetFrameColour(FLook.Frame);
    ui->LStatusScreen->setText(FLook.Screen);
    if (FLook.RemoteShown >= 0)
        ui->LIsRemote->setVisible(FLook.RemoteShown != 0);
    if (FLook.RemoteColour >= 0)
        SetTextColour(ui->LIsRemote, FLook.RemoteColour);
    if (FLook.CallButtonsOn) {
        for (QWidget* b : {ui->BCall1, ui->BOnAirCh1, ui->BCall2, ui->BOnAirCh2})
            b->setEnabled(true);
    }
    if (FLook.ChannelsOn >= 0)
        ui->PanelCHs->setEnabled(FLook.ChannelsOn != 0);
    if (FLook.CategoriesOn >= 0)
        ui->PCategoryButtons1->setEnabled(FLook.CategoriesOn != 0);
    if (FLook.ConfigOn >= 0)
        ui->BConfig->setEnabled(FLook.ConfigOn != 0);
    if (FLook.VuOn >= 0)
        ui->BVu->setEnabled(FLook.VuOn != 0);
    if (FLook.VuShown)
        ui->BVu->setVisible(true);
    ui->LIP->setText(FLook.Host);
    if (FLook.UrisSet) {
        ui->LURI1->setText(FLook.Uri[0]);
        ui->LURI2->setText(FLook.Uri[1]);
    }
}

TfmCorvaneBrisalVisual::~TfmCorvaneBrisalVisual()
{
    // The windows still talk to the device while they close.
    TimerNotifyExample->stop();
    TimerInComingCallShakeCHx->stop();
    CloseChildForms(true);
}

QMenu* TfmCorvaneBrisalVisual::PopupMenu()
{
    // Made when first asked for: most panels of a fleet never open it.
    EnsureForm();
    if (!pm1) {
        pm1 = new QMenu(ui->PanelMain);
        pm1->setObjectName(QStringLiteral("pm1"));
        pm1->addAction(ui->Delete1);
        pm1->addSeparator();
        pm1->addAction(ui->emporalConnect1);
        pm1->addAction(ui->emporalDisconnect1);
        pm1->addSeparator()->setVisible(false);
        pm1->addAction(ui->GetCurrentScree1);
    }
    return pm1;
}

bool TfmCorvaneBrisalVisual::IsTCPIPClient()
{
    if (FRow)
        return FRow->TCPIPClient;
    return Device ? Device->IsTCPIPClient() : true;
}

// The flag changes only when the inbound server binds the device, which then
// reports it connected: each connection state reads it, the blink does not.
bool TfmCorvaneBrisalVisual::ReadClientFlag()
{
    try {
        FClient = IsTCPIPClient();
    } catch (const std::exception& e) {
        qWarning("Panel %d: reading how the device connects failed: %s", IdCorvaneDDBB, e.what());
    }
    return FClient;
}

// ---------------------------------------------------------------- operations

void TfmCorvaneBrisalVisual::RedrawLineAfterMessage(int Channel)
{
    const int c = Channel == 1 ? 1 : 0;
    if (FLineRedrawDue[c])
        return;
    FLineRedrawDue[c] = true;
    QTimer::singleShot(0, this, [this, c] {
        FLineRedrawDue[c] = false;
        // A link lost meanwhile has cleared the lines; they stay so.
        if (Device && Device->IsConnected())
            ShowChannelStatus(c);
    });
}

void TfmCorvaneBrisalVisual::BindDeviceEvents()
{
    if (!Device)
        return;
    BindBaseDeviceEvents();
    TCorvaneHooks* d = DeviceHooks();
    d->OnContactListReceived = [](int) {};
    d->OnLineConfiguration = [this](const QString& line) { DoLineConfiguration(line); };
    d->OnChannelAudioPresence = [this](TChannelItem* item, bool tx, bool rx) {
        const int c = item->Index;
        ShowAudioPresence(Shown(c));
        if (OnAudioActivity)
            OnAudioActivity(IdCorvaneDDBB, c, TAudioPresenceChange{tx, rx});
    };
    d->OnChannelOnAir = [this](TChannelItem* item) {
        const int c = item->Index;
        RefreshPopup(Shown(c));
        if (OnOnAirChanged)
            OnOnAirChanged(IdCorvaneDDBB, c);
        ShowOnAir(Shown(c));
    };
    d->OnChannelConfiguration = [this](TChannelItem* item) {
        const int c = item->Index;
        RefreshPopup(Shown(c));
        ShowChannelStatus(Shown(c));
        if (OnChannelChanged)
            OnChannelChanged(IdCorvaneDDBB, c);
        // Channel 1's line is redrawn after either channel (after its own, it was just drawn).
        if (Shown(c) != 0 && FShape.Channel1AfterEither)
            ShowChannelStatus(0);
        if (Device)
            FollowChannelInListGrid(*Device, c, listGridRecallMode);
    };
    d->OnChannelConnectionFormat = [this](TChannelItem* item) {
        const int c = item->Index;
        RefreshPopup(Shown(c));
        ShowChannelStatus(Shown(c));
        if (OnChannelInfoChanged)
            OnChannelInfoChanged(IdCorvaneDDBB, c);
    };
    d->OnChannelLineStatus = [this](int c, const QString& text) { DoChannelLineStatus(Shown(c), text); };
    d->OnChannelStatus = [this](TChannelItem* item) {
        RefreshPopup(Shown(item->Index));
        RedrawLineAfterMessage(Shown(item->Index));
    };
    d->OnRtcReceived = [this](QObject*) {
        if (OnDateTimeReceived)
            OnDateTimeReceived(IdCorvaneDDBB);
    };
    const auto contacts = [this](int, TContactList* list) {
        if (OnContactsReceived)
            OnContactsReceived(IdCorvaneDDBB, list);
    };
    d->OnContactsAdded = contacts;
    d->OnContactsDeleted = contacts;
    d->OnContactsChanged = contacts;
    const auto profiles = [this](int, TProfileList* list) {
        if (OnProfilesReceived)
            OnProfilesReceived(IdCorvaneDDBB, list);
    };
    d->OnProfilesAdded = profiles;
    d->OnProfilesDeleted = profiles;
    d->OnProfilesChanged = profiles;
    d->OnAddressChanged = [this](QObject*) { RequestRecreateDevice(); };
    d->OnSipParamsChanged = [this](QObject*) { ShowUris(); };
    d->OnVumeterSendingConfig = [this](QObject*) {
        FLook.VuShown = true;
        if (ui)
            ui->BVu->setVisible(true);
    };
    d->OnRawDataIn = [this](const QString& text) {
        if (OnDataIn)
            OnDataIn(IdCorvaneDDBB, text);
    };
    d->OnNetworkConfigChanged = [this](QObject*) { Logon.Request(Device); };
}

void TfmCorvaneBrisalVisual::SetFrameColour(int Colour)
{
    FLook.Frame = Colour;
    if (!ui)
        return;
    for (QFrame* f : {ui->PanelPingTop, ui->PanelPingRight, ui->PanelPingLeft, ui->PanelPingBottom})
        SetBackground(f, Colour);
}

void TfmCorvaneBrisalVisual::SetScreenText(const QString& Text)
{
    FLook.Screen = Text;
    if (ui)
        ui->LStatusScreen->setText(Text);
}

void TfmCorvaneBrisalVisual::SetRemoteShown(bool Shown)
{
    FLook.RemoteShown = Shown ? 1 : 0;
    if (ui)
        ui->LIsRemote->setVisible(Shown);
}

void TfmCorvaneBrisalVisual::SetRemoteColour(int Colour)
{
    FLook.RemoteColour = Colour;
    if (ui)
        SetTextColour(ui->LIsRemote, Colour);
}

void TfmCorvaneBrisalVisual::SetEnables(bool Channels, bool Config, bool Vu)
{
    FLook.ChannelsOn = Channels ? 1 : 0;
    FLook.ConfigOn = Config ? 1 : 0;
    FLook.VuOn = Vu ? 1 : 0;
    if (!ui)
        return;
    ui->PanelCHs->setEnabled(Channels);
    ui->BConfig->setEnabled(Config);
    ui->BVu->setEnabled(Vu);
    EnablesChanged();
}

void TfmCorvaneBrisalVisual::SetCategoriesOn(bool On)
{
    FLook.CategoriesOn = On ? 1 : 0;
    if (ui)
        ui->PCategoryButtons1->setEnabled(On);
}

void TfmCorvaneBrisalVisual::SetHost(const QString& Host)
{
    FLook.Host = Host;
    if (ui)
        ui->LIP->setText(Host);
}

void TfmCorvaneBrisalVisual::ShowInitialState(int State)
{
    if (State == 1) {
        SetFrameColour(kRed);
        SetScreenText(ReadClientFlag() ? QStringLiteral("OffLine") : QStringLiteral("Waiting ..."));
        ClearChannelLines();
        SetEnables(false, false, false);
    } else if (State == 0) {
        // A device the computer calls turns red again at once below: its
        // frame goes straight there (four palettes set twice for nothing).
        const bool client = ReadClientFlag();
        if (!client)
            SetFrameColour(kGreen);
        ShowConnectionStateOf(csDisconnected, client);
        ClearChannelLines();
        SetEnables(FLook.ChannelsOn == 1, false, false);
    }
}

void TfmCorvaneBrisalVisual::ShowConnectionState(int State)
{
    ShowConnectionStateOf(State, ReadClientFlag());
}

void TfmCorvaneBrisalVisual::ShowConnectionStateOf(int State, bool Client)
{
    SetRemoteShown(!(Client || Small));
    if (State == csConnected) {
        FLook.CallButtonsOn = true;
        if (ui) {
            for (QWidget* b : {ui->BCall1, ui->BOnAirCh1, ui->BCall2, ui->BOnAirCh2})
                b->setEnabled(true);
        }
        FRest->Stop(TimerNotifyExample);
        SetScreenText(FShape.ConnectedText ? QStringLiteral("Connected") : QString());
        SetFrameColour(kGreen);
        SetRemoteColour(kBrightGreen);
        SetCategoriesOn(true);
        ClearChannelLines();
        SetEnables(true, true, true);
    } else if (State == csDisconnected) {
        FRest->Start(TimerNotifyExample);
        if (!Client) {
            RequestRemovalOnDrop();
            return;
        }
        if (FShape.DisconnectedText)
            SetScreenText(QStringLiteral("Disconnected"));
        SetFrameColour(kRed);
        SetRemoteColour(kWhite);
        SetCategoriesOn(false);
        ClearChannelLines();
        SetEnables(false, false, false);
    }
}

void TfmCorvaneBrisalVisual::RefreshDialogs()
{
    if (auto* general = qobject_cast<TfmCorvaneConfiguration*>(General.data()))
        general->StartCanvasRefresh();
}

void TfmCorvaneBrisalVisual::RecreateDevice(TdmADOConnection* /*Connection*/)
{
    // The device being asked for its access code stays until the prompt is answered.
    if (Logon.Running()) {
        FRecreateAfterLogon = true;
        return;
    }
    FRest->Stop(TimerNotifyExample);
    for (int c = 0; c < 2; ++c)
        SetIncomingCall(c, false);
    SetHost(ReplaceDevice());
}

void TfmCorvaneBrisalVisual::SetViewMode(int Mode)
{
    if (!FShape.Layouts || (Mode == 1) == Small)
        return;
    if (Mode == 0)
        NormalLayout();
    else if (Mode == 1)
        SmallLayout();
}

void TfmCorvaneBrisalVisual::NormalLayout()
{
    Small = false;
    FLook.Layout = 1;
    if (MainPanel)
        MainPanel->resize(439, 161 + FScreenGrowth);
    FLook.RemoteShown = IsTCPIPClient() ? 0 : 1;
    ApplyLayout();
}

// Each channel line takes two lines of the status font under the connection
// text. The texts stand on a light body as the left panel's caption does,
// where the model's colours for them are dark; the Morvik's light texts stay
// on the black screen. A desktop font too large for the screen's design
// height makes the screen, and the main panel, taller.
void TfmCorvaneBrisalVisual::LayStatusLines()
{
    const int line = QFontMetrics(ui->LStatusCH1->font()).height();
    const int body = 2 * line;
    constexpr int top = 15;
    constexpr int designHeight = 72;
    // These keep fixed sizes (see EnsureForm): placed by size and position.
    const auto place = [](QWidget* w, int x, int y, int width, int height) {
        w->setFixedSize(width, height);
        w->move(x, y);
    };
    place(ui->LStatusScreen, 4, 0, 253, top);
    const bool lightBody = Device && Device->Model() != modelMorvik;
    for (int ch = 0; ch < 2; ++ch) {
        const int y = top + ch * body;
        QFrame* left = ch == 0 ? ui->PanelScreenCH1Left : ui->PanelScreenCH2Left;
        QLabel* caption = ch == 0 ? ui->LCaptionCH1 : ui->LCaptionCH2;
        QFrame* panel = ch == 0 ? ui->PanelScreenCH1body : ui->PanelScreenCH2Body;
        left->setGeometry(3, y, 30, body - 1);
        place(caption, 0, 0, 30, body - 1);
        panel->setGeometry(35, y, 223, body - 1);
        place(ch == 0 ? ui->LStatusCH1 : ui->LStatusCH2, 2, 0, 219, line);
        place(ch == 0 ? ui->LStatusCH1Plus : ui->LStatusCH2Plus, 2, line, 219, line);
        if (lightBody) {
            QPalette palette = panel->palette();
            palette.setColor(QPalette::Window, QColor(244, 244, 244));
            panel->setPalette(palette);
            panel->setAutoFillBackground(true);
        }
    }
    const int grow = std::max(0, top + 2 * body + 1 - designHeight);
    if (grow == 0 || FScreenGrowth == grow)
        return;
    const int bottom = ui->PanelScreen->geometry().bottom();
    ui->PanelScreen->resize(ui->PanelScreen->width(), designHeight + grow);
    if (MainPanel) {
        for (QObject* o : MainPanel->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w != ui->PanelScreen && w->y() > bottom)
                w->move(w->x(), w->y() + grow);
        }
        MainPanel->resize(MainPanel->width(), MainPanel->height() + grow);
    }
    FScreenGrowth = grow;
}

void TfmCorvaneBrisalVisual::SmallLayout()
{
    Small = true;
    FLook.Layout = 2;
    if (MainPanel)
        MainPanel->resize(183, 58);
    FLook.RemoteShown = 0;
    ApplyLayout();
}

void TfmCorvaneBrisalVisual::ApplyLayout()
{
    // Each view sets every place and visibility it touches, so the last one
    // decides them all.
    if (!ui || FLook.Layout == 0)
        return;
    const bool small = FLook.Layout == 2;
    if (small) {
        ui->shp2->setGeometry(ui->shp2->x(), 27, 166, ui->shp2->height());
        ui->LName->setGeometry(ui->LName->x(), 31, 158, ui->LName->height());
    } else {
        ui->shp2->setGeometry(ui->shp2->x(), 114, 273, ui->shp2->height());
        ui->LName->move(ui->LName->x(), 116);
    }
    for (QWidget* w : {static_cast<QWidget*>(ui->LStatusScreen), static_cast<QWidget*>(ui->PanelScreen),
                       static_cast<QWidget*>(ui->ImageScreen), static_cast<QWidget*>(ui->PanelCHs),
                       static_cast<QWidget*>(ui->shp1), static_cast<QWidget*>(ui->LIP)})
        w->setVisible(!small);
    ui->LIsRemote->setVisible(FLook.RemoteShown == 1);
    PlaceFrame();
}

void TfmCorvaneBrisalVisual::PlaceFrame()
{
    const int w = MainPanel->width();
    const int h = MainPanel->height();
    ui->PanelPingTop->setGeometry(0, 0, w, 2);
    ui->PanelPingBottom->setGeometry(0, h - 2, w, 2);
    ui->PanelPingLeft->setGeometry(0, 0, 2, h);
    ui->PanelPingRight->setGeometry(w - 2, 0, 2, h);
    if (!Small)
        ui->LName->setGeometry(ui->LName->x(), 116, 265, ui->LName->height());
}

void TfmCorvaneBrisalVisual::CloseChildForms(bool All)
{
    // Each close fires the window's closing event, which clears its reference.
    for (QPointer<QWidget>* ref : {&General, &Ethernet, &Contacts, &Network}) {
        if (*ref)
            (*ref)->close();
    }
    if (All && Miscellaneous)
        Miscellaneous->close();
    if (Vumeter)
        Vumeter->close();
}

void TfmCorvaneBrisalVisual::CloseCodecSelection()
{
    if (auto* general = qobject_cast<TfmCorvaneConfiguration*>(General.data()))
        general->CloseCodingSelection();
}

void TfmCorvaneBrisalVisual::CloseVumeter()
{
    if (Vumeter)
        Vumeter->close();
}

void TfmCorvaneBrisalVisual::ApplyColour()
{
    const int colour = FRow        ? FRow->Color
                       : Device     ? Device->Colour()
                                    : TdmDDBBCorvaneBrisal::DefaultColor;
    FLook.Colour = colour;
    SetBackground(MainPanel, colour);
    if (ui) {
        for (QFrame* shape : {ui->shp1, ui->shp2, ui->shp3, ui->shp4})
            SetBackground(shape, colour);
    }
}

// ------------------------------------------------------------- what it shows

void TfmCorvaneBrisalVisual::ShowAudioPresence(int Channel)
{
    if (!Device)
        return;
    const int c = Channel == 1 ? 1 : 0;
    const TChannelItem& channel = Device->Info().DeviceLists.Channels.GetItem(Channel);
    FLook.Tx[c] = AudioLampPicture(channel.Info.TxAudio);
    FLook.Rx[c] = AudioLampPicture(channel.Info.RxAudio);
    FLook.AudioSet[c] = true;
    ApplyAudio(c);
}

void TfmCorvaneBrisalVisual::ApplyAudio(int Channel)
{
    if (!ui || !FLook.AudioSet[Channel])
        return;
    SetPixmapIfChanged(Channel == 1 ? ui->ImgAudioCH2_TX : ui->ImgAudioCH1_TX,
                       PictureFor(TPictureUse::Tx, FLook.Tx[Channel]));
    SetPixmapIfChanged(Channel == 1 ? ui->ImgAudioCH2_RX : ui->ImgAudioCH1_RX,
                       PictureFor(TPictureUse::Rx, FLook.Rx[Channel]));
}

void TfmCorvaneBrisalVisual::ShowOnAir(int Channel)
{
    if (!Device)
        return;
    const bool on = Device->Info().DeviceLists.Channels.GetItem(Channel).Config.on_air;
    // Every reply reports the flag; the icon changes only with it.
    const int c = Channel == 1 ? 1 : 0;
    signed char& shown = FOnAirShown[c];
    if (shown == static_cast<signed char>(on))
        return;
    shown = static_cast<signed char>(on);
    ApplyOnAir(c);
}

void TfmCorvaneBrisalVisual::ApplyOnAir(int Channel)
{
    if (ui && FOnAirShown[Channel] >= 0)
        (Channel == 1 ? ui->BOnAirCh2 : ui->BOnAirCh1)->setIcon(Picture(OnAirPicture(FOnAirShown[Channel] != 0)));
}

void TfmCorvaneBrisalVisual::ShowUris()
{
    if (!Device)
        return;
    const TDeviceAOIP& aoip = Device->Info().DeviceLists.Interfaces.Aoip;
    FLook.Uri[0] = UriText(FShape.NumberedUri ? 1 : 0, aoip.Line1.Config.username, aoip.Line1.Config.auth_realm);
    if (FShape.Channels == 2)
        FLook.Uri[1] = UriText(2, aoip.Line2.Config.username, aoip.Line2.Config.auth_realm);
    FLook.UrisSet = true;
    if (ui) {
        ui->LURI1->setText(FLook.Uri[0]);
        ui->LURI2->setText(FLook.Uri[1]);
    }
}

void TfmCorvaneBrisalVisual::SetCallGlyphs(int Channel, int Glyph, bool SyncToo)
{
    const int c = Channel == 1 ? 1 : 0;
    FLook.Call[c] = CallGlyphPicture(Glyph);
    if (ui)
        (c == 1 ? ui->BCall2 : ui->BCall1)->setIcon(PictureFor(TPictureUse::Call, FLook.Call[c]));
    if (SyncToo) {
        FLook.Sync[c] = SyncLampPicture(Glyph);
        if (ui)
            SetPixmapIfChanged(c == 1 ? ui->ImgSyncrCh2 : ui->ImgSyncrCh1, PictureFor(TPictureUse::Sync, FLook.Sync[c]));
    }
}

void TfmCorvaneBrisalVisual::ApplyCallGlyph(int Channel)
{
    if (!ui)
        return;
    (Channel == 1 ? ui->BCall2 : ui->BCall1)->setIcon(PictureFor(TPictureUse::Call, FLook.Call[Channel]));
    SetPixmapIfChanged(Channel == 1 ? ui->ImgSyncrCh2 : ui->ImgSyncrCh1,
                       PictureFor(TPictureUse::Sync, FLook.Sync[Channel]));
}

void TfmCorvaneBrisalVisual::SetIncomingCall(int Channel, bool Value)
{
    IncomingCall[Channel == 1 ? 1 : 0] = Value;
    if (FBlink.Set(Channel, Value)) {
        if (!FRest->Wanted(TimerInComingCallShakeCHx))
            FRest->Start(TimerInComingCallShakeCHx);
    } else {
        FRest->Stop(TimerInComingCallShakeCHx);
    }
}

void TfmCorvaneBrisalVisual::IncomingTick()
{
    // The blink keeps its step without a form; the form shows where it is.
    const TIncomingCallBlink::Tick t = FBlink.Step();
    for (int c = 0; c < 2; ++c) {
        if (!t.Changed[c])
            continue;
        FLook.Call[c] = t.Picture[c];
        if (ui)
            (c == 1 ? ui->BCall2 : ui->BCall1)->setIcon(PictureFor(TPictureUse::Call, t.Picture[c]));
    }
}

void TfmCorvaneBrisalVisual::DoChannelLineStatus(int Channel, const QString& StateText)
{
    // A channel the panel does not show changes none of its pictures.
    const bool shown = Channel < FShape.Channels;
    const TCallState state = TextToCallState(StateText);
    if (shown) {
        SetIncomingCall(Channel, false);
        const LineStateAction action = LineStateActionOf(state);
        if (action.Incoming)
            SetIncomingCall(Channel, true);
        else if (action.SetGlyph)
            SetCallGlyphs(Channel, action.Glyph, action.SyncToo);
    }

    RefreshPopup(Channel);
    ShowChannelStatus(Channel);
    if (OnLineStatus)
        OnLineStatus(IdCorvaneDDBB, Channel, StateText);

    // Demonstration devices send no audio presence: the panel makes it up.
    if (FShape.DemoAudio && DemoMode && Device && shown)
        Device->SimulateReceivedAudio(Channel, state == callStateConnected);
}

void TfmCorvaneBrisalVisual::DoLineConfiguration(const QString& /*LineName*/)
{
    ShowUris();
    RefreshPopup(0);
    RefreshPopup(1);
    if (Device)
        FollowDeviceInListGrid(*Device, listGridSymRtp | listGridRtpTx);
}

void TfmCorvaneBrisalVisual::RefreshPopup(int Channel)
{
    if (auto* popup = qobject_cast<TfmChannelInfo*>(GetChannelInfo(Channel)))
        popup->Refresh();
}

QWidget* TfmCorvaneBrisalVisual::CreateChannelInfo(int Channel, int X, int Y)
{
    if (!Device)
        return nullptr;
    return new TfmChannelInfo(this, Channel, Device, X, Y);
}

void TfmCorvaneBrisalVisual::BlinkTick()
{
    SetScreenText(NextBlinkText(FLook.Screen, FClient));
}

// ---------------------------------------------------------------- user actions

void TfmCorvaneBrisalVisual::BCallClick(int Channel)
{
    if (OnCallButton)
        OnCallButton(IdCorvaneDDBB, Channel);
}

void TfmCorvaneBrisalVisual::BOnAirClick(int Channel)
{
    if (Device)
        Device->ToggleOnAir(Channel);
}

void TfmCorvaneBrisalVisual::BConfigClick()
{
    EnsureForm();
    const bool channels = !ui->PanelCHs->isHidden();
    ui->PCategoryButtons1->setVisible(channels);
    ui->PanelCHs->setVisible(!channels);
}

void TfmCorvaneBrisalVisual::HideConfigButtons()
{
    ui->BConfig->setChecked(false);
    ui->PCategoryButtons1->hide();
    ui->PanelCHs->show();
}

void TfmCorvaneBrisalVisual::OpenChild(QPointer<QWidget>& Ref, QWidget* Button, const std::function<QWidget*()>& Create)
{
    // Button comes from the form: the openers build it first.
    const bool existed = Ref;
    corvane::OpenOnce<QWidget>(Ref, this, {Button}, Create, corvane::TOpenMode::Show,
                               [this] { ChildFormClosed(this); });
    if (!existed && Ref)
        HideConfigButtons();
}

// The windows below are built by their own units; each opener creates its
// window there (owned by the panel) and returns it. Until a unit exists its
// opener opens nothing.

void TfmCorvaneBrisalVisual::BGeneralClick()
{
    EnsureForm();
    OpenChild(General, ui->BGeneral, [this]() -> QWidget* {
        if (!Device)
            return nullptr;
        auto* window = qobject_cast<TfmCorvaneConfiguration*>(corvane::config::CreateGeneralWindow(this, Device));
        if (!window)
            return nullptr;
        // The channel's popup shows the Tx-off mark of a Tx enable changed there.
        window->OnTxEnableChange = [this](int Channel) { RefreshPopup(Channel); };
        window->SubscribeToDevice();
        window->RedrawSignalFlow();
        return window;
    });
}

void TfmCorvaneBrisalVisual::BCallBookClick()
{
    EnsureForm();
    OpenChild(Contacts, ui->BCallBook, [this]() -> QWidget* {
        if (!Device || !Connection)
            return nullptr;
        auto* books = new TfmBooksManagementII(this, Device->DeviceId(), *Connection, false, Device->Description());
        corvane::books::BindToDevice(*books, Device);
        return books;
    });
}

void TfmCorvaneBrisalVisual::BEthernetConfigClick()
{
    EnsureForm();
    // The window reloads itself when the device reports its modules.
    OpenChild(Ethernet, ui->BEthernetConfig, [this] { return corvane::config::CreateEthernetWindow(this, Device); });
}

void TfmCorvaneBrisalVisual::BMiscellaneousClick()
{
    EnsureForm();
    OpenChild(Miscellaneous, ui->BMiscellaneous, [this]() -> QWidget* {
        QWidget* hub = Device ? corvane::config::CreateMiscellaneousHub(this, Device) : nullptr;
        // The Talum, Nolk and Morvik panels close their other windows when their hub asks.
        const TCorvaneModel model = Device ? Device->Model() : TCorvaneModel(0);
        const bool hears = model == modelTalum || model == modelTalum2 || model == modelTalum3 || model == modelNolk
                           || model == modelMorvik;
        if (auto* settings = qobject_cast<TfmMiscelaneousSettings*>(hub); settings && hears)
            connect(settings, &TfmMiscelaneousSettings::closeOtherWindowsRequested, this,
                    [this] { CloseChildForms(false); });
        return hub;
    });
}

void TfmCorvaneBrisalVisual::BNetWorkSettingsClick()
{
    EnsureForm();
    OpenChild(Network, ui->BNetWorkSettings, [this] { return corvane::config::CreateNetworkWindow(this, Device); });
}

void TfmCorvaneBrisalVisual::BVuClick()
{
    EnsureForm();
    // The button stays enabled: pressed again, it brings the open window to the front.
    const bool existed = Vumeter;
    if (!existed && !Device)
        return;
    corvane::OpenOnce<TfmVumeterXBase>(Vumeter, this, {}, [this] { return CreateVumeter(); }, corvane::TOpenMode::Show,
                                       [this] { VumeterClosed(); });
    if (!existed && Vumeter && OnVumeterOpenClose)
        OnVumeterOpenClose(IdCorvaneDDBB, true);
}

QPixmap TfmCorvaneBrisalVisual::PictureFor(TPictureUse /*Use*/, PanelPicture Which) const
{
    return Picture(Which);
}

TfmVumeterXBase* TfmCorvaneBrisalVisual::CreateVumeter()
{
    // Channel captions "CH1" and "CH2", not "PRG" and "CRD".
    return new TfmVumeterX(this, false, Device->VumeterAccess());
}

bool TfmCorvaneBrisalVisual::HasOwnModalWindow() const
{
    // A prompt waiting for another device's holds nothing back: freed, the panel withdraws it.
    return Logon.Asking() || TfmCorvaneVisual::HasOwnModalWindow();
}

void TfmCorvaneBrisalVisual::Delete1Click()
{
    if (!ConfirmDelete)
        return;
    QPointer<TfmCorvaneBrisalVisual> self(this);
    ConfirmDelete(MainPanel, [self] {
        if (self && self->OnDelete)
            self->OnDelete(self->IdCorvaneDDBB);
    });
}

void TfmCorvaneBrisalVisual::LIPClick()
{
    const QUrl url = corvane::panels::DeviceWebPage(FLook.Host);
    if (url.isValid() && WebPageOpener)
        WebPageOpener(url);
}

void TfmCorvaneBrisalVisual::SetHover(int Channel, bool On)
{
    const int c = Channel == 1 ? 1 : 0;
    for (QLabel* l : {LeftCaption[c].data(), StatusLabel[c].data(), DetailLabel[c].data()}) {
        if (!l)
            continue;
        QFont f = l->font();
        f.setBold(On);
        l->setFont(f);
    }
}

void TfmCorvaneBrisalVisual::ChannelHover(int Channel, QObject* /*Control*/, bool Entered)
{
    SetHover(Channel, Entered);
}

bool TfmCorvaneBrisalVisual::eventFilter(QObject* Watched, QEvent* Event)
{
    if (ui && Watched == ui->LIP) {
        if (Event->type() == QEvent::MouseButtonRelease)
            LIPClick();
        return false;
    }
    if (ui) {
        int channel = -1;
        for (int c = 0; c < 2; ++c) {
            for (QObject* o : {static_cast<QObject*>(LeftPanel[c].data()), static_cast<QObject*>(BodyPanel[c].data()),
                               static_cast<QObject*>(StatusLabel[c].data()),
                               static_cast<QObject*>(DetailLabel[c].data()),
                               static_cast<QObject*>(LeftCaption[c].data())}) {
                if (o && o == Watched)
                    channel = c;
            }
        }
        if (channel >= 0) {
            switch (Event->type()) {
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
                    ShowChannelInfo(channel);
                return false;
            case QEvent::Enter:
                ChannelHover(channel, Watched, true);
                return false;
            case QEvent::Leave:
                ChannelHover(channel, Watched, false);
                return false;
            default:
                return false;
            }
        }
    }
    return TfmCorvaneVisual::eventFilter(Watched, Event);
}
