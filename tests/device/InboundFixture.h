#pragma once
// An open installation, a stand-in panel list holding real device objects, and
// helpers for devices that connect in to the inbound server on loopback.
#include "device/uInboundPanelList.h"
#include "support/CorvaneTestAccess.h"
#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "storage/InstallationFixture.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "support/FakeDevice.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace corvane::test {

// The panel list as far as the inbound server sees it.
class StandInPanels : public InboundPanelList {
public:
    explicit StandInPanels(TdmADOConnection* connection) : m_connection(connection) {}

    bool IsActive() const override { return active; }
    TCorvane* DeviceByMac(const QString& mac) const override
    {
        for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
            if (corvane::test::DatabaseOf((*it)).IdCorvaneDevice == mac)
                return *it;
        }
        return nullptr;
    }
    bool ExistsHostPort(const QString& host, int port) const override
    {
        for (TCorvane* d : devices) {
            if (corvane::test::LinkOf(d)->Host == host && corvane::test::LinkOf(d)->Port == port)
                return true;
        }
        return false;
    }
    TCorvane* AddAndShowPanel(int id, const QString& host, TCorvaneModel model, int port,
                              const QString& description) override
    {
        if (refuse)
            return nullptr;
        shown << description;
        return add(id, host, model, port);
    }

    // A panel of a device row, as the equipment load creates it.
    TCorvane* add(int id, const QString& host, TCorvaneModel model, int port)
    {
        owned.push_back(CreateCorvaneOfModel(model, m_connection, id, port, host));
        TCorvane* d = owned.back().get();
        corvane::test::HooksOf(d).OnConnected = [this, d](int, const QString&) { connectedEvents << corvane::test::DatabaseOf(d).IdCorvaneDDBB; };
        corvane::test::HooksOf(d).OnDisconnected = [this, d](int, const QString&) { disconnectedEvents << corvane::test::DatabaseOf(d).IdCorvaneDDBB; };
        devices.push_back(d);
        return d;
    }

    bool active = true;
    bool refuse = false;
    std::vector<CorvanePtr> owned;
    std::vector<TCorvane*> devices;
    QStringList shown;
    QList<int> connectedEvents;
    QList<int> disconnectedEvents;

private:
    TdmADOConnection* m_connection;
};

// The list_info answer of a device.
inline QByteArray ListInfoAnswer(const QString& equipmentId, const QString& product = QStringLiteral("CORVANE_BRISAL"))
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                          "<message type=\"query-results\">\r\n<results id=\"3\" status=\"ok\">\r\n"
                          "<list name=\"list_info\" items=\"2\">\r\n<items>\r\n"
                          "<info name=\"info_product\"><information><name>%2</name></information></info>\r\n"
                          "<info name=\"info_equipment\"><information><equipment_id>%1</equipment_id>"
                          "</information></info>\r\n</items>\r\n</list>\r\n</results>\r\n</message>")
        .arg(equipmentId, product)
        .toUtf8();
}

// A device connecting in from a chosen loopback address, for claims that must
// come from another address than the fake device's 127.0.0.1.
class RawDevice {
public:
    bool connectFrom(const QString& localAddress, quint16 port)
    {
        socket = std::make_unique<QTcpSocket>();
        if (!socket->bind(QHostAddress(localAddress), 0))
            return false;
        socket->connectToHost(QHostAddress::LocalHost, port);
        return socket->waitForConnected(5000);
    }
    void answer(const FakeDevice& format, const QByteArray& body)
    {
        socket->write(format.reply(body));
        socket->flush();
    }
    std::unique_ptr<QTcpSocket> socket;
};

} // namespace corvane::test
