#pragma once
// Level source of demonstration mode: hands the canned datagrams to the
// receiver every 50 ms, picked by which channels are in a call.
#include "device/uVumeterDevice.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <functional>

class QTimer;

using TVumeterDataHandler = std::function<void(const QByteArray& Datagram, const QHostAddress& Source)>;

class TdmVumeterDEMO : public QObject {
    Q_OBJECT
public:
    TdmVumeterDEMO(QObject* Owner, corvane::VumeterDevice Device, TVumeterDataHandler Handler);
    ~TdmVumeterDEMO() override;

    void TimerDataPortInTimer();

    corvane::VumeterDevice Device;
    TVumeterDataHandler Handler;
    int Index = 0;
    QTimer* TimerDataPortIn = nullptr;
};
