#pragma once
// The base of every device panel. A panel owns its device object, binds the
// device's events to its handlers and fires its own panel events, which the
// panel list relays to the main window. The form itself is never shown: its
// main panel is placed in the main window's panel area and is what the user
// sees; the form owns the device object, the child windows and the controls.
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
namespace corvane {
class TCorvaneFleet;
}
class TCorvane;
struct TCorvaneHooks;
class TContactList;
class TProfileList;
class TdmADOConnection;
class TdmADOProjects;
class TdmDDBBCorvaneBrisal;

// Which audio flags of a channel changed: Tx is what the device sends, Rx
// what it receives. Carried as named fields from the device to the main
// window so that no hop can swap them.
struct TAudioPresenceChange {
    bool TxChanged = false;
    bool RxChanged = false;
};

// A label of a panel that other windows set and read by name. A panel whose
// form is built when first needed has no label yet: what is set meanwhile is
// kept here and handed to the label when the form comes, and a read before
// then builds the form (Need), so every caller sees what the label would show.
class TPanelLabel {
public:
    // The label takes over what was kept.
    TPanelLabel& operator=(QLabel* Label);
    // The label is yet to come: keep what is set, build the form on a read.
    void Expect(std::function<void()> Need);
    QLabel* data() const;
    // False once the label went with the panel area.
    explicit operator bool() const { return !m_label.isNull() || m_need; }
    TPanelLabel* operator->() { return this; }
    void setText(const QString& Text);
    QString text();
    void setTextFormat(Qt::TextFormat Format);
    Qt::TextFormat textFormat();
    void setPixmap(const QPixmap& Pixmap);
    QPixmap pixmap();

private:
    QLabel* Label();
    enum class Content { None, Text, Pixmap };
    QPointer<QLabel> m_label;
    std::function<void()> m_need;
    Content m_content = Content::None;
    QString m_text;
    std::optional<QPixmap> m_pixmap; // seldom set
    bool m_formatSet = false;
    Qt::TextFormat m_format = Qt::AutoText;

public:
    TPanelLabel() = default;
    TPanelLabel(const TPanelLabel&) = delete;
    TPanelLabel& operator=(const TPanelLabel&) = delete;
};

class TfmCorvaneVisual : public QWidget {
    Q_OBJECT
public:
    // ---- panel events (each carries the panel's IdCorvaneDDBB unless said otherwise)
    using TIdEvent = std::function<void(int IdCorvaneDDBB)>;
    using TRegisterEvent = std::function<void(int IdCorvaneDDBB, int EventId)>;
    // StatusCode, Description, the device's MAC id (IdCorvaneDevice).
    using TConnectionEvent = std::function<void(int StatusCode, const QString& Description, const QString& IdCorvaneDevice)>;
    // Count, -1, Incoming (true: a message came in, false: a frame went out).
    using TMessageCountEvent = std::function<void(int IdCorvaneDDBB, int Count, int Unused, bool Incoming)>;
    using TAudioActivityEvent = std::function<void(int IdCorvaneDDBB, int Channel, TAudioPresenceChange Change)>;
    using TChannelEvent = std::function<void(int IdCorvaneDDBB, int Channel)>;
    using TLineStatusEvent = std::function<void(int IdCorvaneDDBB, int Channel, const QString& StateText)>;
    using TErrorLogEvent = std::function<void(int IdCorvaneDDBB, int ChangeId, const QString& ErrorText)>;
    using TContactsEvent = std::function<void(int IdCorvaneDDBB, TContactList* Contacts)>;
    using TProfilesEvent = std::function<void(int IdCorvaneDDBB, TProfileList* Profiles)>;
    using TVumeterOpenCloseEvent = std::function<void(int IdCorvaneDDBB, bool Opened)>;
    using TDataInEvent = std::function<void(int IdCorvaneDDBB, const QString& Text)>;

    // Owner: none (the panel list owns the panel). ViewMode: 0 normal, 1 small,
    // 3 list view. Model constructors create the device object with
    // (Connection, Host, Port, IdCorvaneDDBB) through SetDevice, bind its events
    // and then finish with FinishCreate.
    TfmCorvaneVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host, int Port, int ViewMode,
                     TdmADOProjects* Projects, int IdCorvaneDDBB);
    // Closes the child windows while the device still exists, stores the
    // position, unbinds and frees the device object, frees the popups and the
    // main panel (wherever it is parented).
    ~TfmCorvaneVisual() override;

    // ---- fields
    bool HostedInListItem = false;
    int IdCorvaneDDBB = -1;
    bool DemoMode = false;
    bool Small = false;
    TdmADOConnection* Connection = nullptr;
    TdmADOProjects* Projects = nullptr;
    // The owned device object; replaced only by RecreateDevice, so never keep it.
    TCorvane* Device = nullptr;

    // Shared controls, set by the model constructor; the channel 2 entries stay
    // empty for one-channel models. All may vanish with the panel area.
    QPointer<QFrame> MainPanel;
    TPanelLabel NameLabel;
    TPanelLabel ScreenImage;
    QPointer<QLabel> StatusLabel[2];
    QPointer<QLabel> DetailLabel[2];
    QPointer<QFrame> LeftPanel[2];
    QPointer<QFrame> BodyPanel[2];
    QPointer<QLabel> LeftCaption[2]; // the "CH1" / "CH2" text of the left panels
    QPointer<QWidget> ChannelInfo[2];

    // ---- the 26 panel events, in declaration order
    TRegisterEvent OnRegisterEvent;
    TIdEvent OnDelete;
    TConnectionEvent OnConnected;
    TConnectionEvent OnDisconnected;
    TIdEvent OnConfigurationReceived;
    TIdEvent OnNoKeepAlive;
    TMessageCountEvent OnMessageCount;
    TIdEvent OnDragMove; // each move while the main panel is dragged
    TIdEvent OnDragEnd;  // the drag that moved it ended
    TAudioActivityEvent OnAudioActivity;
    TChannelEvent OnOnAirChanged;
    TChannelEvent OnChannelChanged;
    TChannelEvent OnChannelInfoChanged;
    TLineStatusEvent OnLineStatus;
    TErrorLogEvent OnErrorLog;
    TContactsEvent OnContactsReceived;
    TProfilesEvent OnProfilesReceived;
    TIdEvent OnDateTimeReceived;
    TChannelEvent OnCallButton;
    TIdEvent OnLastCallsChanged;
    TIdEvent OnModelDetected;
    TIdEvent OnSocketInfo;
    TIdEvent OnNoMoreConnections;
    TIdEvent OnScreenImage;
    TVumeterOpenCloseEvent OnVumeterOpenClose;
    TDataInEvent OnDataIn;

    // ---- the form
    // Builds the panel's form (every control inside the main panel) if it is
    // not built yet. A model may build it only when first needed: the main
    // panel exists from the start, the form when the main panel is first
    // painted or something needs a control. Until then the panel keeps what it
    // shows as state and shows it all when the form comes.
    virtual void EnsureForm() {}
    bool FormBuilt() const { return !FFormPending; }

    // ---- the ten operations of every model panel
    virtual void BindDeviceEvents() = 0;
    // 1: idle look at creation; 0: about to connect.
    virtual void ShowInitialState(int State) = 0;
    // 2 connected, 3 disconnected (a device that calls in fires OnDelete).
    virtual void ShowConnectionState(int State) = 0;
    virtual void RefreshDialogs() = 0;
    // Replaces the device object after its address changed; run it through
    // RequestRecreateDevice, never from inside the device's own event.
    virtual void RecreateDevice(TdmADOConnection* Connection) = 0;
    // 0 normal, 1 small; nothing when Mode equals Small.
    virtual void SetViewMode(int Mode) = 0;
    virtual void CloseChildForms(bool All) = 0;
    virtual void CloseCodecSelection() = 0;
    virtual void CloseVumeter() = 0;
    virtual void ApplyColour() = 0;

    // ---- services
    // IsTCPIPClient row: OnRegisterEvent (12), ShowInitialState (0), the link
    // connects, false. A device that calls in: OnRegisterEvent (13), true.
    bool Connect();
    void StorePosition();
    // Clears every device event pointer (BindDeviceEvents may have set any).
    void UnbindDeviceEvents();
    // The main panel follows the mouse while a button is held on it, inside
    // its parent (OnDragMove at each move); the new place is stored when the
    // button is released (then OnDragEnd).
    void EnableDrag();
    // Handler of the device's OnScreenImage.
    void LoadScreenPicture(const QString& Data);
    // Opens channel 0 or 1's information popup at the mouse pointer.
    void ShowChannelInfo(int Channel);
    QWidget* GetChannelInfo(int Channel) const;
    void ShowChannelStatus(int Channel);
    void ClearChannelLines();
    void UseStatusFont();
    static int CallStateGlyph(TCallState State);
    // Callbacks for the panel's contact books window.
    void DoAddContacts(QObject* Sender, TContactList& Contacts);
    void DoModifyContacts(QObject* Sender, TContactList& Contacts);
    void DoDeleteContacts(QObject* Sender, TContactList& Contacts);

    // A child window of the panel has closed (OpenOnce reports it). Models
    // clear what OpenOnce does not, then call the base, which brings the main
    // panel to the front.
    virtual void ChildFormClosed(QObject* Sender);
    // The vu-meter window (opened once) has closed: the opener is told.
    void VumeterClosed();

    // Opens the device's web page in the user's browser (valid IPv4 hosts only).
    void OpenWebPage();

    // The fleet the panel's device objects join (the panel list's); the
    // current device joins at once, a re-created one takes its place.
    void JoinFleet(corvane::TCorvaneFleet* Fleet);

    // RecreateDevice after the current event has returned.
    void RequestRecreateDevice();
    // Whether a modal window of this panel is open (a question it asked, a
    // window it opened, its access-code prompt): the panel is not freed under it.
    virtual bool HasOwnModalWindow() const;
    // True while the panel asks for its removal because its device, which
    // connects in, dropped: that removal is cancelled if the device comes back first.
    bool RemovalOnDrop() const { return m_removalOnDrop; }
protected:
    // The device's hooks, which only the panel sets (none while there is no device).
    TCorvaneHooks* DeviceHooks() const;
    // Takes ownership of a freshly created device object (model constructors).
    void SetDevice(TCorvane* NewDevice);
    // The common end of a model constructor: UseStatusFont, ClearChannelLines,
    // ApplyColour, EnableDrag, position from the row.
    void PlaceFromDatabase();

    // A device that calls in loses its panel with its connection: fires OnDelete as such.
    void RequestRemovalOnDrop();
    // Drops the device's link and keeps it down until the next Connect.
    void DisconnectAndStayDown();

    // Base handlers bound by every model panel.
    void DoDeviceConnected(int StatusCode, const QString& Description);
    void DoDeviceDisconnected(int StatusCode, const QString& Description);
    // Binds the base handlers of the table every model panel shares.
    void BindBaseDeviceEvents();

    // The generic steps of RecreateDevice: stop blink (models do), read the row's
    // address, unbind and free the device object, create one of the same class,
    // bind, ShowConnectionState (3), connect. Returns the new host for the
    // address label.
    QString ReplaceDevice();

    // Creates the channel information popup (TfmChannelInfo); a model may make its own.
    virtual QWidget* CreateChannelInfo(int Channel, int X, int Y);

    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Watches the windows the panel owns as they are first shown (KeepAboveMainWindow).
    void childEvent(QChildEvent* Event) override;

    // The form is yet to be built (models that build it when first needed).
    bool FFormPending = false;
    // The row's fields, read once while a model panel is made: nothing writes
    // the row in between, so its several reads give these.
    std::optional<TdmDDBBCorvaneBrisal::TPanelFields> FRow;
    // What each channel's status line shows, kept for a form built later.
    struct TChannelLine {
        QString Status;
        QString Detail;
        bool Shown = false;    // the line's boxes are shown
        bool Coloured = false; // a status gave the colours below
        QColor Text;
        QColor LeftBack;
        QColor LeftFont;
    };
    TChannelLine FLines[2];
    // Shows a channel's kept line on its controls (with its colours when Colours).
    void ApplyChannelLine(int Index, bool Colours);
    // Device texts as plain text, the status font: once the labels exist.
    void PrepareLabels();

private:
    // The form is never shown, so a window it owns would belong to no shown
    // window and fall behind the main window at the first click there: each
    // is kept above the window that shows the main panel instead.
    void KeepAboveMainWindow(QWidget* Window) const;
    QObject* m_dragSource = nullptr; // compared only, never used
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_dragMoved = false;
    void EndDrag();
    bool m_recreatePending = false;
    bool m_removalOnDrop = false;
    bool m_stayDown = false;
    QPointer<corvane::TCorvaneFleet> m_fleet;
};

namespace corvane::panels {

// The colours of one channel status line by call state, as 24-bit values with
// red in the low byte.
struct StatusLineColours {
    int LeftPanel = 0;
    int LeftFont = 0;
    int Text = 0;
};
StatusLineColours StatusColoursFor(TCallState State, TCorvaneModel Model);

// "<interface> <format or coding> <first word of the line state>".
QString StatusLineText(const QString& InterfaceText, const QString& FormatOrCoding, const QString& LineStateText);
// The line state text up to and including its first blank (whole without one).
QString LineStateWord(const QString& LineStateText);
// Whether the detail line shows the caller (states 1 to 4, 6, 7) rather than the state text.
bool DetailShowsCaller(TCallState State);

// Where a channel popup of 370 x 327 opens for a cursor at (X, Y).
QPoint ChannelInfoPlace(QPoint Cursor, QRect WorkArea);

// Sets a widget's style sheet only when it differs: setting even the same
// sheet again restyles the widget and its children, which a fleet of panels
// refreshed on every event cannot afford.
void SetStyleSheetIfChanged(QWidget* Widget, const QString& Sheet);
// The widget's text colour, in every state; nothing when it has that colour already.
void SetTextColourIfChanged(QWidget* Widget, const QColor& Colour);
// The widget's background and text colours, in every state; nothing when it
// has both already (a palette set again is spread to every child).
void SetPanelColoursIfChanged(QWidget* Widget, const QColor& Background, const QColor& Text);
// The widget's background colour in every state, filled; nothing when it has
// it already (building and resolving a palette only to find it equal costs
// more than the look-up).
void SetBackgroundIfChanged(QWidget* Widget, const QColor& Background);
// The label's picture; nothing when it shows that picture (the same shared
// pixmap) already: setting it again updates the label and asks for a relayout.
void SetPixmapIfChanged(QLabel* Label, const QPixmap& Pixmap);

// The front-panel picture file of a description inside ImgFolder; empty when
// the description leaves no usable name.
QString ScreenPicturePath(const QString& ImgFolder, const QString& Description);
// A BMP of at most 16 MiB.
bool IsAcceptableScreenPicture(const QByteArray& Data);
constexpr qsizetype kMaxScreenPicture = 16 * 1024 * 1024;

// The device's web page: http://<host>/ for a valid IPv4 address, else an empty URL.
QUrl DeviceWebPage(const QString& Host);

} // namespace corvane::panels
