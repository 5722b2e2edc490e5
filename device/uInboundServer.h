#pragma once
// The server for devices that open the control connection themselves, as its
// window sees it: the list of new devices, the countdown to their insertion
// and the user's choices. The server itself (device/udmServerTCPIP.h) is a
// link and stays out of the windows.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAbstractItemModel;
class TdmADOConnection;

namespace corvane {

class InboundPanelList;

constexpr quint16 kInboundServerPort = 4422;

// Whether the main window starts the server at the equipment load: GENERAL
// INCOMING_RMT_CONNECT (default on) and demonstration mode off.
bool InboundServerWanted();

class TInboundServer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool IsListening() const = 0;
    virtual quint16 ServerPort() const = 0;
    // The devices listed for insertion: a check column (checked = marked for
    // insertion), "Proposed description", "IP", "Port", "Type".
    virtual QAbstractItemModel* Model() = 0;
    virtual int AutoInsertTicks() const = 0;
    virtual void SetAutoInsertTicks(int Value) = 0;
    // "Add selected": inserts every marked row, binds every marked takeover
    // row to its device; unmarked rows are declined for the session.
    virtual void BIncludeClick() = 0;
    // "Cancel": stops the countdown and hides the window; the listed devices
    // are declined for the session and their connections closed.
    virtual void BCancelClick() = 0;
    // A click on a row toggles its mark.
    virtual void ToggleRow(int Row) = 0;
    // Whether a connection bound to no device claims that equipment id.
    virtual bool IsClaimed(const QString& EquipmentId) const = 0;

    // Fired by "Add selected" when at least one device was added.
    std::function<void(QObject* Sender)> OnEquipmentAdded;

signals:
    void ShowRequested();
    void HideRequested();
    // The countdown's progress: position 0 .. maximum.
    void ProgressChanged(int Position, int Maximum);
};

// Starts listening on Port at once (IsListening tells whether it could). Free
// it before the panel list it was given.
std::unique_ptr<TInboundServer> CreateInboundServer(const QString& InstallationName, TdmADOConnection* Connection,
                                                    InboundPanelList* Panels, quint16 Port = kInboundServerPort);

} // namespace corvane
