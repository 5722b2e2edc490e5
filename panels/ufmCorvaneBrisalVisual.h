#pragma once
// The live panel of a Brisal device (two channels): connection state, one
// status line per channel, call and on-air buttons, sync and audio lamps, the
// URIs of its two lines and the openers of the device's windows.
#include "panels/uPanelPictures.h"
#include "panels/uPanelRules.h"
#include "panels/ufmCorvaneVisual01.h"
#include "panels/ufmLogon.h"

#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>

class QMenu;
class QTimer;
class TChannelItem;
class TfmVumeterXBase;
namespace corvane {
class TUnseenRest;
}

namespace Ui {
class TfmCorvaneBrisalVisual;
}

class TfmCorvaneBrisalVisual : public TfmCorvaneVisual {
    Q_OBJECT
public:
    // DeviceModel: the class of the device object; a model without a panel of
    // its own is shown on this one with its own device class.
    TfmCorvaneBrisalVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host, int Port, int ViewMode,
                           TdmADOProjects* Projects, int IdCorvaneDDBB, TCorvaneModel DeviceModel = 1);
    ~TfmCorvaneBrisalVisual() override;

    // What a member of the family differs in from the two-channel panel.
    struct TShape {
        const char* ClassName = "TfmCorvaneBrisalVisual";
        QSize Design{550, 241};
        int Channels = 2;            // one: every channel event is shown on channel 1
        bool Layouts = true;         // false: the design layout whatever the view mode
        bool ConnectedText = true;   // false: the screen stays empty while connected
        QSize Main{439, 161};        // the main panel
        bool FoldSecond = true;      // one channel: events of the second index are shown on it (else ignored)
        bool NumberedUri = true;     // "URI1: " (false: "URI: ")
        // false: a disconnection leaves the screen's text until the blink's first tick
        bool DisconnectedText = true;
        // false: a channel's configuration redraws that channel's line only
        bool Channel1AfterEither = true;
        bool DemoAudio = true;       // in demonstration mode a line state makes up the received audio
    };

    // The form is built when the main panel is first painted or something
    // needs one of its controls (user actions, child windows, tests).
    void EnsureForm() override;

    // ---- the ten operations
    void BindDeviceEvents() override;
    void ShowInitialState(int State) override;
    void ShowConnectionState(int State) override;
    void RefreshDialogs() override;
    void RecreateDevice(TdmADOConnection* Connection) override;
    void SetViewMode(int Mode) override;
    void CloseChildForms(bool All) override;
    void CloseCodecSelection() override;
    void CloseVumeter() override;
    void ApplyColour() override;

    // ---- what the panel shows
    void ShowAudioPresence(int Channel);
    void ShowOnAir(int Channel);
    void ShowUris();
    // Glyph 0 idle, 1 in a call, 2 in progress; the sync lamp only when SyncToo.
    void SetCallGlyphs(int Channel, int Glyph, bool SyncToo);
    void SetIncomingCall(int Channel, bool Value);
    void DoChannelLineStatus(int Channel, const QString& StateText);
    void DoLineConfiguration(const QString& LineName);

    // ---- user actions
    void BCallClick(int Channel);
    void BOnAirClick(int Channel);
    void BConfigClick();
    virtual void BGeneralClick();
    void BCallBookClick();
    void BEthernetConfigClick();
    void BMiscellaneousClick();
    void BNetWorkSettingsClick();
    void BVuClick();
    void Delete1Click();
    void LIPClick();

    bool IncomingCall[2] = {false, false};

    // The child windows, none while closed.
    QPointer<QWidget> General;
    QPointer<QWidget> Ethernet;
    QPointer<QWidget> Miscellaneous;
    QPointer<QWidget> Contacts;
    QPointer<TfmVumeterXBase> Vumeter;
    QPointer<QWidget> Network;

    // Delete, Temporal Connect / Disconnect: none until first asked for.
    QMenu* PopupMenu();
    QMenu* pm1 = nullptr;
    QTimer* TimerNotifyExample = nullptr;          // the disconnected blink, 500 ms
    QTimer* TimerInComingCallShakeCHx = nullptr;   // the incoming-call blink, 1000 ms
    // Starts and stops both blinks: they rest while the panel is out of sight.
    corvane::TUnseenRest* FRest = nullptr;

    // The access-code loop run on every remote-control configuration read.
    corvane::TLogonLoop Logon;
    bool HasOwnModalWindow() const override;

    // "Are you sure?" before a deletion: calls Ok when confirmed. A message box
    // by default; tests answer here.
    std::function<void(QWidget* Parent, std::function<void()> Ok)> ConfirmDelete;
    // Opens a web page; the user's browser by default.
    std::function<void(const QUrl& Url)> WebPageOpener;

    // None until the form is built (EnsureForm).
    std::unique_ptr<Ui::TfmCorvaneBrisalVisual> ui;

protected:
    TfmCorvaneBrisalVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host, int Port, int ViewMode,
                           TdmADOProjects* Projects, int IdCorvaneDDBB, TCorvaneModel DeviceModel, const TShape& Shape);
    QWidget* CreateChannelInfo(int Channel, int X, int Y) override;
    // The family's vu-meter window, owned by the panel.
    virtual TfmVumeterXBase* CreateVumeter();
    // The form as the family has it, once built (EnsureForm).
    virtual void AdaptForm() {}
    // What a control shows for a picture of the family's look; a member with
    // pictures of its own maps them here.
    enum class TPictureUse { Call, Sync, Tx, Rx };
    virtual QPixmap PictureFor(TPictureUse Use, corvane::PanelPicture Which) const;
    // BConfig (and with it the channel area and vu-meter button) was enabled or disabled.
    virtual void EnablesChanged() {}
    bool ConfigEnabled() const { return FLook.ConfigOn == 1; }
    // The channel a device event is shown on.
    int Shown(int Channel) const { return (FShape.Channels == 1 && FShape.FoldSecond) || Channel != 1 ? 0 : 1; }
    // A channel's line is drawn from its configuration, which a reply gives
    // before the channel's main/backup state and its connection format: once
    // the whole message is read the line is drawn again from all of it.
    void RedrawLineAfterMessage(int Channel);
    // The mouse entered (or left) one of a channel's line controls: bold while inside.
    virtual void ChannelHover(int Channel, QObject* Control, bool Entered);
    void SetHover(int Channel, bool On);
    const TShape FShape;

private:
    // What the form shows, kept while there is none and shown once when it
    // comes (ShowLook); while the form exists each change goes to both.
    struct TLook {
        int Frame = -1;                  // the four ping frames' colour
        QString Screen;                  // LStatusScreen
        signed char RemoteShown = -1;    // LIsRemote visible, -1 as the form has it
        int RemoteColour = -1;           // LIsRemote's text colour, -1 the form's
        signed char ChannelsOn = -1;     // PanelCHs enabled, -1 as the form has it
        signed char CategoriesOn = -1;   // PCategoryButtons1 enabled
        signed char ConfigOn = -1;       // BConfig enabled
        signed char VuOn = -1;           // BVu enabled
        bool CallButtonsOn = false;      // the call and on-air buttons enabled by a connection
        bool VuShown = false;            // BVu shown once the device sends levels
        corvane::PanelPicture Tx[2] = {corvane::PanelPicture::LampGray, corvane::PanelPicture::LampGray};
        corvane::PanelPicture Rx[2] = {corvane::PanelPicture::LampGray, corvane::PanelPicture::LampGray};
        corvane::PanelPicture Call[2] = {corvane::PanelPicture::OnAirOff, corvane::PanelPicture::OnAirOff};
        corvane::PanelPicture Sync[2] = {corvane::PanelPicture::LampGray, corvane::PanelPicture::LampGray};
        bool AudioSet[2] = {false, false};
        QString Uri[2];
        bool UrisSet = false;
        QString Host;                    // LIP
        int Layout = 0;                  // 0 none (list view), 1 normal, 2 small
        int Colour = -1;                 // the panel's colour on the shapes
    } FLook;
    void ShowLook();
    void SetScreenText(const QString& Text);
    void SetRemoteShown(bool Shown);
    void SetRemoteColour(int Colour);
    void SetEnables(bool Channels, bool Config, bool Vu);
    void SetCategoriesOn(bool On);
    void SetHost(const QString& Host);
    void ApplyLayout();
    void ApplyOnAir(int Channel);
    void ApplyCallGlyph(int Channel);
    void ApplyAudio(int Channel);

    void NormalLayout();
    void SmallLayout();
    void LayStatusLines();
    void PlaceFrame();
    void SetFrameColour(int Colour);
    // ShowConnectionState for a device known to be (or not) one the computer calls.
    void ShowConnectionStateOf(int State, bool Client);
    void HideConfigButtons();
    void RefreshPopup(int Channel);
    void BlinkTick();
    void IncomingTick();
    bool IsTCPIPClient();
    // The row's flag read again; kept for the blink, which must not read the
    // database twice a second while the device is away.
    bool ReadClientFlag();
    // Opens one child window by the convention: none when Create gives none.
    void OpenChild(QPointer<QWidget>& Ref, QWidget* Button, const std::function<QWidget*()>& Create);
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    corvane::TIncomingCallBlink FBlink;
    bool FRecreateAfterLogon = false;
    bool FClient = true; // the row's IsTCPIPClient as last read
    bool FLineRedrawDue[2] = {false, false};
    int FScreenGrowth = 0; // what the status font added to the screen's height
    signed char FOnAirShown[2] = {-1, -1}; // the flag each on-air icon shows, -1 none yet
};
