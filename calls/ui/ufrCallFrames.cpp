/*
 * Draws the small call pictures and provides clickable frames that show a past call, a contact or
 * a device as a destination. The base frame owns the grid, the colours and the click handling;
 * each derived frame fills the grid with labels in its constructor and implements RaiseSelected to
 * pass its choice to an optional callback. A click runs that callback first and then marks the
 * frame, which stays marked until ResetColor is called.
 */
#include "calls/ui/ufrCallFrames.h"
#include "protocol/ui/uWindowKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

// Coordinates lie on a 16 by 16 grid. The outgoing arrow is the incoming one mirrored through the
// centre (8, 8): the tip at (2, 14) becomes (14, 2), and the shaft start (13, 3) becomes (3, 13).
// A change to one branch needs the mirrored change in the other.
QPixmap DrawCallDirectionPicture(bool Incoming)
{
    QPixmap picture = corvane::ScreenPixmap(QSize(16, 16), corvane::ScreenRatio(), Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Incoming ? QColor(0, 128, 0) : QColor(0, 64, 192);
    p.setPen(QPen(colour, 2));
    p.setBrush(colour);
    // Incoming points down-left into the device, outgoing up-right away from it.
    QPainterPath head;
    if (Incoming) {
        // The shaft ends just inside the head, whose long side runs from (2, 7) to (9, 14), so no
        // gap shows between them.
        p.drawLine(QPointF(13, 3), QPointF(5, 11));
        head.moveTo(2, 14);
        head.lineTo(2, 7);
        head.lineTo(9, 14);
    } else {
        p.drawLine(QPointF(3, 13), QPointF(11, 5));
        head.moveTo(14, 2);
        head.lineTo(7, 2);
        head.lineTo(14, 9);
    }
    head.closeSubpath();
    // Without an outline the head keeps its exact size; the 2 wide pen would push its edges
    // outwards.
    p.setPen(Qt::NoPen);
    p.drawPath(head);
    return picture;
}

QPixmap DrawTickPicture()
{
    QPixmap picture = corvane::ScreenPixmap(QSize(16, 16), corvane::ScreenRatio(), Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    return picture;
}

// ---- TfrCallFrame

TfrCallFrame::TfrCallFrame(QWidget* Parent)
    : QFrame(Parent)
{
    setObjectName(QStringLiteral("PanelBody"));
    setFrameShape(QFrame::StyledPanel);
    // A child widget does not paint its palette's Window colour by itself; without this the
    // colours set by SetBodyColor would not show.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    // Passing this installs the grid as the frame's layout, which the casts of layout() in
    // AddLabel and the derived constructors rely on.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    ResetColor();
}

void TfrCallFrame::SetBodyColor(const QColor& Color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Color);
    setPalette(palette);
}

void TfrCallFrame::ResetColor()
{
    m_marked = false;
    SetBodyColor(Qt::white);
}

// The callback runs before the marking, so a handler that resets all frames, this one included,
// still leaves the clicked one marked. The handler may also delete the frame, hence the guard
// before the members are used.
void TfrCallFrame::Click()
{
    QPointer<TfrCallFrame> self(this);
    RaiseSelected();
    if (self) {
        m_marked = true;
        SetBodyColor(ColourFromBgr(SelectedColor));
    }
}

// Qt sends the release to the widget that was pressed even if the pointer has left it, so the rect
// test lets the user cancel by dragging off the frame.
void TfrCallFrame::mouseReleaseEvent(QMouseEvent* Event)
{
    // The labels take no clicks, so a click on any of them lands here.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
    QFrame::mouseReleaseEvent(Event);
}

// The label is a child of the frame, which deletes it; callers may keep the returned pointer to
// read the text later, but must not delete it.
QLabel* TfrCallFrame::AddLabel(const char* Name, const QString& Text, int Row, int Column, bool Bold)
{
    QLabel* label = PlainLabel(Text, this, QLatin1String(Name));
    if (Bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    static_cast<QGridLayout*>(layout())->addWidget(label, Row, Column);
    return label;
}

// ---- TfrRegisteredCall

TfrRegisteredCall::TfrRegisteredCall(const TRegisteredCallView& Call, QWidget* Parent)
    : TfrCallFrame(Parent)
{
    auto* picture = new QLabel(this);
    // Only 0 counts as incoming; any other value gives the outgoing picture and object name.
    const bool incoming = Call.Direction == 0;
    picture->setObjectName(incoming ? QStringLiteral("ImageIN") : QStringLiteral("ImageOUT"));
    picture->setPixmap(DrawCallDirectionPicture(incoming));
    // The picture spans both text rows in column 0, so the labels start at column 1, which takes
    // the spare width.
    static_cast<QGridLayout*>(layout())->addWidget(picture, 0, 0, 2, 1);
    m_remoteParty = AddLabel("LRemoteParty", Call.RemoteParty, 0, 1, true);
    AddLabel("LChannel", Call.Channel, 0, 2);
    AddLabel("LDateTime", Call.DateTime, 1, 1);
    AddLabel("LDuration", Call.Duration, 1, 2);
    static_cast<QGridLayout*>(layout())->setColumnStretch(1, 1);
}

QString TfrRegisteredCall::RemoteParty() const
{
    return m_remoteParty->text();
}

// Hands over the remote party as the label shows it. With no callback set, a click still marks the
// frame.
void TfrRegisteredCall::RaiseSelected()
{
    if (OnDestinationSelected)
        OnDestinationSelected(RemoteParty());
}

// ---- TfrContactCall

TfrContactCall::TfrContactCall(const TContact& Contact, QWidget* Parent)
    : TfrCallFrame(Parent)
    , m_contact(Contact)
{
    AddLabel("LContactName", Contact.Name, 0, 0, true);
    AddLabel("LURI", Contact.Uri, 0, 1);
    AddLabel("LPhone1", Contact.Phone1, 1, 0);
    AddLabel("LPhone2", Contact.Phone2, 1, 1);
    static_cast<QGridLayout*>(layout())->setColumnStretch(1, 1);
}

// Passes the whole contact rather than one label's text, so the receiver can choose between the
// URI and the two phone numbers.
void TfrContactCall::RaiseSelected()
{
    if (OnContactSelected)
        OnContactSelected(m_contact);
}

// ---- TfrEquipmentCall

TfrEquipmentCall::TfrEquipmentCall(const TEquipmentCallView& Destination, QWidget* Parent)
    : TfrCallFrame(Parent)
    , m_destination(Destination)
{
    AddLabel("LCorvane", Destination.Device, 0, 0, true);
    AddLabel("LChannel", Destination.ChannelCaption, 0, 1);
    m_uri = AddLabel("LURI", Destination.Uri, 1, 0);
    AddLabel("LLSubType", Destination.SubType, 1, 1);
    static_cast<QGridLayout*>(layout())->setColumnStretch(0, 1);
}

QString TfrEquipmentCall::DestinationText() const
{
    return m_uri->text();
}

// Only the URI text goes out; the device, channel and subtype on the frame are for display.
void TfrEquipmentCall::RaiseSelected()
{
    if (OnDestinationSelected)
        OnDestinationSelected(DestinationText());
}

} // namespace corvane
