/*
 * Paints the dialogs' small illustrations in code and makes labels react to a click. Each picture
 * function gets a pixmap from Canvas, paints on it with a local QPainter and returns it by value,
 * so calls share no state. MakeClickable hangs an EventHook on a label, and the hook runs the
 * callback from its event filter, which spares a label subclass.
 */
#include "config/uPeripheryPictures.h"

#include "protocol/ui/uWindowKit.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

namespace {

// Transparent by default, so that the dialog shows through around rounded shapes; the meters and
// the browser page pass an opaque fill.
QPixmap Canvas(int W, int H, const QColor& Fill = Qt::transparent)
{
    return ScreenPixmap(QSize(W, H), ScreenRatio(), Fill);
}

// Parented to the target widget, so Qt deletes the hook together with it and nobody has to keep
// the pointer.
class EventHook : public QObject {
public:
    EventHook(QWidget* Target, QEvent::Type Type, std::function<void()> Run)
        : QObject(Target)
        , m_type(Type)
        , m_run(std::move(Run))
    {
        Target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != m_type)
            return QObject::eventFilter(Watched, Event);
        // Qt delivers the release to the widget that took the press, even when the cursor has left
        // it meanwhile. The rectangle test drops that case: press on the image, drag off, let go,
        // and nothing runs. Other event types go straight to the callback.
        if (m_type == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            auto* widget = static_cast<QWidget*>(Watched);
            if (mouse->button() != Qt::LeftButton || !widget->rect().contains(mouse->position().toPoint()))
                return false;
        }
        // Calling an empty std::function would throw, so a hook without a callback does nothing.
        if (m_run)
            m_run();
        // False lets the event travel on to the widget after the callback has run.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_run;
};

} // namespace

QPixmap TickBoxPicture(bool On)
{
    QPixmap picture = Canvas(20, 20);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 2, 16, 16), 2, 2);
    if (On) {
        p.setPen(QPen(QColor(0, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 10.5), QPointF(8.5, 14), QPointF(15, 6)}));
    }
    return picture;
}

QPixmap FrontPanelMetersPicture()
{
    const int w = 240;
    const int h = 120;
    QPixmap picture = Canvas(w, h, QColor(40, 40, 40));
    QPainter p(&picture);
    QFont small = p.font();
    small.setPointSizeF(7);
    p.setFont(small);
    const QStringList marks = {QStringLiteral("+6"), QStringLiteral("0"), QStringLiteral("-20")};
    for (int pair = 0; pair < 2; ++pair) {
        const int left = 10 + pair * 120;
        p.setPen(Qt::white);
        p.drawText(QRect(left, 2, 100, 14), Qt::AlignCenter, pair == 0 ? QStringLiteral("CH1") : QStringLiteral("CH2"));
        for (int m = 0; m < 2; ++m) {
            // Pairs start at x 10 and 130, so the bars stand at 40 and 70, then at 160 and 190.
            const QRect bar(left + 30 + m * 30, 20, 16, 92);
            for (int led = 0; led < 12; ++led) {
                // Counted from the top: LEDs 0 and 1 are red, 2 to 4 yellow, 5 to 11 green. A
                // factor of 100 leaves a colour as it is, so LEDs 0, 3, 6 and 9 keep full
                // brightness and the others are dimmed.
                const QColor on = led < 2 ? QColor(220, 40, 40) : led < 5 ? QColor(230, 200, 40) : QColor(40, 190, 60);
                p.fillRect(QRect(bar.left(), bar.top() + led * 7 + 1, bar.width(), 5), on.darker(led % 3 ? 130 : 100));
            }
        }
        for (int i = 0; i < marks.size(); ++i)
            p.drawText(QRect(left, 18 + i * 38, 26, 12), Qt::AlignRight | Qt::AlignVCenter, marks[i]);
    }
    return picture;
}

QPixmap HeadphonesPicture()
{
    QPixmap picture = Canvas(120, 100);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 50, 60), 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this one
    // runs from 20 to 160 degrees, over the top.
    p.drawArc(QRectF(18, 10, 84, 90), 20 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 50, 60));
    p.drawRoundedRect(QRectF(10, 52, 22, 40), 8, 8);
    p.drawRoundedRect(QRectF(88, 52, 22, 40), 8, 8);
    return picture;
}

QPixmap BellPicture(int Side)
{
    QPixmap picture = Canvas(Side, Side);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // All shapes below are laid out on a 32 x 32 grid and scaled, pen widths included. The divisor
    // must stay a floating one: with whole numbers a Side of 16 would give a scale of 0.
    p.scale(Side / 32.0, Side / 32.0);
    QPainterPath bell;
    bell.moveTo(6, 24);
    bell.cubicTo(9, 20, 8, 8, 16, 7);
    bell.cubicTo(24, 8, 23, 20, 26, 24);
    bell.closeSubpath();
    p.setPen(QPen(QColor(120, 80, 0), 1.2));
    p.setBrush(QColor(240, 190, 40));
    p.drawPath(bell);
    p.drawEllipse(QPointF(16, 26), 3, 3);
    p.setPen(QPen(QColor(200, 0, 0), 1.5, Qt::SolidLine, Qt::RoundCap));
    // The left arc runs from 110 to 250 degrees and the right one from -70 to 70, so both bulge
    // away from the bell.
    p.drawArc(QRectF(1, 6, 8, 14), 110 * 16, 140 * 16);
    p.drawArc(QRectF(23, 6, 8, 14), -70 * 16, 140 * 16);
    return picture;
}

QPixmap BrowserPicture()
{
    QPixmap picture = Canvas(200, 130, Qt::white);
    QPainter p(&picture);
    p.setPen(QColor(0, 0, 128));
    // A one-pixel outline covers one pixel more than the rectangle's size, so 199 x 129 reaches
    // the last row and column of the 200 x 130 picture. The title bar starts at 1 and is 198 wide
    // to keep clear of it.
    p.drawRect(QRect(0, 0, 199, 129));
    p.fillRect(QRect(1, 1, 198, 18), QColor(200, 210, 230));
    p.fillRect(QRect(30, 5, 140, 10), Qt::white);
    p.drawText(QRect(20, 40, 160, 16), Qt::AlignLeft, QStringLiteral("User :"));
    p.drawRect(QRect(80, 40, 100, 16));
    p.drawText(QRect(20, 66, 160, 16), Qt::AlignLeft, QStringLiteral("Pwd :"));
    p.drawRect(QRect(80, 66, 100, 16));
    p.fillRect(QRect(120, 96, 60, 18), QColor(0, 0, 128));
    return picture;
}

QPixmap ModelFrontPicture(int ModelType)
{
    // Front panels by width and colour: one each for the models with a picture of their own.
    QColor body(90, 90, 95);
    int knobs = 0;
    switch (ModelType) {
    case 1: body = QColor(30, 60, 110); knobs = 2; break;
    case 2: body = QColor(120, 30, 30); knobs = 1; break;
    case 4: body = QColor(30, 100, 60); knobs = 3; break;
    default: break;
    }
    QPixmap picture = Canvas(200, 50);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1, 1, 198, 48), 4, 4);
    p.fillRect(QRect(12, 12, 70, 26), QColor(20, 30, 20));
    p.setBrush(QColor(200, 200, 200));
    // Three knobs, the largest number set above, sit at x 110, 140 and 170; the default panel has
    // none.
    for (int i = 0; i < knobs; ++i)
        p.drawEllipse(QPointF(110 + i * 30, 25), 9, 9);
    return picture;
}

// Each call adds another hook, so calling this twice for one label makes both callbacks run on a
// click.
void MakeClickable(QLabel* Image, std::function<void()> Click)
{
    Image->setCursor(Qt::PointingHandCursor);
    new EventHook(Image, QEvent::MouseButtonRelease, std::move(Click));
}

} // namespace corvane
