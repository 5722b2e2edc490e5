/*
 * Answers the inbound server's questions about panels from the panel list, which is held by
 * reference and must outlive the adapter. Adding goes through the list first; only a panel it
 * accepted is captioned, parented and shown, and the caller gets its device object or null.
 */
#include "panels/uInboundPanelAdapter.h"

#include "device/uInboundServer.h"
#include "panels/uCorvaneBrisalVisualList.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>

namespace corvane {

bool InboundPanelAdapter::IsActive() const { return m_list.Active; }

TCorvane* InboundPanelAdapter::DeviceByMac(const QString& IdCorvaneDevice) const
{
    TfmCorvaneVisual* panel = m_list.GetByDeviceMac(IdCorvaneDevice);
    return panel ? panel->Device : nullptr;
}

bool InboundPanelAdapter::ExistsHostPort(const QString& Host, int Port) const
{
    return m_list.ExistsHostPort(Host, Port);
}

TCorvane* InboundPanelAdapter::AddAndShowPanel(int IdCorvaneDDBB, const QString& Host, TCorvaneModel ModelType,
                                               int Port, const QString& Description)
{
    if (!m_list.AddPanel(IdCorvaneDDBB, Host, Port, ModelType))
        return nullptr;
    // AddPanel leaves the new panel last: with five panels it is at index 4.
    TfmCorvaneVisual* panel = m_list.GetItem(m_list.Count() - 1);
    if (!panel)
        return nullptr;
    if (panel->NameLabel) {
        panel->NameLabel->setTextFormat(Qt::PlainText);
        panel->NameLabel->setText(Description);
    }
    if (panel->MainPanel) {
        if (m_list.PanelArea)
            panel->MainPanel->setParent(m_list.PanelArea);
        // Must follow setParent, which hides the widget.
        panel->MainPanel->show();
    }
    return panel->Device;
}

void InboundPanelAdapter::KeepClaimedRows(TInboundServer* Server)
{
    // The list keeps this function, so the server is held weakly: once it is destroyed the answer
    // is false.
    m_list.KeepRowOnDrop = [server = QPointer<TInboundServer>(Server)](const QString& IdCorvaneDevice) {
        return server && !IdCorvaneDevice.isEmpty() && server->IsClaimed(IdCorvaneDevice);
    };
}

} // namespace corvane
