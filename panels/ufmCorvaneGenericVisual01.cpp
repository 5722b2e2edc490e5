/*
 * Builds a two-channel device panel, binds it to the device object it creates, and turns device
 * events into label text, frame colour and calls to the owner's callbacks. The constructor creates
 * the device first, then the widgets, then shows the initial state. From there ShowConnectionState
 * drives the display: it repaints the frame, switches the buttons and runs or stops the blink
 * timer. FClient, refreshed by ReadClientFlag, ties these steps together, since it decides both
 * the wording and whether a dropped connection keeps the panel. Owner callbacks are passed
 * IdCorvaneDDBB, so one owner can tell several panels apart.
 */
#include "panels/ufmCorvaneGenericVisual01.h"
#include "ui_ufmCorvaneGenericVisual01.h"

#include "device/ui/uOpenOnce.h"
#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/ui/ufmVumeterX.h"
#include "device/ui/ufmVumeterXOstrand.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "protocol/ui/uWindowKit.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace corvane::panels;
using corvane::ColourFromBgr;

namespace {
// Colours are integers with red in the lowest byte: 32768 is 0x008000, drawn as #008000, and 255
// is 0x0000ff, drawn as #ff0000.
constexpr int kFrameGreen = 32768;
constexpr int kFrameRed = 255;
} // namespace

TfmCorvaneGenericVisual::TfmCorvaneGenericVisual(TCorvaneModel ModelType, QWidget* Owner,
                                                 TdmADOConnection* Connection_, const QString& Host, int Port,
                                                 int ViewMode, TdmADOProjects* Projects_, int IdCorvaneDDBB_)
    : TfmCorvaneVisual(Owner, Connection_, Host, Port, ViewMode, Projects_, IdCorvaneDDBB_)
{
    // release() gives up the smart pointer's ownership, so from here the device is held through
    // SetDevice alone. It has to come before BindDeviceEvents, which does nothing without a
    // device.
    SetDevice(corvane::CreateCorvaneOfModel(ModelType, Connection_, IdCorvaneDDBB_, Port, Host).release());
    BindDeviceEvents();

    // The Ui object is only a local set of pointers. The widgets belong to this panel and outlive
    // it, so each one needed later must be copied into a member before the constructor ends.
    Ui::TfmCorvaneGenericVisual ui;
    ui.setupUi(this);
    QFrame* main = ui.PanelMain;
    main->hide();
    MainPanel = main;

    QFont bold = ui.LName->font();
    bold.setBold(true);
    ui.LName->setFont(bold);
    ui.LName->setStyleSheet(QStringLiteral("color: white;"));
    NameLabel = ui.LName;
    LIP = ui.LIP;
    LIP->setText(Host);
    LIP->setStyleSheet(QStringLiteral("color: white; text-decoration: underline;"));
    LIP->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the click on the address is caught in eventFilter.
    LIP->installEventFilter(this);

    ui.PanelScreen->setStyleSheet(QStringLiteral("QFrame#PanelScreen { background-color: black; }"));
    LStatusScreen = ui.LStatusScreen;
    LStatusScreen->setStyleSheet(QStringLiteral("color: #ffff1c;"));

    LeftPanel[0] = ui.PanelScreenCH1Left;
    LeftPanel[1] = ui.PanelScreenCH2Left;
    LeftCaption[0] = ui.LCaptionCH1;
    LeftCaption[1] = ui.LCaptionCH2;
    BodyPanel[0] = ui.PanelScreenCH1body;
    BodyPanel[1] = ui.PanelScreenCH2body;
    StatusLabel[0] = ui.LStatusCH1;
    StatusLabel[1] = ui.LStatusCH2;
    DetailLabel[0] = ui.LStatusCH1Plus;
    DetailLabel[1] = ui.LStatusCH2Plus;
    for (int ch = 0; ch < 2; ++ch) {
        // Light behind the status texts: their colours (black, green, red) are meant for it.
        BodyPanel[ch]->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: #f4f4f4; }").arg(BodyPanel[ch]->objectName()));
    }

    BCall[0] = ui.BCall1;
    BCall[1] = ui.BCall2;
    BOnAir[0] = ui.BOnAirCh1;
    BOnAir[1] = ui.BOnAirCh2;
    for (int ch = 0; ch < 2; ++ch) {
        // The channel index is captured by value, 0 or 1, while the callback is looked up at click
        // time, so the owner may set it after construction.
        connect(BCall[ch], &QPushButton::clicked, this, [this, ch] {
            if (OnCallButton)
                OnCallButton(IdCorvaneDDBB, ch);
        });
        connect(BOnAir[ch], &QPushButton::clicked, this, [this, ch] {
            // Device is read at the click, not captured, so the button acts on the current device
            // after a replacement.
            if (Device)
                Device->ToggleOnAir(ch);
        });
    }
    BVu = ui.BVu;
    connect(BVu, &QPushButton::clicked, this, &TfmCorvaneGenericVisual::OpenVumeter);

    ActDelete = new QAction(QStringLiteral("Delete"), this);
    connect(ActDelete, &QAction::triggered, this, &TfmCorvaneGenericVisual::AskDelete);
    ActTemporalConnect = new QAction(QStringLiteral("Temporal Connect"), this);
    connect(ActTemporalConnect, &QAction::triggered, this, [this] { Connect(); });
    ActTemporalDisconnect = new QAction(QStringLiteral("Temporal Disconnect"), this);
    connect(ActTemporalDisconnect, &QAction::triggered, this, [this] {
        if (Device)
            Device->Disconnect();
    });
    main->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(main, &QWidget::customContextMenuRequested, this, &TfmCorvaneGenericVisual::ShowMenu);

    TimerNotifyExample = new QTimer(this);
    TimerNotifyExample->setInterval(500);
    connect(TimerNotifyExample, &QTimer::timeout, this, &TfmCorvaneGenericVisual::BlinkTick);

    PlaceFromDatabase();
    // Must stay last: it writes to the status label and the buttons without null checks, so they
    // all have to be assigned by now.
    ShowInitialState(1);
}

TfmCorvaneGenericVisual::~TfmCorvaneGenericVisual()
{
    // In a destructor this virtual call runs this class's version, while the Vumeter member it
    // uses is still alive.
    CloseChildForms(true);
}

bool TfmCorvaneGenericVisual::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == LIP && Event->type() == QEvent::MouseButtonRelease) {
        OpenWebPage();
        // Returning true consumes the release, so the label does not handle it as well; other
        // events go on to the base class.
        return true;
    }
    return TfmCorvaneVisual::eventFilter(Watched, Event);
}

void TfmCorvaneGenericVisual::ShowMenu(const QPoint& At)
{
    if (!MainPanel)
        return;
    // Not exec(): the panel may be removed while its menu is up.
    auto* menu = new QMenu(MainPanel);
    // The menu frees itself on closing, but the actions are children of the panel and are reused
    // by the next menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(ActDelete);
    menu->addSeparator();
    menu->addAction(ActTemporalConnect);
    menu->addAction(ActTemporalDisconnect);
    menu->popup(MainPanel->mapToGlobal(At));
}

void TfmCorvaneGenericVisual::AskDelete()
{
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), QStringLiteral("Are you sure?"),
                                QMessageBox::Ok | QMessageBox::Cancel, MainPanel);
    box->setObjectName(QStringLiteral("DeleteQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With this as the context object the connection ends if the panel is destroyed while the
    // question is open. Escape counts as Cancel, so only an explicit Ok reaches OnDelete.
    connect(box, &QMessageBox::finished, this, [this](int result) {
        if (result == QMessageBox::Ok && OnDelete)
            OnDelete(IdCorvaneDDBB);
    });
    // open() returns at once, so the answer arrives later through finished and no nested event
    // loop runs here.
    box->open();
}

// Fills the device's hook table by plain assignment, so binding again replaces the handlers
// instead of adding a second set. Each handler tests its owner callback when the event arrives, so
// callbacks may be set or cleared at any time.
void TfmCorvaneGenericVisual::BindDeviceEvents()
{
    if (!Device)
        return;
    BindBaseDeviceEvents();
    TCorvaneHooks* d = DeviceHooks();
    d->OnChannelLineStatus = [this](int channel, const QString& text) {
        ShowChannelStatus(channel);
        if (OnLineStatus)
            OnLineStatus(IdCorvaneDDBB, channel, text);
    };
    // Both channel lines are redrawn whichever item changed. A null item still redraws them and
    // only skips the owner's callback.
    d->OnChannelConfiguration = [this](TChannelItem* item) {
        ShowChannelStatus(0);
        ShowChannelStatus(1);
        if (OnChannelChanged && item)
            OnChannelChanged(IdCorvaneDDBB, item->Index);
    };
    d->OnChannelConnectionFormat = [this](TChannelItem* item) {
        if (item)
            ShowChannelStatus(item->Index);
        if (OnChannelInfoChanged && item)
            OnChannelInfoChanged(IdCorvaneDDBB, item->Index);
    };
    d->OnChannelOnAir = [this](TChannelItem* item) {
        if (OnOnAirChanged && item)
            OnOnAirChanged(IdCorvaneDDBB, item->Index);
    };
    d->OnChannelAudioPresence = [this](TChannelItem* item, bool txChanged, bool rxChanged) {
        if (OnAudioActivity && item)
            OnAudioActivity(IdCorvaneDDBB, item->Index, TAudioPresenceChange{.TxChanged = txChanged, .RxChanged = rxChanged});
    };
    // Added, deleted and changed contacts share this handler, so the owner gets the list without
    // being told which kind of change it was; profiles work the same way below.
    auto contacts = [this](int, TContactList* list) {
        if (OnContactsReceived)
            OnContactsReceived(IdCorvaneDDBB, list);
    };
    d->OnContactsAdded = contacts;
    d->OnContactsDeleted = contacts;
    d->OnContactsChanged = contacts;
    auto profiles = [this](int, TProfileList* list) {
        if (OnProfilesReceived)
            OnProfilesReceived(IdCorvaneDDBB, list);
    };
    d->OnProfilesAdded = profiles;
    d->OnProfilesDeleted = profiles;
    d->OnProfilesChanged = profiles;
    d->OnRtcReceived = [this](QObject*) {
        if (OnDateTimeReceived)
            OnDateTimeReceived(IdCorvaneDDBB);
    };
    d->OnAddressChanged = [this](QObject*) { RequestRecreateDevice(); };
    d->OnVumeterSendingConfig = [this](QObject*) {
        if (BVu)
            BVu->setVisible(true);
    };
    d->OnRawDataIn = [this](const QString& text) {
        if (OnDataIn)
            OnDataIn(IdCorvaneDDBB, text);
    };
}

void TfmCorvaneGenericVisual::SetFrameColour(int Colour)
{
    if (!MainPanel)
        return;
    // The fill is the device's own colour, or the default without a device; the Colour argument
    // affects only the 2 px border. The #PanelMain selector keeps child widgets out of the rule.
    const int fill = Device ? Device->Colour() : TdmDDBBCorvaneBrisal::DefaultColor;
    SetStyleSheetIfChanged(MainPanel, QStringLiteral("QFrame#PanelMain { background-color: %1; border: 2px solid %2; }")
                                          .arg(ColourFromBgr(fill).name(), ColourFromBgr(Colour).name()));
    // Remembered on the widget so that ApplyColour can redraw with a new fill and the same border.
    MainPanel->setProperty("frameColour", Colour);
}

void TfmCorvaneGenericVisual::SetControlsEnabled(bool Enabled)
{
    for (int ch = 0; ch < 2; ++ch) {
        BCall[ch]->setEnabled(Enabled);
        BOnAir[ch]->setEnabled(Enabled);
    }
    BVu->setEnabled(Enabled);
}

// State 1 is the idle look set by the constructor, without blinking; state 0 goes through
// ShowConnectionState and so starts the blink timer. Other values change nothing.
void TfmCorvaneGenericVisual::ShowInitialState(int State)
{
    if (State == 1) {
        SetFrameColour(kFrameRed);
        LStatusScreen->setText(ReadClientFlag() ? QStringLiteral("OffLine") : QStringLiteral("Waiting ..."));
        ClearChannelLines();
        SetControlsEnabled(false);
    } else if (State == 0) {
        SetFrameColour(kFrameGreen);
        ShowConnectionState(csDisconnected);
        ClearChannelLines();
        SetControlsEnabled(false);
    }
}

void TfmCorvaneGenericVisual::ShowConnectionState(int State)
{
    if (State == csConnected) {
        // Stopped before the text is set, otherwise the next tick would blank "Connected".
        TimerNotifyExample->stop();
        LStatusScreen->setText(QStringLiteral("Connected"));
        SetFrameColour(kFrameGreen);
        ClearChannelLines();
        SetControlsEnabled(true);
    } else if (State == csDisconnected) {
        TimerNotifyExample->start();
        // A device that connected to us has no address to dial again, so its panel asks to be
        // removed and the disconnected display is skipped. Without a device the test fails and the
        // panel is simply shown as disconnected.
        if (Device && !ReadClientFlag()) {
            RequestRemovalOnDrop();
            return;
        }
        LStatusScreen->setText(QStringLiteral("Disconnected"));
        SetFrameColour(kFrameRed);
        ClearChannelLines();
        SetControlsEnabled(false);
    }
}

// Alternates between empty and text on each 500 ms tick, so a full blink takes one second. It uses
// the stored FClient rather than asking the device twice a second.
void TfmCorvaneGenericVisual::BlinkTick()
{
    if (!LStatusScreen->text().isEmpty()) {
        LStatusScreen->clear();
        return;
    }
    LStatusScreen->setText(FClient ? QStringLiteral("Disconnected") : QStringLiteral("Waiting ..."));
}

// The flag changes only when the inbound server binds the device, which then
// reports it connected: each connection state reads it, the blink does not.
bool TfmCorvaneGenericVisual::ReadClientFlag()
{
    try {
        // Without a device the result is false. If the read throws, the assignment does not happen
        // and FClient keeps its last value, which is true at the start.
        FClient = Device && Device->IsTCPIPClient();
    } catch (const std::exception& e) {
        qWarning("Panel %d: reading how the device connects failed: %s", IdCorvaneDDBB, e.what());
    }
    return FClient;
}

void TfmCorvaneGenericVisual::RefreshDialogs() {}

void TfmCorvaneGenericVisual::RecreateDevice(TdmADOConnection* /*Connection*/)
{
    // The blink belongs to the old device's lost connection, so it ends before that device is
    // replaced. The label then takes the host that ReplaceDevice returns.
    TimerNotifyExample->stop();
    const QString host = ReplaceDevice();
    LIP->setText(host);
}

void TfmCorvaneGenericVisual::SetViewMode(int /*Mode*/) {}

// The vu-meter is the one child window closed here, so All makes no difference.
void TfmCorvaneGenericVisual::CloseChildForms(bool /*All*/)
{
    CloseVumeter();
}

void TfmCorvaneGenericVisual::CloseCodecSelection() {}

void TfmCorvaneGenericVisual::CloseVumeter()
{
    if (Vumeter)
        Vumeter->close();
}

void TfmCorvaneGenericVisual::ApplyColour()
{
    const QVariant frame = MainPanel ? MainPanel->property("frameColour") : QVariant();
    // Falls back to the red border when no colour has been stored yet.
    SetFrameColour(frame.isValid() ? frame.toInt() : kFrameRed);
}

void TfmCorvaneGenericVisual::OpenVumeter()
{
    // A second click while the window is open does nothing, and the owner is not told again.
    if (Vumeter || !Device)
        return;
    // The factory picks the window by model: 2 gets the Ostrand window, others get TfmVumeterX,
    // with its flag true only for model 5.
    corvane::OpenOnce<QWidget>(Vumeter, this, {}, [this]() -> QWidget* {
        if (Device->Model() == 2)
            return new TfmVumeterXOstrand(this, false, Device->VumeterAccess());
        return new TfmVumeterX(this, Device->Model() == 5, Device->VumeterAccess());
    }, corvane::TOpenMode::Show, [this] { VumeterClosed(); });
    // Vumeter is tested again so the owner hears of an opening only if a window really exists.
    if (Vumeter && OnVumeterOpenClose)
        OnVumeterOpenClose(IdCorvaneDDBB, true);
}
