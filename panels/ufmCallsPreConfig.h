#pragma once
// A drawing canvas with one box per device of the installation, in panel-list
// order, all starting at one place. The user drags the boxes about; starting
// a drag removes the line, dropping a box draws a line labelled "Caller" from
// the first device's box to the second's. It sends and stores nothing.
#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class TCorvaneBrisalVisualList;

namespace Ui {
class TfmCallsPreConfig;
}

namespace corvane {

// The three shapes of a line from box A (the caller) to box B: from A's right
// edge at its middle half the gap right, from there down (or up) to B's
// middle, and half the gap on to B's left edge. Rectangles are normalised: a
// gap or a rise that goes negative still gives a rectangle of positive size.
struct TCallerLineShapes {
    QRect FromCaller;
    QRect ToCalled;
    QRect Rise;
    QPoint CallerLabel; // top-left of the "Caller" label
};
TCallerLineShapes CallerLineShapes(const QRect& A, const QRect& B);

// Where the view's top-left goes while a box is dragged: where it is while
// the pointer is in Seen, else just far enough to bring the pointer to the
// nearest edge. Scrolling moves the canvas under the pointer, so it never
// scrolls to show the box.
QPoint ViewOriginKeeping(const QRect& Seen, const QPoint& Pointer);

} // namespace corvane

// One device's box on the canvas.
class TfrEquipmentPreConfig : public QFrame {
    Q_OBJECT
public:
    TfrEquipmentPreConfig(QWidget* Canvas, const QString& Description, const QString& Host, const QColor& Colour);
    QLabel* LCorvane = nullptr;
    QLabel* LIP = nullptr;

signals:
    void startDragged(TfrEquipmentPreConfig* frame);
    // Pointer: where the pointer is on the canvas.
    void dragMoved(TfrEquipmentPreConfig* frame, const QPoint& Pointer);
    void endDragged(TfrEquipmentPreConfig* frame);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool m_dragging = false;
};

class TfmCallsPreConfig : public QWidget {
    Q_OBJECT
public:
    // The boxes are made from the panels as they are now.
    TfmCallsPreConfig(QWidget* Owner, TCorvaneBrisalVisualList* Panels);
    ~TfmCallsPreConfig() override;

    // Draws the line between the first two boxes (nothing with fewer).
    void B1Click();
    void ClearLines();

    const std::vector<TfrEquipmentPreConfig*>& Frames() const { return m_frames; }
    // Each line's shapes and label, in drawing order.
    struct TLine {
        QPointer<QFrame> Shapes[3];
        QPointer<QLabel> Label;
    };
    const std::vector<TLine>& Lines() const { return m_lines; }

    std::unique_ptr<Ui::TfmCallsPreConfig> ui;

private:
    // The canvas holds every box with a margin, never smaller than its design:
    // boxes dragged past it make it grow, and it scrolls.
    void FitCanvas();
    void FollowPointer(const QPoint& Pointer);

    std::vector<TfrEquipmentPreConfig*> m_frames;
    std::vector<TLine> m_lines;
    QSize m_designSize;
};
