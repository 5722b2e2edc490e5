/*
 * Gives windows plain-text labels, colour conversion, placement on the right screen, a link to
 * their opener and pixmaps for dense screens. The placing functions build on each other:
 * CentreOnOwnerScreen works out a wanted corner, PlaceOnScreenAt finds the screen's area, and
 * PlaceWithin clamps the corner into it. Two event filters, owned by the window they watch, wait
 * for its Show event: one centres it once, the other renews its link at each showing.
 */
#include "protocol/ui/uWindowKit.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace corvane {

void SetPlainText(QLabel* Label, const QString& Text)
{
    if (!Label)
        return;
    // Set before the text, since a label's default format guesses whether a text is markup.
    Label->setTextFormat(Qt::PlainText);
    Label->setText(Text);
}

QLabel* PlainLabel(const QString& Text, QWidget* Parent, const QString& Name)
{
    auto* label = new QLabel(Parent);
    label->setObjectName(Name);
    SetPlainText(label, Text);
    return label;
}

void SetTextColour(QWidget* Widget, const QColor& Colour)
{
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::WindowText, Colour);
    Widget->setPalette(palette);
}

QColor ColourFromBgr(int Value)
{
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. Bits above the
    // third byte are ignored.
    return QColor(Value & 0xff, (Value >> 8) & 0xff, (Value >> 16) & 0xff);
}

int BgrFromColour(const QColor& Colour)
{
    // Alpha is dropped, so a translucent colour does not survive the round trip.
    return Colour.red() | (Colour.green() << 8) | (Colour.blue() << 16);
}

QPoint PlaceWithin(const QRect& Area, const QSize& Size, QPoint Wanted)
{
    if (!Area.isValid())
        return Wanted;
    // Right and bottom edges first, then left and top, so an oversized window
    // ends at the area's top-left.
    Wanted.setX(std::max(Area.left(), std::min(Wanted.x(), Area.right() + 1 - Size.width())));
    // bottom() is the last row inside, hence the + 1. In rows 0 to 799, a height of 300 wanted at
    // 600 is moved to 500; a height of 900 gives -100, which the outer max lifts to 0.
    Wanted.setY(std::max(Area.top(), std::min(Wanted.y(), Area.bottom() + 1 - Size.height())));
    return Wanted;
}

QRect AvailableAreaAt(const QPoint& Point)
{
    QScreen* screen = QGuiApplication::screenAt(Point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the empty rectangle is invalid, and PlaceWithin then leaves the
    // position as wanted.
    return screen ? screen->availableGeometry() : QRect();
}

void PlaceOnScreenAt(QWidget* Window, const QPoint& Anchor, const QPoint& Wanted)
{
    if (!Window)
        return;
    // The frame counts: the title bar must stay on the screen too.
    const QSize frame = Window->frameGeometry().size().expandedTo(Window->size());
    Window->move(PlaceWithin(AvailableAreaAt(Anchor), frame, Wanted));
}

void CentreOnOwnerScreen(QWidget* Window, const QWidget* Owner)
{
    if (!Window)
        return;
    const QWidget* owner = Owner ? Owner->window() : nullptr;
    // A hidden owner counts as none, so the screen under the cursor is used instead.
    const QPoint anchor = owner && owner->isVisible() ? owner->frameGeometry().center() : QCursor::pos();
    QRect around = owner && owner->isVisible() ? owner->frameGeometry() : AvailableAreaAt(anchor);
    if (!around.isValid())
        return;
    QRect frame = Window->frameGeometry();
    frame.setSize(frame.size().expandedTo(Window->size()));
    frame.moveCenter(around.center());
    PlaceOnScreenAt(Window, anchor, frame.topLeft());
}

namespace {
// Centres its window over the window's owner at its first showing, then goes.
class TCentreOnFirstShow : public QObject {
public:
    explicit TCentreOnFirstShow(QWidget* Window) : QObject(Window) { Window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show && Watched == parent()) {
            auto* window = static_cast<QWidget*>(Watched);
            // Removed at the first Show, so later showings keep the position the window has by
            // then.
            window->removeEventFilter(this);
            CentreOnOwnerScreen(window, window->parentWidget());
            // Deferred because this object is still running its own eventFilter.
            deleteLater();
        }
        return false;
    }
};

// Links its window to its opener's window now and at every showing (the
// opener's native window may come later than the window).
class TKeepAbove : public QObject {
public:
    explicit TKeepAbove(QWidget* Window) : QObject(Window)
    {
        // KeepAboveOpener finds an existing link object by this name, so a second call changes the
        // opener instead of adding another filter.
        setObjectName(Name());
        Window->installEventFilter(this);
    }
    static QString Name() { return QStringLiteral("corvaneKeepAbove"); }
    void SetOpener(const QObject* Opener)
    {
        m_opener = Opener;
        Link();
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show && Watched == parent())
            Link();
        return false;
    }

private:
    void Link()
    {
        auto* window = static_cast<QWidget*>(parent());
        const QObject* o = m_opener.data();
        // The opener may be a plain QObject; the climb ends at the nearest widget, which makes the
        // cast below valid.
        while (o && !o->isWidgetType())
            o = o->parent();
        const QWidget* above = o ? static_cast<const QWidget*>(o)->window() : nullptr;
        // An opener without a native window cannot be linked yet; the next Show tries again.
        if (!above || above == window || !above->windowHandle())
            return;
        if (!window->windowHandle())
            window->winId(); // its native window, which carries the link
        if (QWindow* handle = window->windowHandle())
            handle->setTransientParent(above->windowHandle());
    }

    QPointer<const QObject> m_opener;
};
} // namespace

void CentreOverOwnerOnFirstShow(QWidget* Window)
{
    if (Window)
        new TCentreOnFirstShow(Window);
}

void KeepAboveOpener(QWidget* Window, const QObject* Opener)
{
    if (!Window)
        return;
    QObject* found = Window->findChild<QObject*>(TKeepAbove::Name(), Qt::FindDirectChildrenOnly);
    auto* keep = found ? static_cast<TKeepAbove*>(found) : new TKeepAbove(Window);
    keep->SetOpener(Opener);
}

qreal ScreenRatio(const QWidget* Widget)
{
    if (Widget)
        return Widget->devicePixelRatioF();
    // Pictures kept for every window: the finest screen's ratio, so they are
    // sharp wherever they show (Qt scales them down on the others).
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QPixmap ScreenPixmap(const QSize& Size, qreal Ratio, const QColor& Fill)
{
    // A zero or negative ratio would leave no pixels to draw on, so it counts as 1.
    const qreal ratio = Ratio > 0 ? Ratio : 1.0;
    // 16 x 16 at ratio 1.5 gets 24 x 24 device pixels and still measures 16 x 16 when drawn.
    QPixmap pixmap(Size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Fill);
    return pixmap;
}

} // namespace corvane
