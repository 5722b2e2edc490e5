#pragma once
// An up-down pair of arrows bound to a read-only level edit: a click moves the
// edit's whole number by one within the bounds, writes it, then reports.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace corvane::config {

class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* Parent = nullptr);
    void SetAssociate(QLineEdit* Edit) { FAssociate = Edit; }
    void SetRange(int Min, int Max);
    // What a click does: one step, the edit written, then clicked().
    void Step(bool Up);
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

signals:
    void clicked(bool up);

private:
    QLineEdit* FAssociate = nullptr;
    QToolButton* FUp;
    QToolButton* FDown;
    int FMin = 0;
    int FMax = 20;
};

} // namespace corvane::config
