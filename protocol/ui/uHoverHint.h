#pragma once
// A hint shown beside the pointer while the pointer rests on a help mark or
// on the hint itself; it goes once the pointer has left both.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

namespace corvane {

// Where a hint of Size goes beside the pointer: below and right of it where
// Area leaves room, else on the other side; never under the pointer (a window
// under it would make the mark lose it).
QPoint HintPlace(QPoint Cursor, QSize Size, QRect Area);

class THoverHint : public QObject {
public:
    // Make builds the hint (its owner is the caller's window), not shown yet.
    using TMake = std::function<QWidget*()>;
    // Owned by Mark.
    THoverHint(QWidget* Mark, TMake Make);
    ~THoverHint() override;

    // The hint shown now; none while the pointer is elsewhere.
    QWidget* Hint() const { return m_hint.data(); }

    // How long a pointer leaving the mark or the hint has to reach the other.
    static constexpr int LeaveMs = 150;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Enter();
    void Leave();
    bool PointerOnMarkOrHint() const;

    QWidget* m_mark;
    TMake m_make;
    QPointer<QWidget> m_hint;
};

} // namespace corvane
