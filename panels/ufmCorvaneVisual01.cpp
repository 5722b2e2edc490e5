/*
 * Holds the common part of a device's live panel, with the helpers that choose its colours, texts
 * and places. The panel owns the device object: SetDevice takes it, BindBaseDeviceEvents hangs
 * lambdas on its hooks, and UnbindDeviceEvents has to empty them before the device is freed.
 * Events come in through the hooks, change the labels and go on to the owner by callbacks that may
 * be unset. A channel's line is composed in FLines first and then copied to the widgets that
 * exist. MainPanel may live under another parent, so dragging works through an event filter.
 */
#include "panels/ufmCorvaneVisual01.h"

#include "device/uCorvaneFleet.h"

#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/uTCorvaneInfo.h"
#include "device/ui/uOpenOnce.h"
#include "device/ui/uShownText.h"
#include "panels/uPanelAreaView.h"
#include "panels/uPanelRules.h"
#include "panels/ufmChannelInfo.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uProgramPaths.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"
#include "protocol/ui/uWindowKit.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHostAddress>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtDebug>

#include <exception>

namespace corvane::panels {

namespace {
constexpr int kGreen = 32768;          // RGB 0, 128, 0
constexpr int kMorvikGreen = 3070626;  // RGB 162, 218, 46
constexpr int kIdleGrey = 15395562;    // RGB 234, 234, 234
constexpr int kRed = 255;
constexpr int kBlack = 0;
constexpr int kWhite = 16777215;
// The popup's size is needed before the popup exists, to choose its side of the cursor; it has to
// agree with the real window.
constexpr int kPopupWidth = 370;
constexpr int kPopupHeight = 327;
} // namespace

// Three groups of states share a set of colours each. States not listed, such as connecting or
// ringing, fall to the red default.
StatusLineColours StatusColoursFor(TCallState State, TCorvaneModel Model)
{
    const bool morvik = Model == 8;
    switch (State) {
    case callStateOk:
        return {kIdleGrey, kBlack, morvik ? kWhite : kBlack};
    case callStateConnected:
    case callStateConnectedNoSync:
    case callStateConnectedNoData: {
        const int green = morvik ? kMorvikGreen : kGreen;
        return {green, morvik ? kBlack : kWhite, green};
    }
    default:
        return {kRed, kWhite, kRed};
    }
}

// Cuts after the first blank and keeps that blank: "Connected 64k" has it at index 9, so 10
// characters remain. A text without a blank is returned whole.
QString LineStateWord(const QString& LineStateText)
{
    const qsizetype blank = LineStateText.indexOf(QLatin1Char(' '));
    return blank < 0 ? LineStateText : LineStateText.left(blank + 1);
}

// The two joining blanks are put in even when a part is empty. "IP", "OPUS" and "Connected 64k"
// give "IP OPUS Connected ", with the blank LineStateWord keeps.
QString StatusLineText(const QString& InterfaceText, const QString& FormatOrCoding, const QString& LineStateText)
{
    return InterfaceText + QLatin1Char(' ') + FormatOrCoding + QLatin1Char(' ') + LineStateWord(LineStateText);
}

// The first test is a range, so it depends on the order of the enumeration: a state inserted
// between these two would show the caller as well.
bool DetailShowsCaller(TCallState State)
{
    return (State >= callStateConnecting && State <= callStateConnectedNoData) || State == callStateIncomingCall
           || State == callStateRemoteRinging;
}

QPoint ChannelInfoPlace(QPoint Cursor, QRect WorkArea)
{
    // Opens beside the cursor, on its other side near the right or bottom
    // edge, and never off the screen the cursor is on.
    QPoint at = Cursor;
    // On a 1920-wide area starting at 0 the limit is 1550: a cursor at 1550 leaves just enough
    // room, one at 1600 moves the popup to 1230.
    if (at.x() > WorkArea.x() + WorkArea.width() - kPopupWidth)
        at.rx() -= kPopupWidth;
    if (at.y() > WorkArea.y() + WorkArea.height() - kPopupHeight)
        at.ry() -= kPopupHeight;
    // Moving to the other side can itself pass the left or top edge of a small area, so the place
    // is fitted once more.
    return PlaceWithin(WorkArea, QSize(kPopupWidth, kPopupHeight), at);
}

void SetStyleSheetIfChanged(QWidget* Widget, const QString& Sheet)
{
    // Setting a style sheet makes Qt restyle the widget and its children, so an equal sheet is not
    // set again.
    if (Widget && Widget->styleSheet() != Sheet)
        Widget->setStyleSheet(Sheet);
}

namespace {

// The role is the widget's own (not inherited) and has the colour in every group.
bool HasOwnColour(const QPalette& Palette, QPalette::ColorRole Role, const QColor& Colour)
{
    // A colour that matches only by inheritance counts as not set, because it would change along
    // with the parent's.
    return Palette.isBrushSet(QPalette::Active, Role) && Palette.color(QPalette::Active, Role) == Colour
           && Palette.color(QPalette::Inactive, Role) == Colour && Palette.color(QPalette::Disabled, Role) == Colour;
}

} // namespace

void SetTextColourIfChanged(QWidget* Widget, const QColor& Colour)
{
    if (!Widget)
        return;
    QPalette palette = Widget->palette();
    if (HasOwnColour(palette, QPalette::WindowText, Colour))
        return;
    // Without a group, setColor writes the active, inactive and disabled groups alike, which is
    // what HasOwnColour looks for on the next call.
    palette.setColor(QPalette::WindowText, Colour);
    Widget->setPalette(palette);
}

void SetPixmapIfChanged(QLabel* Label, const QPixmap& Pixmap)
{
    // Equal cache keys mean the same picture. A null pixmap is passed on regardless: a label
    // showing text has a null pixmap too, so the keys would match and the text would stay.
    if (Label && (Label->pixmap().cacheKey() != Pixmap.cacheKey() || Pixmap.isNull()))
        Label->setPixmap(Pixmap);
}

void SetPanelColoursIfChanged(QWidget* Widget, const QColor& Background, const QColor& Text)
{
    if (!Widget)
        return;
    QPalette palette = Widget->palette();
    if (HasOwnColour(palette, QPalette::Window, Background) && HasOwnColour(palette, QPalette::WindowText, Text))
        return;
    // Both roles go in with one setPalette, so the widget gets one palette change instead of two.
    palette.setColor(QPalette::Window, Background);
    palette.setColor(QPalette::WindowText, Text);
    Widget->setPalette(palette);
}

void SetBackgroundIfChanged(QWidget* Widget, const QColor& Background)
{
    if (!Widget)
        return;
    if (!HasOwnColour(Widget->palette(), QPalette::Window, Background)) {
        QPalette palette = Widget->palette();
        palette.setColor(QPalette::Window, Background);
        Widget->setPalette(palette);
    }
    // Outside the test on purpose: the colour may be right already while the flag is still off,
    // and then nothing would be painted.
    Widget->setAutoFillBackground(true);
}

QString ScreenPicturePath(const QString& ImgFolder, const QString& Description)
{
    // A description that leaves no usable name gives an empty path, which LoadScreenPicture takes
    // as a reason to store nothing.
    const QString part = LogFileNamePart(Description);
    if (part.isEmpty())
        return QString();
    return QDir(ImgFolder).filePath(part + QStringLiteral(".bmp"));
}

bool IsAcceptableScreenPicture(const QByteArray& Data)
{
    // The cheap tests come first: size, then the two letters a BMP file starts with. Only data
    // that passes both is decoded.
    if (Data.size() > kMaxScreenPicture || !Data.startsWith("BM"))
        return false;
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    QImage image;
    // Decodes the picture itself, not just its header, so data that merely begins like a bitmap is
    // refused.
    return reader.read(&image) && !image.isNull();
}

QUrl DeviceWebPage(const QString& Host)
{
    // Host names and IPv6 addresses end here with an invalid URL, which OpenWebPage does not open.
    if (!IsValidIPv4(Host))
        return QUrl();
    const QHostAddress address(Host);
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // The host is written again from the parsed address, not copied from the text received.
    url.setHost(address.toString());
    url.setPath(QStringLiteral("/"));
    return url;
}

} // namespace corvane::panels

using namespace corvane::panels;
using corvane::AvailableAreaAt;
using corvane::ColourFromBgr;

// ------------------------------------------------------------------ TPanelLabel

QLabel* TPanelLabel::data() const
{
    // Gives what is attached now, possibly null, and unlike Label() does not cause the form to be
    // built.
    return m_label.data();
}

void TPanelLabel::Expect(std::function<void()> Need)
{
    // From now until a label is attached, values set are kept for it. With neither a label nor
    // this function, they are dropped.
    m_need = std::move(Need);
}

// Attaches the real label and hands over what was kept for it. Assigning null also discards the
// kept values and the build function.
TPanelLabel& TPanelLabel::operator=(QLabel* NewLabel)
{
    m_label = NewLabel;
    m_need = nullptr;
    if (NewLabel) {
        // The format goes in before the text, so a device's text kept as plain is not first taken
        // for markup.
        if (m_formatSet)
            NewLabel->setTextFormat(m_format);
        if (m_content == Content::Text)
            NewLabel->setText(m_text);
        else if (m_content == Content::Pixmap)
            NewLabel->setPixmap(*m_pixmap);
    }
    // Once handed over, the kept values are emptied: the label itself now holds the state, and a
    // later attachment must not bring old contents back.
    m_content = Content::None;
    m_text.clear();
    m_pixmap.reset();
    m_formatSet = false;
    return *this;
}

QLabel* TPanelLabel::Label()
{
    // Builds the form on demand. The result can still be null if building it attached no label.
    if (!m_label && m_need) {
        // Copied: building the form attaches the label, which clears it.
        const std::function<void()> need = m_need;
        need();
    }
    return m_label.data();
}

void TPanelLabel::setText(const QString& Text)
{
    // A device's text (a line status may run to thousands of characters): cut to what a panel can hold.
    const QString shown = corvane::CutShownText(Text);
    if (m_label) {
        m_label->setText(shown);
    } else if (m_need) {
        // Text and pixmap replace each other, as they do in a QLabel, so the last one set is what
        // the label will get.
        m_content = Content::Text;
        m_text = shown;
        m_pixmap.reset();
    }
}

QString TPanelLabel::text()
{
    // A kept text is answered without building the form. When none is kept, the label's own design
    // text is wanted, and reading that does build it.
    if (!m_label && m_need && m_content == Content::Text)
        return m_text;
    QLabel* label = Label();
    return label ? label->text() : QString();
}

void TPanelLabel::setTextFormat(Qt::TextFormat Format)
{
    if (m_label) {
        m_label->setTextFormat(Format);
    } else if (m_need) {
        m_formatSet = true;
        m_format = Format;
    }
}

Qt::TextFormat TPanelLabel::textFormat()
{
    // The same rule as in text(): a kept format is answered from here, otherwise the form is built
    // to read the label's.
    if (!m_label && m_need && m_formatSet)
        return m_format;
    QLabel* label = Label();
    return label ? label->textFormat() : Qt::AutoText;
}

void TPanelLabel::setPixmap(const QPixmap& Pixmap)
{
    if (m_label) {
        m_label->setPixmap(Pixmap);
    } else if (m_need) {
        m_content = Content::Pixmap;
        m_text.clear();
        m_pixmap = Pixmap;
    }
}

QPixmap TPanelLabel::pixmap()
{
    // m_content says Pixmap only while m_pixmap holds a value, so it can be dereferenced here.
    if (!m_label && m_need && m_content == Content::Pixmap)
        return *m_pixmap;
    QLabel* label = Label();
    return label ? label->pixmap() : QPixmap();
}

// ------------------------------------------------------------- TfmCorvaneVisual

TfmCorvaneVisual::TfmCorvaneVisual(QWidget* Owner, TdmADOConnection* Connection_, const QString& /*Host*/,
                                   int /*Port*/, int /*ViewMode*/, TdmADOProjects* Projects_, int IdCorvaneDDBB_)
    : QWidget(Owner)
{
    // A panel without an owner is a hidden window of its own: naming its
    // screen at once (the one Qt would find at its place) spares every
    // widget of the form the search for it, done at each one's creation.
    if (!Owner) {
        // screenAt() gives null when no screen covers the point; the primary screen is then used.
        QScreen* screen = QGuiApplication::screenAt(geometry().center());
        setScreen(screen ? screen : QGuiApplication::primaryScreen());
    }
    DemoMode = GetDemoVersion();
    Projects = Projects_;
    Connection = Connection_;
    HostedInListItem = false;
    IdCorvaneDDBB = IdCorvaneDDBB_;
}

TfmCorvaneVisual::~TfmCorvaneVisual()
{
    // Models close their own windows in their destructors (while the device
    // still exists); the base only finishes.
    StorePosition();
    // The hooks hold lambdas that capture this panel, so they are emptied before the device is
    // freed and can no longer call into a panel half destroyed.
    UnbindDeviceEvents();
    if (Device) {
        // The fleet lets go of the device while the object still exists.
        if (m_fleet)
            m_fleet->Remove(Device);
        Device->Free();
        Device = nullptr;
    }
    for (QPointer<QWidget>& popup : ChannelInfo) {
        delete popup.data();
        popup = nullptr;
    }
    // The main panel may live in the main window's panel area.
    if (MainPanel) {
        // A main panel still under this widget is deleted with it by Qt; one moved to another
        // parent would outlive it, so it is deleted here. The filter goes first, to keep the
        // panel's last events away from this object.
        MainPanel->removeEventFilter(this);
        if (MainPanel->parent() != this)
            delete MainPanel.data();
    }
}

TCorvaneHooks* TfmCorvaneVisual::DeviceHooks() const
{
    // The hooks are part of the device object, so the pointer is good only as long as that device
    // is.
    return Device ? static_cast<TCorvaneHooks*>(Device) : nullptr;
}

void TfmCorvaneVisual::JoinFleet(corvane::TCorvaneFleet* Fleet)
{
    // The device leaves its old fleet before it joins another. Passing null only takes it out.
    if (m_fleet && m_fleet != Fleet && Device)
        m_fleet->Remove(Device);
    m_fleet = Fleet;
    if (m_fleet && Device)
        m_fleet->Add(Device);
}

void TfmCorvaneVisual::SetDevice(TCorvane* NewDevice)
{
    // Only takes the pointer: an earlier device is not freed and no events are bound.
    // ReplaceDevice does both around this call.
    Device = NewDevice;
    // A device created for id -1 made its row: the panel takes the new key.
    if (Device)
        IdCorvaneDDBB = Device->DeviceId();
}

void TfmCorvaneVisual::PrepareLabels()
{
    // These labels show the device's and the database's texts: never as markup.
    if (NameLabel)
        NameLabel->setTextFormat(Qt::PlainText);
    for (QLabel* label : {StatusLabel[0].data(), StatusLabel[1].data(), DetailLabel[0].data(), DetailLabel[1].data()}) {
        if (label)
            label->setTextFormat(Qt::PlainText);
    }
    UseStatusFont();
}

void TfmCorvaneVisual::PlaceFromDatabase()
{
    PrepareLabels();
    // Leaves both channel lines empty and their panels hidden until a status comes.
    ClearChannelLines();
    ApplyColour();
    EnableDrag();
    if (MainPanel && Device) {
        // When FRow is set, place and description come from it and the device is not asked for
        // them.
        if (FRow) {
            MainPanel->move(FRow->Left, FRow->Top);
            if (NameLabel)
                NameLabel->setText(FRow->Description);
        } else {
            MainPanel->move(Device->PanelLeft(), Device->PanelTop());
            if (NameLabel)
                NameLabel->setText(Device->Description());
        }
    }
}

// False does not mean failure: for a TCP/IP client the attempt has been started and its outcome
// comes through the events. A device that is not a client gives true.
bool TfmCorvaneVisual::Connect()
{
    if (!Device)
        return false;
    // Cancels an earlier DisconnectAndStayDown; otherwise the next drop would stop the
    // reconnecting again.
    m_stayDown = false;
    if (Device->IsTCPIPClient()) {
        if (OnRegisterEvent)
            OnRegisterEvent(IdCorvaneDDBB, 12);
        ShowInitialState(0);
        if (Device)
            Device->Reconnect();
        return false;
    }
    if (OnRegisterEvent)
        OnRegisterEvent(IdCorvaneDDBB, 13);
    return true;
}

void TfmCorvaneVisual::StorePosition()
{
    if (!MainPanel || !Device)
        return;
    // Called from destructors and mouse events: a failed write must not escape.
    try {
        // Vertical position first, then horizontal: the reverse of the order move() takes.
        Device->SetPanelPosition(MainPanel->y(), MainPanel->x());
    } catch (const std::exception& e) {
        qWarning() << "The panel's position could not be stored:" << e.what();
    }
}

void TfmCorvaneVisual::UnbindDeviceEvents()
{
    if (!Device)
        return;
    Device->ClearEvents();
    // Emptied by hand, because ClearEvents leaves the list_info event in place and a late answer
    // would call a lambda of a panel already gone.
    DeviceHooks()->OnListInfoReceived = nullptr;
    DeviceHooks()->OnSyncChanged = nullptr;
}

void TfmCorvaneVisual::BindBaseDeviceEvents()
{
    // A device must be set before this is called. The owner's callbacks are looked up when an
    // event arrives, not now, so they may be assigned after binding.
    TCorvaneHooks* d = DeviceHooks();
    d->OnConnected = [this](int code, const QString& text) { DoDeviceConnected(code, text); };
    d->OnDisconnected = [this](int code, const QString& text) { DoDeviceDisconnected(code, text); };
    d->OnSystemReceived = [this](int) {
        if (OnConfigurationReceived)
            OnConfigurationReceived(IdCorvaneDDBB);
    };
    d->OnActivity = [this](int count, int unused, bool incoming) {
        if (OnMessageCount)
            OnMessageCount(IdCorvaneDDBB, count, unused, incoming);
    };
    d->OnScreenImage = [this](const QString& data) { LoadScreenPicture(data); };
    d->OnWatchdogExpired = [this](QObject*) {
        if (OnNoKeepAlive)
            OnNoKeepAlive(IdCorvaneDDBB);
    };
    d->OnNameChanged = [this](QObject*) {
        if (NameLabel && Device)
            NameLabel->setText(Device->Description());
    };
    d->OnUpdateRejected = [this](int changeId, const QString& text) {
        if (OnErrorLog)
            OnErrorLog(IdCorvaneDDBB, changeId, text);
    };
    d->OnCallListChanged = [this](QObject*) {
        if (OnLastCallsChanged)
            OnLastCallsChanged(IdCorvaneDDBB);
    };
    d->OnSocketInfo = [this](QObject*) {
        if (OnSocketInfo)
            OnSocketInfo(IdCorvaneDDBB);
    };
    d->OnNoMoreConnections = [this](QObject*) {
        if (OnNoMoreConnections)
            OnNoMoreConnections(IdCorvaneDDBB);
    };
}

void TfmCorvaneVisual::DoDeviceConnected(int StatusCode, const QString& Description)
{
    // The panel shows the new state before the owner hears of it, so the owner's handler finds it
    // up to date.
    ShowConnectionState(csConnected);
    if (OnConnected)
        OnConnected(StatusCode, Description, Device ? Device->DeviceMac() : QString());
}

void TfmCorvaneVisual::DisconnectAndStayDown()
{
    if (!Device)
        return;
    // Set before Disconnect(), because the drop may be reported from inside that call, and
    // DoDeviceDisconnected needs the flag to stop the reconnecting. A drop reported later finds it
    // too.
    m_stayDown = true;
    Device->Disconnect();
    // The drop may have been heard already (the reconnect timer it started is stopped there).
    if (!Device->IsConnected())
        Device->StopReconnecting();
}

void TfmCorvaneVisual::DoDeviceDisconnected(int StatusCode, const QString& Description)
{
    if (m_stayDown && Device)
        Device->StopReconnecting();
    ShowConnectionState(csDisconnected);
    // Without an owner's callback the work ends here, and the child windows are left open.
    if (!OnDisconnected)
        return;
    // Nothing may be thrown out of an event handler into Qt's event loop, so both blocks log the
    // failure and bring the active window forward.
    try {
        OnDisconnected(StatusCode, Description, Device ? Device->DeviceMac() : QString());
        CloseChildForms(true);
    } catch (const std::exception& e) {
        qWarning() << "Handling a disconnection failed:" << e.what();
        if (QWidget* top = QApplication::activeWindow())
            top->raise();
    } catch (...) {
        qWarning() << "Handling a disconnection failed";
        if (QWidget* top = QApplication::activeWindow())
            top->raise();
    }
}

void TfmCorvaneVisual::OpenWebPage()
{
    if (!Device)
        return;
    const QUrl page = DeviceWebPage(Device->Host());
    if (page.isValid())
        QDesktopServices::openUrl(page);
}

void TfmCorvaneVisual::RequestRecreateDevice()
{
    // Requests made before the timer fires are merged into one.
    if (m_recreatePending)
        return;
    m_recreatePending = true;
    // Waiting for the next turn of the event loop lets a caller still running inside the device's
    // code return before that device is replaced. The timer is dropped if the panel goes first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a request made during it is queued and not lost.
        m_recreatePending = false;
        RecreateDevice(Connection);
    });
}

void TfmCorvaneVisual::RequestRemovalOnDrop()
{
    if (!OnDelete)
        return;
    m_removalOnDrop = true;
    // OnDelete may destroy this panel. The guarded pointer then turns null, and the flag, a
    // member, is not touched.
    QPointer<TfmCorvaneVisual> self(this);
    OnDelete(IdCorvaneDDBB);
    if (self)
        m_removalOnDrop = false;
}

bool TfmCorvaneVisual::HasOwnModalWindow() const
{
    // Climbs from the window through its parents. MainPanel is tested as well as this object,
    // since it may sit in the main window, outside this widget's tree.
    const auto ours = [this](const QWidget* Window) {
        for (const QWidget* w = Window; w; w = w->parentWidget()) {
            if (w == this || w == MainPanel.data())
                return true;
        }
        return false;
    };
    // An open menu is a popup and need not be modal, so the search below could miss it.
    if (const QWidget* popup = QApplication::activePopupWidget(); popup && ours(popup))
        return true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows) {
        if (window->isVisible() && window->isModal() && ours(window))
            return true;
    }
    return false;
}

QString TfmCorvaneVisual::ReplaceDevice()
{
    if (!Device)
        return QString();
    // The child windows and channel popups work with the old device, so they are closed while it
    // still exists.
    CloseChildForms(true);
    for (QPointer<QWidget>& popup : ChannelInfo) {
        delete popup.data();
        popup = nullptr;
    }
    QString ip;
    qint32 port = 0;
    // Address and model are read from the old device before it is let go, since the new one is
    // made from them.
    Device->StoredAddress(ip, port);
    const TCorvaneModel model = Device->Model();
    UnbindDeviceEvents();
    TCorvane* old = Device;
    // While the new device is being made, code that tests Device finds none instead of the old
    // one.
    Device = nullptr;
    // release() passes ownership from the smart pointer to the panel, which later ends it with
    // Free().
    SetDevice(corvane::CreateCorvaneOfModel(model, Connection, IdCorvaneDDBB, port, ip).release());
    BindDeviceEvents();
    // The fleet's subscribers hear the old object leave while it still exists.
    if (m_fleet)
        m_fleet->Replace(old, Device);
    old->Free();
    ShowConnectionState(csDisconnected);
    const QString host = Device ? Device->Host() : ip;
    if (NameLabel && Device)
        NameLabel->setText(Device->Description());
    if (Device)
        Device->Reconnect();
    return host;
}

void TfmCorvaneVisual::EnableDrag()
{
    if (MainPanel) {
        // Lets eventFilter tell the dragged panel from the child windows that the same filter
        // watches.
        m_dragSource = MainPanel.data();
        MainPanel->installEventFilter(this);
        MainPanel->setAttribute(Qt::WA_Hover);
    }
}

void TfmCorvaneVisual::childEvent(QChildEvent* Event)
{
    // Polished: its window flags are final, and it is about to be shown.
    if (Event->polished()) {
        // Windows are caught here as they become children of the panel, so the code that creates
        // them need not register them.
        if (auto* window = qobject_cast<QWidget*>(Event->child()); window && window->isWindow())
            window->installEventFilter(this);
    }
    QWidget::childEvent(Event);
}

void TfmCorvaneVisual::KeepAboveMainWindow(QWidget* Window) const
{
    // A child window would belong to this widget, which may be a hidden form while its main panel
    // is seen in the main window. Tying it to the visible window keeps it above that one. Nothing
    // is needed when the two are the same.
    const QWidget* shown = MainPanel ? MainPanel->window() : nullptr;
    if (!shown || shown == this || !shown->windowHandle() || !Window->windowHandle())
        return;
    Window->windowHandle()->setTransientParent(shown->windowHandle());
}

bool TfmCorvaneVisual::eventFilter(QObject* Watched, QEvent* Event)
{
    // A window of the panel's about to be shown (its native window exists, not yet on screen).
    if (Event->type() == QEvent::Show && Watched != m_dragSource && Watched->parent() == this) {
        if (auto* window = qobject_cast<QWidget*>(Watched); window && window->isWindow())
            KeepAboveMainWindow(window);
    }
    if (Watched != m_dragSource || !MainPanel)
        return QWidget::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Paint:
        // About to be seen: its controls are drawn in this same paint.
        if (FFormPending)
            EnsureForm();
        break;
    case QEvent::Enter:
        MainPanel->raise();
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::LeftButton && !HostedInListItem) {
            m_dragging = true;
            m_dragMoved = false;
            // The point of the panel under the mouse at the press; it is kept under the mouse
            // during the drag.
            m_dragOffset = mouse->position().toPoint();
            MainPanel->raise();
            // Carried out of the view it stays on the page, under the mouse.
            corvane::TPanelAreaView::Hold(MainPanel, true);
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        if (m_dragging && !mouse->buttons().testFlag(Qt::LeftButton)) {
            EndDrag(); // the release went elsewhere
            break;
        }
        if (m_dragging && !HostedInListItem && MainPanel->parentWidget()) {
            // A panel at (100, 50) gripped at (10, 10), with the mouse now at (30, 15) inside it,
            // gives (130, 65) in the parent and, less the grip, (120, 55).
            QPoint to = MainPanel->mapToParent(mouse->position().toPoint()) - m_dragOffset;
            const QSize area = MainPanel->parentWidget()->size();
            // In an area 800 wide a panel 565 wide may stand from 0 to 235. For a panel wider than
            // its area the inner qMax makes the limit 0, so the range is never reversed.
            to.setX(qBound(0, to.x(), qMax(0, area.width() - MainPanel->width())));
            to.setY(qBound(0, to.y(), qMax(0, area.height() - MainPanel->height())));
            MainPanel->move(to);
            m_dragMoved = true;
            if (OnDragMove)
                OnDragMove(IdCorvaneDDBB);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging)
            EndDrag();
        break;
    default:
        break;
    }
    // The event is watched, not swallowed: the panel still handles it in its own way.
    return QWidget::eventFilter(Watched, Event);
}

void TfmCorvaneVisual::EndDrag()
{
    // A press without movement ends here too: the place is stored again, but OnDragEnd is reserved
    // for a panel that was moved.
    m_dragging = false;
    corvane::TPanelAreaView::Hold(MainPanel, false);
    StorePosition();
    if (m_dragMoved) {
        m_dragMoved = false;
        if (OnDragEnd)
            OnDragEnd(IdCorvaneDDBB);
    }
}

void TfmCorvaneVisual::LoadScreenPicture(const QString& Data)
{
    if (!Device)
        return;
    // The text carries one byte per character, so Latin-1 turns it back into the bytes of the
    // picture.
    QByteArray bytes = Data.toLatin1();
    if (!IsAcceptableScreenPicture(bytes))
        return;
    QString description;
    try {
        description = Device->Description();
    } catch (const std::exception&) {
        return; // errors on the way are ignored
    }
    const QString path = ScreenPicturePath(corvane::ProgramSubPath(QStringLiteral("img")), description);
    if (path.isEmpty())
        return;
    // Added after the check, so the file is two bytes longer than the data received; the write
    // below is compared with that longer size.
    bytes.append("\r\n");
    // QSaveFile writes beside the target and puts the new file in place at commit(), so a failed
    // write leaves the earlier picture intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return;
    // Loaded back from the file, so the picture shown is the one stored.
    QImage picture;
    if (!picture.load(path, "BMP"))
        return;
    if (ScreenImage)
        ScreenImage->setPixmap(QPixmap::fromImage(picture));
    if (OnScreenImage)
        OnScreenImage(IdCorvaneDDBB);
}

QWidget* TfmCorvaneVisual::CreateChannelInfo(int Channel, int X, int Y)
{
    if (!Device)
        return nullptr;
    return new TfmChannelInfo(this, Channel, Device, X, Y);
}

void TfmCorvaneVisual::ShowChannelInfo(int Channel)
{
    // Any channel number other than 1 counts as 0, which keeps the index inside the two-element
    // arrays.
    const int index = Channel == 1 ? 1 : 0;
    // An open popup only comes to the front (OpenOnce).
    const QPoint at = ChannelInfoPlace(QCursor::pos(), AvailableAreaAt(QCursor::pos()));
    corvane::OpenOnce<QWidget>(
        ChannelInfo[index], this, {}, [&] { return CreateChannelInfo(index, at.x(), at.y()); },
        corvane::TOpenMode::Show, [this] {
            if (MainPanel)
                MainPanel->raise();
        });
}

QWidget* TfmCorvaneVisual::GetChannelInfo(int Channel) const
{
    return ChannelInfo[Channel == 1 ? 1 : 0].data();
}

void TfmCorvaneVisual::ShowChannelStatus(int Channel)
{
    const int index = Channel == 1 ? 1 : 0;
    // Goes on without a label while the form is still to be built: the line is kept in FLines
    // until then.
    if (!Device || !(StatusLabel[index] || FFormPending))
        return;
    QString lineState;
    Device->GetChannelLineStateText(index, lineState);
    const TCallState state = Device->GetChannelCallState(index);

    TCorvaneInfo info(Device, index);
    QString interfaceText;
    info.GetInterfaceTypeText(true, interfaceText);
    QString formatOrCoding;
    // While connected the format of the connection is shown, otherwise the coding.
    if (info.IsConnected())
        info.GetConnectionFormatText(true, formatOrCoding);
    else
        info.GetCodingText(true, formatOrCoding);
    TChannelLine& line = FLines[index];
    line.Status = StatusLineText(interfaceText, formatOrCoding, lineState);

    const StatusLineColours colours = StatusColoursFor(state, Device->Model());
    line.Text = ColourFromBgr(colours.Text);
    line.LeftBack = ColourFromBgr(colours.LeftPanel);
    line.LeftFont = ColourFromBgr(colours.LeftFont);
    line.Coloured = true;
    line.Shown = true;
    // The detail is worked out only when there is a label for it or the form is still to come. It
    // names the caller during a call and otherwise words the state.
    if (DetailLabel[index] || FFormPending) {
        line.Detail = DetailShowsCaller(state) && Device ? Device->CallerName(lineState, true)
                                                         : ConnectionStateText(lineState, state);
    }
    ApplyChannelLine(index, true);
}

// Copies a kept line to the widgets, skipping those that do not exist. With Colours false, as
// ClearChannelLines calls it, the colours on screen stay.
void TfmCorvaneVisual::ApplyChannelLine(int Index, bool Colours)
{
    const TChannelLine& line = FLines[Index];
    // Coloured stays false until a first status has chosen colours; until then the design's own
    // remain.
    if (Colours && line.Coloured) {
        // Colours go by palette: a style sheet set on every status would restyle
        // the labels (and the left panel's children) each time, for the whole fleet.
        if (StatusLabel[Index])
            SetTextColourIfChanged(StatusLabel[Index], line.Text);
        if (DetailLabel[Index])
            SetTextColourIfChanged(DetailLabel[Index], line.Text);
        if (LeftPanel[Index]) {
            // The font colour reaches the caption label inside the left panel too.
            SetPanelColoursIfChanged(LeftPanel[Index], line.LeftBack, line.LeftFont);
            // Needed for the left panel's background to be painted at all.
            LeftPanel[Index]->setAutoFillBackground(true);
        }
        if (LeftCaption[Index]) {
            // The caption's own sheet of the design gives way to the status colour.
            if (!LeftCaption[Index]->styleSheet().isEmpty())
                LeftCaption[Index]->setStyleSheet(QString());
            // Inside the left panel it takes the panel's font colour by inheritance.
            if (LeftCaption[Index]->parentWidget() != LeftPanel[Index].data())
                SetTextColourIfChanged(LeftCaption[Index], line.LeftFont);
        }
    }
    if (line.Shown) {
        if (StatusLabel[Index])
            StatusLabel[Index]->setText(line.Status);
        if (DetailLabel[Index])
            DetailLabel[Index]->setText(line.Detail);
    } else {
        if (StatusLabel[Index])
            StatusLabel[Index]->clear();
        if (DetailLabel[Index])
            DetailLabel[Index]->clear();
    }
    // The panels follow Shown after the texts are in place, so a line that appears already has its
    // new contents.
    if (LeftPanel[Index])
        LeftPanel[Index]->setVisible(line.Shown);
    if (BodyPanel[Index])
        BodyPanel[Index]->setVisible(line.Shown);
}

void TfmCorvaneVisual::ClearChannelLines()
{
    for (int i = 0; i < 2; ++i) {
        FLines[i].Status.clear();
        FLines[i].Detail.clear();
        // The kept line is emptied along with the widgets, so the old status cannot come back when
        // it is applied again.
        FLines[i].Shown = false;
        ApplyChannelLine(i, false);
    }
}

void TfmCorvaneVisual::UseStatusFont()
{
    const double smallest = corvane::panels::DesktopSmallFontPoints();
    for (int i = 0; i < 2; ++i) {
        for (QLabel* label : {StatusLabel[i].data(), DetailLabel[i].data()}) {
            if (!label)
                continue;
            // Each label's size is worked out from its own font and the desktop's small size, so
            // the two kinds of label may differ.
            label->setFont(corvane::panels::StatusFont(label->font(), smallest));
        }
    }
}

// Only a full connection gives 1, and states on the way to one or lacking sync or data give 2. The
// rest give 0, an incoming call included.
int TfmCorvaneVisual::CallStateGlyph(TCallState State)
{
    switch (State) {
    case callStateConnected:
        return 1;
    case callStateConnecting:
    case callStateConnectedNoSync:
    case callStateConnectedNoData:
    case callStateRemoteRinging:
        return 2;
    default:
        return 0;
    }
}

void TfmCorvaneVisual::DoAddContacts(QObject* /*Sender*/, TContactList& Contacts)
{
    // Without a device the contacts are dropped silently, here and in the two methods below.
    if (Device)
        Device->SendAddContacts(Contacts);
}

void TfmCorvaneVisual::DoModifyContacts(QObject* /*Sender*/, TContactList& Contacts)
{
    if (Device)
        Device->SendChangeContacts(Contacts);
}

void TfmCorvaneVisual::DoDeleteContacts(QObject* /*Sender*/, TContactList& Contacts)
{
    if (Device)
        Device->SendDeleteContacts(Contacts);
}

void TfmCorvaneVisual::ChildFormClosed(QObject* /*Sender*/)
{
    if (MainPanel)
        MainPanel->raise();
}

void TfmCorvaneVisual::VumeterClosed()
{
    // The owner is told first. The null sender passed on afterwards is fine for ChildFormClosed
    // above, which does not read it.
    if (OnVumeterOpenClose)
        OnVumeterOpenClose(IdCorvaneDDBB, false);
    ChildFormClosed(nullptr);
}
