#pragma once
// The call button in demonstration mode: a dispatcher of its own whose call and
// hang-up are handed to the simulation, a call-error list of its own for the
// simulated errors, and the window of simulated connections.
#include "calls/uCallErrorInfoList.h"
#include "calls/udmCallOnChannel.h"
#include "device/udmDemoControl.h"

#include <QObject>
#include <QPointer>

class TfmDemoControlConnectionList;

class TDemoCallControl : public QObject {
    Q_OBJECT
public:
    TDemoCallControl(QObject* Owner, TdmADOProjects* Projects, corvane::TDeviceDirectory& Devices);
    // Frees the dispatcher (with its call dialog), the pop-ups and the window.
    ~TDemoCallControl() override;

    void ChannelButton(int IdCorvaneDDBB, int Channel);
    // Fills and shows the connection list.
    void ShowConnectionList();

    TdmCallOnChannel& Dispatcher() { return *m_dispatcher; }
    TdmDemoControl& Simulation() { return *m_simulation; }
    TfmCallErrorInfoList& CallErrors() { return *m_errors; }
    TfmDemoControlConnectionList* ConnectionList() const { return m_window; }

private:
    TdmDemoControl* m_simulation = nullptr;
    TdmCallOnChannel* m_dispatcher = nullptr;
    TfmCallErrorInfoList* m_errors = nullptr;
    QPointer<TfmDemoControlConnectionList> m_window;
};
