/*
 * Shows a box for each panel that has a device, lets the user drag the boxes about a scrolling
 * canvas, and joins the first two with a caller line. A box only moves itself and emits signals.
 * The window answers them: a press removes the old line, each move first grows the canvas and then
 * scrolls it after the pointer, and the release draws the line anew. Box places, line shapes and
 * pointer are all in canvas coordinates.
 */
#include "panels/ufmCallsPreConfig.h"

#include "ui_ufmCallsPreConfig.h"

#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/ui/uWindowKit.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Turns a negative width or height into the same stretch counted from its other end: X 100 with W
// -30 becomes X 70 with W 30. A size of 0 stays 0 and shows nothing.
QRect Normalised(int X, int Y, int W, int H)
{
    if (W < 0) {
        X += W;
        W = -W;
    }
    if (H < 0) {
        Y += H;
        H = -H;
    }
    return QRect(X, Y, W, H);
}

} // namespace

// The line runs level from A's right edge to half way, then up or down, then level to B's left
// edge. With 160 x 48 boxes at (0, 0) and (300, 100), half is (300 - 160) / 2 = 70: the level
// parts start at (160, 24) and (230, 124), and the upright stands at x 230, 100 high. If B lies
// left of A's right edge, half is negative and Normalised turns the parts round.
TCallerLineShapes CallerLineShapes(const QRect& A, const QRect& B)
{
    // Not right(), which in a QRect is the last column inside, one less than this edge.
    const int aRight = A.x() + A.width();
    const int aMiddle = A.y() + A.height() / 2;
    const int bMiddle = B.y() + B.height() / 2;
    const int half = (B.x() - aRight) / 2; // rounds towards zero
    TCallerLineShapes out;
    out.FromCaller = Normalised(aRight, aMiddle, half, 1);
    out.ToCalled = Normalised(B.x() - half, bMiddle, half, 1);
    // The difference of the tops equals that of the middles as long as both boxes are equally
    // high.
    out.Rise = Normalised(B.x() - half, aMiddle, 1, B.y() - A.y());
    out.CallerLabel = QPoint(A.x(), A.y() - 12);
    return out;
}

// Moves the view as little as needed, each axis by itself. A view 200 wide at 0 has right() 199; a
// pointer at 210 gives 210 - 200 + 1 = 11, which makes 210 the last column seen. The result may
// lie outside the canvas; the scroll bars limit it.
QPoint ViewOriginKeeping(const QRect& Seen, const QPoint& Pointer)
{
    QPoint origin = Seen.topLeft();
    if (Pointer.x() < Seen.left())
        origin.setX(Pointer.x());
    else if (Pointer.x() > Seen.right())
        origin.setX(Pointer.x() - Seen.width() + 1);
    if (Pointer.y() < Seen.top())
        origin.setY(Pointer.y());
    else if (Pointer.y() > Seen.bottom())
        origin.setY(Pointer.y() - Seen.height() + 1);
    return origin;
}

} // namespace corvane

// ---------------------------------------------------------------- a box

TfrEquipmentPreConfig::TfrEquipmentPreConfig(QWidget* Canvas, const QString& Description, const QString& Host,
                                             const QColor& Colour)
    : QFrame(Canvas)
{
    setObjectName(QStringLiteral("PanelBody"));
    setFrameShape(QFrame::Box);
    // A child widget does not paint its own background by default; without this the colour set
    // below would not show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Colour);
    setPalette(palette);
    setCursor(Qt::OpenHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    LCorvane = corvane::PlainLabel(Description, this, QStringLiteral("LCorvane"));
    LIP = corvane::PlainLabel(Host, this, QStringLiteral("LIP"));
    LIP->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {LCorvane, LIP}) {
        // The mouse passes through the labels to the box, so a press on the text starts a drag
        // too.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label);
    }
    resize(160, 48);
}

void TfrEquipmentPreConfig::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(Event);
    m_dragging = true;
    // The boxes start stacked, so the one taken must come to the front.
    raise();
    emit startDragged(this);
}

void TfrEquipmentPreConfig::mouseMoveEvent(QMouseEvent* Event)
{
    if (!m_dragging)
        return QFrame::mouseMoveEvent(Event);
    // The box's top-left corner follows the pointer, kept on the canvas.
    const QPoint at = mapToParent(Event->position().toPoint());
    // Only the left and top are limits; to the right and below the canvas grows instead. The
    // signal carries the pointer's unlimited place, worked out before the move because moving the
    // box changes what mapToParent gives.
    move(QPoint(std::max(0, at.x()), std::max(0, at.y())));
    emit dragMoved(this, at);
}

void TfrEquipmentPreConfig::mouseReleaseEvent(QMouseEvent* Event)
{
    // Letting go of another button does not end the drag.
    if (!m_dragging || Event->button() != Qt::LeftButton)
        return QFrame::mouseReleaseEvent(Event);
    m_dragging = false;
    emit endDragged(this);
}

// ---------------------------------------------------------------- the canvas

TfmCallsPreConfig::TfmCallsPreConfig(QWidget* Owner, TCorvaneBrisalVisualList* Panels)
    : QWidget(Owner, corvane::kOverOpenerWindow)
    , ui(std::make_unique<Ui::TfmCallsPreConfig>())
{
    ui->setupUi(this);
    // The window deletes itself when closed, so it must be made with new, and a plain pointer to
    // it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette white = ui->Canvas->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->Canvas->setPalette(white);
    // Kept as the smallest size that FitCanvas may give the canvas.
    m_designSize = ui->Canvas->size();
    connect(ui->B1, &QPushButton::clicked, this, &TfmCallsPreConfig::B1Click);
    const int count = Panels ? Panels->Count() : 0;
    for (int i = 0; i < count; ++i) {
        TfmCorvaneVisual* panel = Panels->GetItem(i);
        // Skipped panels get no box, so an index in m_frames need not match the one in Panels.
        if (!panel || !panel->Device)
            continue;
        const QColor colour = panel->MainPanel ? panel->MainPanel->palette().color(QPalette::Window)
                                               : palette().color(QPalette::Window);
        auto* frame = new TfrEquipmentPreConfig(ui->Canvas, panel->Device->Description(), panel->Device->Host(),
                                                colour);
        // Every box starts where the design put the body: all on top of each other.
        frame->move(24, 32);
        connect(frame, &TfrEquipmentPreConfig::startDragged, this, &TfmCallsPreConfig::ClearLines);
        // The canvas must grow first: the scroll bars' range follows its size, and a value beyond
        // the old range would be cut off.
        connect(frame, &TfrEquipmentPreConfig::dragMoved, this, [this](TfrEquipmentPreConfig*, const QPoint& Pointer) {
            FitCanvas();
            FollowPointer(Pointer);
        });
        connect(frame, &TfrEquipmentPreConfig::endDragged, this, &TfmCallsPreConfig::B1Click);
        m_frames.push_back(frame);
    }
    for (TfrEquipmentPreConfig* frame : m_frames)
        frame->show();
}

TfmCallsPreConfig::~TfmCallsPreConfig() = default;

// Starts from the design size each time, so the canvas also shrinks when a box comes back. A box
// 160 wide at x 700 asks for 700 + 160 + 24 = 884.
void TfmCallsPreConfig::FitCanvas()
{
    constexpr int margin = 24;
    QSize size = m_designSize;
    for (const TfrEquipmentPreConfig* frame : m_frames) {
        const QRect r = frame->geometry();
        size = size.expandedTo(QSize(r.x() + r.width() + margin, r.y() + r.height() + margin));
    }
    if (ui->Canvas->size() != size)
        ui->Canvas->resize(size);
}

void TfmCallsPreConfig::FollowPointer(const QPoint& Pointer)
{
    QWidget* view = ui->ScrollBody->viewport();
    // The view's corner mapped into the canvas gives the part now seen: scrolled 100 to the right,
    // it starts at x 100.
    const QRect seen(ui->Canvas->mapFrom(view, QPoint(0, 0)), view->size());
    const QPoint shift = corvane::ViewOriginKeeping(seen, Pointer) - seen.topLeft();
    QScrollBar* across = ui->ScrollBody->horizontalScrollBar();
    QScrollBar* down = ui->ScrollBody->verticalScrollBar();
    // setValue keeps the value within the bar's range, so a pointer beyond the canvas scrolls no
    // farther than its edge.
    across->setValue(across->value() + shift.x());
    down->setValue(down->value() + shift.y());
}

void TfmCallsPreConfig::ClearLines()
{
    // The QPointers turn null if a shape is already gone, and deleting null does nothing.
    for (TLine& line : m_lines) {
        for (QPointer<QFrame>& shape : line.Shapes)
            delete shape.data();
        delete line.Label.data();
    }
    m_lines.clear();
}

// Runs on the button and at the end of every drag. The first box is the caller and the second the
// called one, in panel order, whichever was dragged. The shapes are fixed at the boxes' present
// places and do not follow them, which is why a drag clears them at its start.
void TfmCallsPreConfig::B1Click()
{
    if (m_frames.size() < 2)
        return;
    const corvane::TCallerLineShapes shapes =
        corvane::CallerLineShapes(m_frames[0]->geometry(), m_frames[1]->geometry());
    TLine line;
    const QRect rects[3] = {shapes.FromCaller, shapes.ToCalled, shapes.Rise};
    for (int i = 0; i < 3; ++i) {
        auto* shape = new QFrame(ui->Canvas);
        shape->setObjectName(QStringLiteral("LineShape"));
        shape->setAutoFillBackground(true);
        QPalette navy = shape->palette();
        navy.setColor(QPalette::Window, QColor(0, 0, 128));
        shape->setPalette(navy);
        shape->setGeometry(rects[i]);
        // A child made after its parent is on screen stays hidden until shown.
        shape->show();
        line.Shapes[i] = shape;
    }
    auto* label = corvane::PlainLabel(QStringLiteral("Caller"), ui->Canvas, QStringLiteral("LCaller"));
    // No layout sizes this label, so it has to take the size of its text itself.
    label->adjustSize();
    label->move(shapes.CallerLabel);
    label->show();
    line.Label = label;
    m_lines.push_back(line);
}
