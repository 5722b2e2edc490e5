#pragma once
// SIGTERM (a session ending, a service manager stopping the program) reaches
// the event loop as a signal of this object, so the program can close as the
// user closes it. One instance at a time holds the handler; it gives back the
// one before when it goes.
#include <QObject>

class QSocketNotifier;

class TTerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TTerminationSignal(QObject* parent = nullptr);
    ~TTerminationSignal() override;

signals:
    void Received();

private:
    void readPending();

    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};
