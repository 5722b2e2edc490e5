#pragma once
// The guide lines shown while a device panel is dragged: one thin dash-dot
// shape per other panel's left edge (vertical) or top edge (horizontal).
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace corvane {
// A rectangle drawn with a silver dash-dot pen, the form of a guide line.
class TGuideShape : public QWidget {
public:
    explicit TGuideShape(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Every guide of a drag drawn on one layer that covers its parent, under the
// panels: what a shape per guide shows, at the cost of the guides that meet
// what is painted. Made hidden; follows its parent's size.
class TDragGuideLayer : public QWidget {
public:
    // Lefts: the vertical guides' places, Tops: the horizontal ones'.
    TDragGuideLayer(QWidget* Parent, std::vector<int> Lefts, std::vector<int> Tops);
    const std::vector<int>& Lefts() const { return m_lefts; }
    const std::vector<int>& Tops() const { return m_tops; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> m_lefts, m_tops; // sorted, each once
};
} // namespace corvane

class TDragAndDrogLine : public QObject {
public:
    // The shape is created hidden and disabled on Parent; it follows Parent's size
    // as anchors would (top and bottom for a vertical line, left and right for a horizontal one).
    TDragAndDrogLine(bool IsVertical, QWidget* Parent, int Position);
    ~TDragAndDrogLine() override;

    bool IsVertical = false;
    QPointer<corvane::TGuideShape> Shape;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QPointer<QWidget> m_parent;
    int m_position = 0;
};

// Owns its lines; clearing frees each line's shape and the line. GetItem gives none out of range.
class TDragAndDrogLineList {
public:
    void AddLine(bool IsVertical, int Position, QWidget* Parent);
    TDragAndDrogLine* GetItem(int index) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TDragAndDrogLine>> m_items;
};
