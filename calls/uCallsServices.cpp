#include "calls/uCallsServices.h"

#include <QMessageBox>
#include <QTimer>

namespace corvane {

void TMessageBoxPrompter::AskYesCancel(const QString& Text, std::function<void(bool Yes)> Done)
{
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("ControlCORVANE"), Text,
                                QMessageBox::Yes | QMessageBox::Cancel);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [box, Done = std::move(Done)](int) {
        const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
        if (Done)
            Done(yes);
    });
    box->open();
}

namespace {

class TQtCallsTimer : public TCallsTimer {
public:
    explicit TQtCallsTimer(int intervalMs)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (OnTimer)
                OnTimer();
        });
    }
    void Start() override { m_timer.start(); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

TCallsTimerFactory QtCallsTimers()
{
    return [](int intervalMs) -> std::unique_ptr<TCallsTimer> { return std::make_unique<TQtCallsTimer>(intervalMs); };
}

} // namespace corvane
