/*
 * Joins a call dispatcher to a simulation through callbacks: a call or hang-up the dispatcher
 * decides on goes to the simulation, whose errors go to the error list and whose connection
 * changes refill the window. The first three are Qt children of this object; the window has no
 * parent and is deleted by hand.
 */
#include "calls/uDemoCallControl.h"

#include "device/ui/ufmDemoControlConnectionList.h"
#include "protocol/ui/uWindowKit.h"

TDemoCallControl::TDemoCallControl(QObject* Owner, TdmADOProjects* Projects, corvane::TDeviceDirectory& Devices)
    : QObject(Owner)
    , m_simulation(new TdmDemoControl(this, Projects, Devices))
    , m_dispatcher(new TdmCallOnChannel(this, Projects, Devices))
    , m_errors(new TfmCallErrorInfoList(this))
    , m_window(new TfmDemoControlConnectionList(*m_simulation))
{
    m_dispatcher->OnCallOverride = [this](int Id, int Channel, const QString& Destination) {
        m_simulation->PlaceCall(Id, Channel, Destination);
    };
    m_dispatcher->OnHangUpOverride = [this](int Id, int Channel) { m_simulation->HangUp(Id, Channel); };
    m_simulation->OnCallError = [this](TCorvane* Device, const QString& Text, int Channel) {
        m_errors->ShowError(qobject_cast<QWidget*>(parent()), Device, Text, Channel);
    };
    m_simulation->OnConnectionsChanged = [this] {
        if (m_window)
            m_window->Fill();
    };
}

TDemoCallControl::~TDemoCallControl()
{
    // The callbacks use members that are gone by the time the children are freed, so they are
    // cleared first. The window holds a reference to the simulation and must go before it.
    m_simulation->OnCallError = nullptr;
    m_simulation->OnConnectionsChanged = nullptr;
    delete m_window.data();
    // Children go with this object: the dispatcher frees its call dialog, the list its pop-ups.
}

void TDemoCallControl::ChannelButton(int IdCorvaneDDBB, int Channel)
{
    m_dispatcher->ChannelButton(IdCorvaneDDBB, Channel);
}

void TDemoCallControl::ShowConnectionList()
{
    if (!m_window)
        return;
    m_window->Fill();
    // Its owner frees it: no parent, held above the main window by the transient link.
    corvane::KeepAboveOpener(m_window, this);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
