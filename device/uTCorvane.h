#pragma once
// The device object: one per device of the open installation. It owns the
// device's model, its database rows and its TCP link, turns what the link
// receives into model changes and events, and turns user changes into QWP
// messages. The model classes fill its forty virtual operations.
//
// Every event goes out twice, in this order: to the assignable OnXxx handler,
// which is the hook of the device's own panel, and as the Qt signal of the
// same name. Every other window subscribes to the signal with a context:
//     connect(device, &TCorvane::channelStatus, this, &TMyWindow::showChannel);
// and is disconnected by Qt when either side is destroyed. A handler or slot
// that throws is logged and the next one still runs; slots never free the
// device directly (TCorvane::Free is the only way, and it defers itself).
#include "device/uVumeterDevice.h"
#include "protocol/uCorvaneBrisalConst.h"
#include "storage/uDeviceRowFields.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TdmADOConnection;
class TdmDDBBCorvaneBrisal;
class TdmNetWorkCorvaneBrisal;
class TdmXMLCorvaneBrisal;
class TCorvaneInformation;
class TChannelItem;
class TAudioFormats;
class TReplicasList;
class TContactList;
class TProfileList;
class TProfileDDBB;
class TProvider;
class TInterfaceTypeEquipment;
class TAnaAudInItem;
class TAnaAudOutItem;
class TDevAnaAudRouting;
class TAncillaryDataItem;
class TBuzzersItem;
class TRtcItem;
class TDigAudOutputItem;
class TWebUserItem;
class TVumeterSending;
class TSNMPItem;
class TSysLogItem;
class TConfigRemCtrlItem;
struct TSipAccountRow;
class TQwpItem;
class TConfiglocksItem;
class TVUmetersItem;
class THeadPhoneOutItem;
class TDigBinInputItems;
class TDigBinOutputItems;
class TDigVirInputItems;
class TDigVirOutputItems;
class TSyncOutputItem;
class TEthernetItems;
struct TCallItemConf;

// 1 created (never connected), 2 connected, 3 disconnected.
using TCorvaneConnectionState = quint8;
enum : TCorvaneConnectionState { csCreated = 1, csConnected = 2, csDisconnected = 3 };

// The device's own panel's hooks, one handler per event, run before the Qt
// signal of the same name. Only the panel base (and tests) reach them: nothing
// else can set or raise them.
struct TCorvaneHooks {
    using TStatusEvent = std::function<void(int StatusCode, const QString& Description)>;
    using TActivityEvent = std::function<void(int Count, int Second, bool Incoming)>;
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TUpdateRejectedEvent = std::function<void(int ChangeId, const QString& ErrorText)>;
    using TDataEvent = std::function<void(const QString& Data)>;
    using TIdEvent = std::function<void(int IdCorvaneDDBB)>;
    using TContactsEvent = std::function<void(int IdCorvaneDDBB, TContactList* ContactList)>;
    using TProfilesEvent = std::function<void(int IdCorvaneDDBB, TProfileList* ProfileList)>;
    using TProviderEvent = std::function<void(TProvider* Provider)>;
    using TLineEvent = std::function<void(const QString& LineName)>;
    using TChannelAudioEvent = std::function<void(TChannelItem* ChannelItem, bool TxChanged, bool RxChanged)>;
    using TChannelEvent = std::function<void(TChannelItem* ChannelItem)>;
    using TChannelLineStatusEvent = std::function<void(int ChannelIndex, const QString& StateText)>;


    // In the order the panel knows them.
    TStatusEvent OnConnected;
    TStatusEvent OnDisconnected;
    TActivityEvent OnActivity;
    TNotifyEvent OnWatchdogExpired;
    TNotifyEvent OnNameChanged;
    TNotifyEvent OnNoMoreConnections;
    TUpdateRejectedEvent OnUpdateRejected;
    TDataEvent OnScreenImage;
    TIdEvent OnSystemReceived;
    TContactsEvent OnContactsAdded;
    TContactsEvent OnContactsDeleted;
    TContactsEvent OnContactsChanged;
    TProfilesEvent OnProfilesAdded;
    TProfilesEvent OnProfilesDeleted;
    TProfilesEvent OnProfilesChanged;
    TProviderEvent OnProviderChanged;
    TIdEvent OnContactListReceived;
    TIdEvent OnListInfoReceived;
    TIdEvent OnProviderListReceived;
    TLineEvent OnLineConfiguration;
    TChannelAudioEvent OnChannelAudioPresence;
    TChannelEvent OnChannelOnAir;
    TChannelEvent OnChannelConfiguration;
    TChannelEvent OnChannelConnectionFormat;
    TChannelLineStatusEvent OnChannelLineStatus;
    TChannelEvent OnChannelStatus;
    TNotifyEvent OnAnalogAudioChanged;
    TNotifyEvent OnAudioRoutingChanged;
    TNotifyEvent OnDeviceItemsChanged;
    TNotifyEvent OnNetworkConfigChanged;
    TNotifyEvent OnRtcReceived;
    TNotifyEvent OnSyncChanged;
    TNotifyEvent OnEthernetReceived;
    TNotifyEvent OnAddressChanged;
    TNotifyEvent OnSipParamsChanged;
    TNotifyEvent OnCallListChanged;
    TNotifyEvent OnHelpRequest;
    TNotifyEvent OnSocketInfo;
    TNotifyEvent OnVumeterSendingConfig;
    TDataEvent OnRawDataIn;

};

class TCorvane : public QObject, private TCorvaneHooks {
    Q_OBJECT
    Q_MOC_INCLUDE("protocol/uCorvaneBrisalClassesBooks.h")
    Q_MOC_INCLUDE("protocol/uCorvaneBrisalClassesChannels.h")
public:
    using TStatusEvent = TCorvaneHooks::TStatusEvent;
    using TActivityEvent = TCorvaneHooks::TActivityEvent;
    using TNotifyEvent = TCorvaneHooks::TNotifyEvent;
    using TUpdateRejectedEvent = TCorvaneHooks::TUpdateRejectedEvent;
    using TDataEvent = TCorvaneHooks::TDataEvent;
    using TIdEvent = TCorvaneHooks::TIdEvent;
    using TContactsEvent = TCorvaneHooks::TContactsEvent;
    using TProfilesEvent = TCorvaneHooks::TProfilesEvent;
    using TProviderEvent = TCorvaneHooks::TProviderEvent;
    using TLineEvent = TCorvaneHooks::TLineEvent;
    using TChannelAudioEvent = TCorvaneHooks::TChannelAudioEvent;
    using TChannelEvent = TCorvaneHooks::TChannelEvent;
    using TChannelLineStatusEvent = TCorvaneHooks::TChannelLineStatusEvent;

    TCorvane(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host);
    ~TCorvane() override;
    TCorvane(const TCorvane&) = delete;
    TCorvane& operator=(const TCorvane&) = delete;

    // Frees the device object. Called from inside one of its own events, the
    // object goes quiet at once and is deleted after the running handler
    // returns; otherwise it is deleted now. Owners free it only through this.
    void Free();
    bool FreePending() const { return m_freePending; }

    // ---- what windows read of the device object
    TCorvaneModel Model() const { return ModelType; }
    TCorvaneConnectionState State() const { return ConnectionState; }
    // The link is up (what the senders check before sending).
    bool IsConnected() const;
    // Received messages are numbered from 1: while one is handled (and its
    // events raised) this is its number, else 0.
    quint64 HandledMessage() const { return m_handledMessage; }
    // Asked only who it is on connection: a device of a model not known yet.
    bool AsksIdentityOnly() const { return !FullQueryOnConnect; }
    // The device's row in the installation; -1 before it has one.
    int DeviceId() const;
    // Where the link connects to.
    QString Host() const;
    int Port() const;
    const TCorvaneInformation& Info() const { return *Information; }
    // The model a settings dialog edits before it calls a sender; the device
    // rebuilds its lists on every reply, so keep no pointer into it past the call.
    TCorvaneInformation& EditInfo() { return *Information; }
    // The row's description as stored now (the one kept at the last read when
    // the database cannot be read); its MAC id (empty until the device told it).
    QString Description() const;
    QString DeviceMac() const;
    // Ethernet module Index (0 or 1) as the device described it: a status or
    // an address came; a two-module model may describe only the first.
    bool EthernetModuleDescribed(int Index) const;
    // The model's display text of the row, and whether the computer calls the
    // device (false: the device connects in).
    QString EquipmentTypeText() const;
    bool IsTCPIPClient() const;
    // The device answered "No more connections allowed": nothing is sent until the next connect.
    bool NoMoreConnectionsAnswered() const;
    // Left out of the grid's general status by the user (not connected while "banned" was chosen).
    bool Banned() const;
    // Frames sent and messages received by the link since it was made.
    int SentCount() const;
    int ReceivedCount() const;
    // The last "system" reply, passwords masked; kept in log mode only.
    const QString& SystemXml() const { return LastSystemXml; }

    // ---- narrow commands of windows
    // The link connects (again); a device that connects in is waited for instead.
    void Reconnect();
    void Disconnect();
    void SetBanned(bool On);
    // The device leaves for good: its socket closes and its link's timers stop,
    // without a disconnection event.
    void StopLink();
    // The link does not call the device again after this drop (run from the
    // disconnection event; a later Reconnect still connects).
    void StopReconnecting();
    // False: on connection the device is asked only who it is (list_info),
    // not for its whole description.
    void SetFullQueryOnConnect(bool On);
    // Something came from the device since the last call (and the mark is cleared).
    bool TakeActivity();
    // The device is taken as down without closing its socket (the grid's down watchdog).
    void MarkDown();
    // Log mode: every raw text the link receives is raised as rawDataIn.
    void SetRawDataTap(bool On);
    // Asks the device for its front-panel screen picture.
    void RequestScreenGrab();
    // Raises channelLineStatus with the line state the model holds now (after an
    // interface was assigned by a window).
    void AnnounceChannelLineStatus(int Channel);
    // Demonstration devices send no audio presence: a change of a channel's
    // call state makes up its received audio, raised as channelAudioPresence.
    void SimulateReceivedAudio(int Channel, bool On);
    // The installation's proxy SIP accounts (storage/udmProfiles.h), passwords
    // plain; raises when the database cannot be read.
    std::vector<TSipAccountRow> SipAccounts() const;
    // The installation the device belongs to, for the windows that edit its
    // shared tables through storage's operations (the proxy SIP accounts);
    // none for a device made without one.
    const TdmADOConnection* InstallationConnection() const { return Installation; }
    // Stores Code as the device row's remote-control password (protected), the
    // code the device's reported password is checked against. Raises on a
    // storage failure.
    void StoreRemotePass(qint32 Code);

    // ---- the device's row and books in the installation (storage's operations
    // on this device; each may raise when the database fails)
    // The remote-control code was accepted (or is not asked for).
    bool RemoteCodeVerified() const { return RemotePasswordOk; }
    // Keeps the code the user typed (a wrong one too: the next configuration
    // read compares with it) and checks it against the device's configuration;
    // MasterCode: the code is the installation's master code. Answers whether
    // it is verified now. Raises when it cannot be kept or checked (then the
    // device stays as it was).
    bool EnterRemoteCode(int Code, bool MasterCode);
    // The user gave up asking: the device is taken as verified until its next configuration read.
    void WaiveRemoteCode();
    // The address and port stored in the row.
    void StoredAddress(QString& IP, qint32& Port) const;
    // The panel colour stored for the device (0x00BBGGRR).
    qint32 Colour() const;
    // What a panel reads of the row while it is made, in one read.
    TPanelRowFields PanelFields() const;
    qint32 PanelTop() const;
    qint32 PanelLeft() const;
    void SetPanelPosition(qint32 Top, qint32 Left);
    // Renames the device in the installation (raises nameChanged).
    void SetDescription(const QString& Description);
    // Removes the device's row (and its books) from the installation.
    void DeleteFromInstallation();
    // What an events-register entry needs of the row, in one read.
    TEntryRowFields EntryFields() const;
    // A caller's name as the installation knows it (the contact or device
    // whose address occurs in the text; the text itself otherwise).
    QString CallerName(const QString& Text, bool UseIP) const;
    // The description of the device whose whole address occurs in the text; "(Unknown)" when none.
    QString DescriptionOfAddressIn(const QString& Text) const;
    // The destination a contact's description or a typed text dials on the line.
    QString ContactAddress(const QString& Description, const QString& InterfaceElement) const;
    // What the stored contact book keeps beside a contact.
    void ContactFormat(int ContactId, TAudioFormats& Format) const;
    QString ContactProfileDescription(int ContactId) const;
    void ContactSipAccount(int ContactId, QString& UserName, QString& DisplayName, QString& AuthUser,
                           QString& Password, QString& Realm) const;
    QString ContactProviderName(int ContactId) const;
    void ContactReplicas(TReplicasList& Replicas, int ContactId) const;

    // ---- lifecycle and small services
    // Every event off except OnListInfoReceived and OnSyncChanged.
    void ClearEvents();
    void DoNameChanged();
    // 0 when the device answered one echo, 1 otherwise.
    int PingDevice();
    void NotifySipParamsChanged();
    bool CanApplyProfileToIncoming(int Channel) const;
    // What the vu-meters use of this device; answers defaults once it is freed.
    corvane::VumeterDevice VumeterAccess();

    // ---- queries of the device object itself (the link's result: Connected on entry)
    bool SendQuerySystem();
    bool SendQueryListRtc();
    bool SendQueryInfoSocket();
    void RequestScreen();

    // ---- the forty operations of the model classes
    // The base answers what most models answer (uTCorvaneModel.cpp): every
    // common list is asked for, the vu-meter, headphone and GPIO lists and
    // their updates are absent, virtual GPIO goes out whole, Ethernet as its
    // first module, AoIP is the only interface, a channel has no backup line.
    // Each model class overrides only where it differs.
    virtual bool SendQueryListInfo();
    virtual bool SendQueryListContact();
    virtual bool SendQueryListProfile();
    virtual bool SendQueryListInterface();
    virtual bool SendQueryListDevice();
    virtual bool SendQueryListChannel();
    virtual bool SendQueryListProvider();
    virtual bool SendQueryListAnaAudInput();
    virtual bool SendQueryListAnaAudOutput();
    virtual bool SendQueryListAudioRouting();
    virtual bool SendQueryListVumeter();
    virtual bool SendQueryListHeadphOutput();
    virtual bool SendQueryListBuzzer();
    virtual bool SendQueryListDigBinInput();
    virtual bool SendQueryListDigBinOutput();
    virtual bool SendQueryListEthernet();
    virtual bool SendQueryListConfig();
    virtual bool SendQueryListSyncOutput();
    virtual bool SendQueryListDigAudOutput();
    virtual void AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType) = 0;
    virtual void ApplyInterfaceType(const TInterfaceTypeEquipment& InterfaceType);
    virtual void SendInterfaceUpdate(const QString& LineName, int Kind);
    virtual void SendVumeterModeUpdate(const TVUmetersItem& Item);
    virtual void SendHeadphOutputUpdate(const THeadPhoneOutItem& Item);
    virtual void SendDigBinInputUpdate(const TDigBinInputItems& Items);
    virtual void SendDigBinOutputUpdate(const TDigBinOutputItems& Items);
    virtual void SendVirtBinInputUpdate(const TDigVirInputItems& Items);
    virtual void SendVirtBinOutputUpdate(const TDigVirOutputItems& Items);
    virtual void SendSyncOutputUpdate(const TSyncOutputItem& Item);
    virtual void SendEthernetUpdate(const TEthernetItems& Items);
    // Module 1 alone, whatever the model: a two-module model that described one.
    void SendEthernetFirstUpdate(const TEthernetItems& Items);
    virtual bool HasEnabledReplicas(int Channel);
    virtual bool CanAssignInterface(int Channel, int Code);
    virtual int GetBackupConflict(int Channel, int Code);
    virtual TCallState GetChannelCallState(int Channel);
    virtual void GetChannelLineStateText(int Channel, QString& Text);
    virtual TInterfaceKind GetChannelInterfaceKind(int Channel);
    virtual int GetChannelInterfaceType(int Channel);
    virtual int GetChannelBackupInterfaceType(int Channel);
    virtual int GetInterfaceBitrate(int Code, bool Max) = 0;
    virtual void ResetCodecLoop();
    // The interface update of the AoIP lines (change 110).
    virtual void SendAoipInterfaceUpdate();

    // ---- update senders (send only while the link is connected)
    void SendChannelConfig(const TChannelItem& Channel);
    void SendChannelConfigNoBackup(const TChannelItem& Channel);
    void SendChannelInterface(const TChannelItem& Channel);
    void SendProviderUpdate(const TProvider& Provider);
    void SendAnaAudInputUpdate(const TAnaAudInItem& Item);
    void SendAnaAudOutputUpdate(const TAnaAudOutItem& Item);
    void SendAnaAudOutputLevel(const TAnaAudOutItem& Item);
    void SendAudioRoutingUpdate(const TDevAnaAudRouting& Item);
    void SendAncillaryDataUpdate(const TAncillaryDataItem& Item);
    void SendBuzzerUpdate(const TBuzzersItem& Item);
    void SendRtcUpdate(const TRtcItem& Item);
    void SendSyncModeUpdate(const TDigAudOutputItem& Item);
    void SendWebUserUpdate(const TWebUserItem& Item);
    void SendVumeterSending(const TVumeterSending& Item);
    void SendSnmpUpdate(const TSNMPItem& Item);
    void SendSyslogUpdate(const TSysLogItem& Item);
    void SendRemoteControlUpdate(const TConfigRemCtrlItem& Item);
    void SendQwpConfigUpdate(const TQwpItem& Item);
    void SendHelpAcknowledge();
    void SendConfigLocksUpdate(const TConfiglocksItem& Item);

    // ---- senders with a text of their own
    void ToggleOnAir(int Channel);
    void SendLineAudioDirection(int Line);
    void SendAddContacts(const TContactList& Contacts);
    void SendAddProfiles(const TProfileList& Profiles);
    void SendDeleteContacts(TContactList& Contacts);
    void SendDeleteProfiles(TProfileList& Profiles);
    void SendChangeContacts(TContactList& Contacts);
    void SendProfileChange(TProfileDDBB& Profile);
    void SendCallCommand(int Channel, bool Make, const QString& Destination);
    void SendRtpDummyCall(int Channel, const QString& Destination);
    void SendAnswerCall(int Channel, int Answer);
    bool SendReset();
    bool SendConfigReset();
    bool SendConfigSave();
    bool SendConfigRestore();

    // The message text of a profile change (change 127).
    static QString BuildProfileChange(const TProfileDDBB& Profile);

signals:
    // One per OnXxx event, same arguments; see the class comment.
    void connected(int statusCode, const QString& description);
    void disconnected(int statusCode, const QString& description);
    void activity(int count, int second, bool incoming);
    void watchdogExpired(QObject* sender);
    void nameChanged(QObject* sender);
    void noMoreConnections(QObject* sender);
    void updateRejected(int changeId, const QString& errorText);
    void screenImage(const QString& data);
    void systemReceived(int idCorvaneDDBB);
    void contactsAdded(int idCorvaneDDBB, TContactList* contactList);
    void contactsDeleted(int idCorvaneDDBB, TContactList* contactList);
    void contactsChanged(int idCorvaneDDBB, TContactList* contactList);
    void profilesAdded(int idCorvaneDDBB, TProfileList* profileList);
    void profilesDeleted(int idCorvaneDDBB, TProfileList* profileList);
    void profilesChanged(int idCorvaneDDBB, TProfileList* profileList);
    void providerChanged(TProvider* provider);
    void contactListReceived(int idCorvaneDDBB);
    void listInfoReceived(int idCorvaneDDBB);
    void providerListReceived(int idCorvaneDDBB);
    void lineConfiguration(const QString& lineName);
    void channelAudioPresence(TChannelItem* channelItem, bool txChanged, bool rxChanged);
    void channelOnAir(TChannelItem* channelItem);
    void channelConfiguration(TChannelItem* channelItem);
    void channelConnectionFormat(TChannelItem* channelItem);
    void channelLineStatus(int channelIndex, const QString& stateText);
    void channelStatus(TChannelItem* channelItem);
    void analogAudioChanged(QObject* sender);
    void audioRoutingChanged(QObject* sender);
    void deviceItemsChanged(QObject* sender);
    void networkConfigChanged(QObject* sender);
    void rtcReceived(QObject* sender);
    void syncChanged(QObject* sender);
    void ethernetReceived(QObject* sender);
    void addressChanged(QObject* sender);
    void sipParamsChanged(QObject* sender);
    void callListChanged(QObject* sender);
    void helpRequest(QObject* sender);
    void socketInfo(QObject* sender);
    void vumeterSendingConfig(QObject* sender);
    void rawDataIn(const QString& data);

protected:
    // ---- data (the model classes' own; windows use the accessors above)
    bool RemotePasswordOk = true;
    std::unique_ptr<TdmDDBBCorvaneBrisal> Database;
    std::unique_ptr<TCorvaneInformation> Information;
    QString LastSystemXml;
    QString LogFileName;
    TCorvaneConnectionState ConnectionState = csCreated;
    bool FullQueryOnConnect = true;
    TCorvaneModel ModelType = 0;
    const TdmADOConnection* Installation = nullptr;

    // Keep track of whether anything may be subscribed to the activity signal.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

    // The model class constructor's work after this one: the database module,
    // the model type, the link and the link's events.
    void CreateDeviceParts(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host);
    void BindLinkEvents();

    // Hands one remote-control text to the link, whatever its state.
    bool SendText(const QString& Xml);
    // One item's XML in an update with one change element; only while connected.
    bool SendItemUpdate(int ChangeId, const QString& ItemXml);
    bool LinkConnected() const;

    // ---- receiving
    void DoLinkConnected(int StatusCode, const QString& Description);
    void DoLinkDisconnected(int StatusCode, const QString& Description);
    // The reply as the link cut it: its text may still wait to be decoded.
    void DoReplyReceived(TCorvaneMessage& Message);
    void DoNotificationReceived(const QString& Body);

    void ApplySystem(TdmXMLCorvaneBrisal& Reader, TCorvaneMessage& Message);
    void ApplyListInfo(TdmXMLCorvaneBrisal& Reader);
    void ApplyListDevice(TdmXMLCorvaneBrisal& Reader);
    void ApplyListConfig(TdmXMLCorvaneBrisal& Reader);
    void ApplyListContact(TdmXMLCorvaneBrisal& Reader);
    void ApplyListProfile(TdmXMLCorvaneBrisal& Reader);
    void ApplyUpdateResult(TdmXMLCorvaneBrisal& Reader);
    void ApplyNotification(TdmXMLCorvaneBrisal& Reader);
    void FireQueryDone(int Id);
    void RequeryAfterUpdate(int ChangeId);

    void DoLineStatusRead(const QString& LineName);
    void DoRemoteControlRead(QObject* Sender);
    void DoProviderChanged(TProvider& Provider);
    void UpdateAddressFromEthernet(QObject* Sender);
    // After a message: module 2 of a two-module model described for the first
    // time (Before: it was not) reloads the Ethernet dialog, whatever block
    // described it.
    void RaiseSecondModuleDescribed(bool Before);
    void DoCallAdded(const TCallItemConf& Call);
    void DoCallDeleted(const TCallItemConf& Call);

    void AddContactsToDb(TContactList& List);
    void UpdateContactsInDb(TContactList& List);
    void RemoveContactsFromDb(TContactList& List);
    void AddProfilesToDb(TProfileList& List);
    void UpdateProfilesInDb(TProfileList& List);
    void RemoveProfilesFromDb(TProfileList& List);

    // Raises one event: the panel's handler, then the signal, each guarded so
    // that a throwing subscriber neither stops the other nor the caller's next
    // step. Quiet once the object is being freed.
    template <typename Handler, typename... Params, typename... Args>
    void Raise(const Handler& handler, void (TCorvane::*signal)(Params...), const Args&... args);

private:
    // The inbound server binds a link to the connection of a device that
    // called in; the demonstration call control finds devices by address.
    friend class TdmServerTCPIP;
    friend struct TCorvaneTestAccess;
    // The panel base sets the hooks (TfmCorvaneVisual::DeviceHooks).
    friend class TfmCorvaneVisual;
    std::unique_ptr<TdmNetWorkCorvaneBrisal> Link;

    // Someone listens to the line status: the text is worked out only then.
    bool LineStatusWanted() const;
    enum class Column { ListDevice, ListChannel, ListConfig, Notification };
    void BindReaderEvents(TdmXMLCorvaneBrisal& Reader, Column column);
    void WriteSystemLog(const QString& Body);
    void ClearAllEvents();

    // Counts the handlers of this object that are running, so that a Free()
    // from inside one of them waits until they returned.
    class DispatchScope {
    public:
        explicit DispatchScope(TCorvane& device) : m_device(device) { ++m_device.m_dispatchDepth; }
        ~DispatchScope() { --m_device.m_dispatchDepth; }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        TCorvane& m_device;
    };

    // Numbers the message being handled for as long as it lives.
    class MessageScope {
    public:
        explicit MessageScope(TCorvane& device)
            : m_device(device)
            , m_outer(device.m_handledMessage)
        {
            m_device.m_handledMessage = ++m_device.m_messagesReceived;
        }
        ~MessageScope() { m_device.m_handledMessage = m_outer; }
        MessageScope(const MessageScope&) = delete;
        MessageScope& operator=(const MessageScope&) = delete;

    private:
        TCorvane& m_device;
        quint64 m_outer;
    };

    int m_dispatchDepth = 0;
    quint64 m_messagesReceived = 0;
    quint64 m_handledMessage = 0;
    bool m_freePending = false;
    // The activity event comes with every message sent and received: with no
    // handler and no subscriber it is not raised at all. Unknown after a
    // disconnect, found out at the next message (the notification may not ask).
    enum class Listeners : quint8 { None, Some, Unknown };
    Listeners m_activityListeners = Listeners::None;
    bool ActivityWanted();
};

namespace corvane {

// Owns a device object and frees it the one allowed way (TCorvane::Free).
struct CorvaneFree {
    void operator()(TCorvane* device) const
    {
        if (device)
            device->Free();
    }
};
using CorvanePtr = std::unique_ptr<TCorvane, CorvaneFree>;

// The log-mode file name part made from a device description: no folder
// separators, NUL or control characters, no leading dot, at most 100
// characters; empty when nothing usable is left.
QString LogFileNamePart(const QString& description);

// An address the link may be moved to: a unicast IPv4 address, not 0.0.0.0,
// not broadcast, not multicast.
bool IsUsableDeviceAddress(const QString& address);

} // namespace corvane
