#pragma once
// The panel list as the inbound server sees it.
#include "device/uInboundPanelList.h"

class TCorvaneBrisalVisualList;

namespace corvane {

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

private:
    TCorvaneBrisalVisualList& m_list;
};

} // namespace corvane
