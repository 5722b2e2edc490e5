#pragma once
// Level controller of one vu-meter window: picks the UDP port, tells the
// device to send its levels there, moves on while nothing arrives, and hands
// the levels to the window's meters.
#include "device/udmVumeter.h"
#include "device/uVumeterDevice.h"

#include <QObject>

class QTimer;

class TVumeterControl : public QObject {
    Q_OBJECT
public:
    static constexpr int FirstPort = 50000;
    static constexpr int LastPort = 59999;
    static constexpr int EmptyLevel = -60;

    ~TVumeterControl() override;

    // The window's meters show L1 to L8 (dB).
    virtual void SetLevels(const TVumeterLevels& Levels) = 0;

    void NextPort(QObject* Sender);
    void DoLevels(qint32 Sequence, const TVumeterLevels& Levels);
    void DoLevelTimeout();
    void SendSendingConfig();
    void SetSendingEnabled(bool Enabled);
    void SetSending(bool Enabled, int Port);

    // The port after Port, kept within FirstPort to LastPort.
    static int PortAfter(int Port);

    corvane::VumeterDevice Device;
    int Port = 0;
    TdmVumeter* Receiver = nullptr;
    QTimer* LevelTimer = nullptr;

protected:
    explicit TVumeterControl(corvane::VumeterDevice Device);
    // Builds the controller and asks the device for levels. A subclass calls
    // it at the end of its constructor, once its meters exist.
    void Create();
    // Tells the device to stop and frees the receiver; a subclass calls it
    // first in its destructor, before its meters go.
    void Destroy();

    void CreateReceiver();
    void CreateLevelTimer();

private:
    bool m_destroyed = false;
};
