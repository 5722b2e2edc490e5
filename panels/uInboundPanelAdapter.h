#pragma once
// The panel list as the inbound server sees it.
#include "device/uInboundPanelList.h"

class TCorvaneBrisalVisualList;

namespace corvane {

class TInboundServer;

class InboundPanelAdapter : public InboundPanelList {
public:
    explicit InboundPanelAdapter(TCorvaneBrisalVisualList& List) : m_list(List) {}

    bool IsActive() const override;
    TCorvane* DeviceByMac(const QString& IdCorvaneDevice) const override;
    bool ExistsHostPort(const QString& Host, int Port) const override;
    // Adds the panel, parents its body to the list's panel area, writes the
    // description into its caption and shows it.
    TCorvane* AddAndShowPanel(int IdCorvaneDDBB, const QString& Host, TCorvaneModel ModelType, int Port,
                              const QString& Description) override;
    // A device that connects in and drops keeps its row while another
    // connection of that server claims its identity: its panel waits for it
    // again instead of going.
    void KeepClaimedRows(TInboundServer* Server);

private:
    TCorvaneBrisalVisualList& m_list;
};

} // namespace corvane
