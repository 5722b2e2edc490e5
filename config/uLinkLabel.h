#pragma once
// A link of a launcher window: navy plain text behind a small drawn arrow,
// a hand cursor, and clicked() on a left click released over it. A disabled
// link is greyed and takes no click.
#include <QLabel>

namespace corvane {

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* Parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    bool m_pressed = false;
};

} // namespace corvane
