/*
 * Hands out the concrete inbound server as its abstract interface, so callers own it without
 * seeing the implementing class.
 */
#include "device/uInboundServer.h"

#include "device/udmServerTCPIP.h"

namespace corvane {

std::unique_ptr<TInboundServer> CreateInboundServer(const QString& InstallationName, TdmADOConnection* Connection,
                                                    InboundPanelList* Panels, quint16 Port)
{
    return std::make_unique<TdmServerTCPIP>(InstallationName, Connection, Panels, Port);
}

} // namespace corvane
