#pragma once
// The window of the inbound server: hidden until a device that connects in is
// new to the installation, then it lists the new devices with a countdown to
// their automatic insertion.
#include "device/uInboundServer.h"

#include <QWidget>

#include <functional>
#include <memory>

class TdmADOConnection;

namespace corvane {
class InboundPanelList;
}

namespace Ui {
class TfmServerTCPIP;
}

class TfmServerTCPIP : public QWidget {
    Q_OBJECT
public:
    // Starts listening at once. Free it before the panel list it was given.
    TfmServerTCPIP(QWidget* Owner, const QString& InstallationName, corvane::InboundPanelList* Panels,
                   TdmADOConnection* Connection, quint16 Port = corvane::kInboundServerPort);
    ~TfmServerTCPIP() override;

    corvane::TInboundServer* Server() const { return m_server.get(); }
    void SetAutoInsertTicks(int Value);

    // Fired by "Add selected" when at least one device was added.
    std::function<void(QObject* Sender)> OnEquipmentAdded;

private:
    void ListViewCorvaneClick();

    std::unique_ptr<Ui::TfmServerTCPIP> ui;
    std::unique_ptr<corvane::TInboundServer> m_server;
};
