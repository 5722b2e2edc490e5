// The receiving half of the device object: link events, replies, update
// results and notifications.
#include "device/uTCorvane.h"

#include "device/uFleetTicker.h"
#include "device/uTCorvaneFire.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uGuarded.h"
#include "protocol/uProgramPaths.h"
#include "protocol/uQwpRequests.h"
#include "protocol/uXmlMask.h"
#include "protocol/udmXMLCorvaneBrisal.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"

#include <QMetaMethod>


using corvane::Guarded;

// Connects what the link reports to this object. Connection changes, replies and notifications go
// to their Do... methods, which open their own DispatchScope; the rest is raised straight from
// here, so those lambdas open the scope themselves. Every lambda holds a bare pointer to the
// device, so the link must not call one after the device is gone.
void TCorvane::BindLinkEvents()
{
    Link->OnConnected = [this](int StatusCode, const QString& Description) {
        DoLinkConnected(StatusCode, Description);
    };
    Link->OnDisconnected = [this](int StatusCode, const QString& Description) {
        DoLinkDisconnected(StatusCode, Description);
    };
    Link->OnReplyMessage = [this](TCorvaneMessage& Message) { DoReplyReceived(Message); };
    Link->OnScreen = [this](TQwpMessageKind, qint32&, const QString&, const QString& Body) {
        DispatchScope scope(*this);
        Raise(OnScreenImage, &TCorvane::screenImage, Body);
    };
    Link->OnNotification = [this](TQwpMessageKind, qint32&, const QString&, const QString& Body) {
        DoNotificationReceived(Body);
    };
    Link->OnActivity = [this](int Count, int Second, bool Incoming) {
        // Asked before the scope is opened, so an activity report that nobody listens to costs
        // only this check.
        if (!ActivityWanted())
            return;
        DispatchScope scope(*this);
        Raise(OnActivity, &TCorvane::activity, Count, Second, Incoming);
    };
    Link->OnWatchdog = [this](QObject* Sender) {
        DispatchScope scope(*this);
        Raise(OnWatchdogExpired, &TCorvane::watchdogExpired, Sender);
    };
    Link->OnRawData = [this](const QString& Text) {
        DispatchScope scope(*this);
        Raise(OnRawDataIn, &TCorvane::rawDataIn, Text);
    };
    Link->OnNoMoreConnections = [this](QObject*) {
        DispatchScope scope(*this);
        // The sender given by the link is dropped and handlers get null here, so they must not
        // dereference the argument.
        Raise(OnNoMoreConnections, &TCorvane::noMoreConnections, static_cast<QObject*>(nullptr));
    };
}

namespace {

// Names the device in the parse-error log's count: one file a second per device.
QString parseErrorSource(const TCorvane& device)
{
    // A host named "unit" with port 80 gives "unit:80". Two devices reached through one host still
    // differ by their port.
    return QStringLiteral("%1:%2").arg(device.Host()).arg(device.Port());
}

// The signal is looked up in the meta-object once and then kept, because the connect hooks and
// ActivityWanted compare against it repeatedly.
const QMetaMethod& ActivitySignal()
{
    static const QMetaMethod method = QMetaMethod::fromSignal(&TCorvane::activity);
    return method;
}

} // namespace

// Called with Qt's connection lock held: only notes what changed.
void TCorvane::connectNotify(const QMetaMethod& signal)
{
    // An invalid method names no particular signal, so it is counted as possibly being the
    // activity signal. A wrong Some only costs a needless raise, while a wrong None would silence
    // a listener.
    if (!signal.isValid() || signal == ActivitySignal())
        m_activityListeners = Listeners::Some;
}

void TCorvane::disconnectNotify(const QMetaMethod& signal)
{
    // One listener leaving does not tell whether others remain, so the cached answer becomes
    // Unknown and ActivityWanted asks Qt later, outside the lock. With two slots connected and one
    // removed, the state goes from Some to Unknown and back to Some at the next report. Qt passes
    // an invalid signal when all signals are disconnected at once, hence that test.
    if (m_activityListeners == Listeners::Some && (!signal.isValid() || signal == ActivitySignal()))
        m_activityListeners = Listeners::Unknown;
}

// Combines two kinds of listener. The plain handler is tested on each call, since assigning it
// triggers no Qt hook; the signal's answer is cached and asked of Qt only while it is Unknown.
bool TCorvane::ActivityWanted()
{
    if (OnActivity)
        return true;
    if (m_activityListeners == Listeners::Unknown)
        m_activityListeners = isSignalConnected(ActivitySignal()) ? Listeners::Some : Listeners::None;
    return m_activityListeners == Listeners::Some;
}

// ---- queries of the device object itself

bool TCorvane::SendQuerySystem()
{
    // The result only says what SendText returned. The answer arrives later through
    // DoReplyReceived under queryIdSystem and is applied by ApplySystem.
    return SendText(corvane::SystemQueryText());
}

bool TCorvane::SendQueryListRtc()
{
    return SendText(corvane::QueryMessage(queryIdListRtc));
}

bool TCorvane::SendQueryInfoSocket()
{
    return SendText(corvane::QueryMessage(queryIdInfoSocket));
}

void TCorvane::RequestScreen()
{
    // The screen is asked for by the panels' own command only.
}

// ---- connection

// Each step of coming up and going down stands on its own: a database write
// that fails (a locked installation) is logged and the state, the events and
// the queries still follow, so no window shows the device in the wrong state.
void TCorvane::DoLinkConnected(int StatusCode, const QString& Description)
{
    DispatchScope scope(*this);
    if (m_freePending)
        return;
    // Handlers of this event run before the assignment of csConnected below, so they should not
    // rely on ConnectionState. On disconnecting the order is the reverse: the state is set first
    // and the event comes last.
    Raise(OnConnected, &TCorvane::connected, StatusCode, Description);
    Guarded("marking the device connected", [&] { Database->SetConnected(true); });
    ConnectionState = csConnected;
    // A handler of the event above may have asked for the device to be freed. The state is still
    // set in that case, but no query is started.
    if (m_freePending)
        return;
    // Either the whole system is asked for, or only the list info, which is enough for the
    // device's identity and model.
    if (FullQueryOnConnect) {
        RequestScreen();
        // Bound to this object: freed meanwhile, the query never runs.
        corvane::CallLaterOnFleetClock(this, 50, [device = this] {
            // The delayed call runs outside the dispatch that scheduled it, so it has to test the
            // pending free again and open a scope of its own.
            if (device->m_freePending)
                return;
            DispatchScope scope(*device);
            Guarded("system query", [&] { device->SendQuerySystem(); });
        });
    } else {
        Guarded("list info query", [&] { SendQueryListInfo(); });
    }
}

// The order matters: the watchdog is stopped first, then the lists, the stored books and the
// connected mark are reset, and the event comes last. Its handlers therefore find csDisconnected
// already set and the clearing already attempted.
void TCorvane::DoLinkDisconnected(int StatusCode, const QString& Description)
{
    DispatchScope scope(*this);
    if (m_freePending)
        return;
    Guarded("stopping the watchdog", [&] { Link->EnableWatchdog(false); });
    Guarded("clearing the device's lists", [&] { Information->Clear(); });
    Guarded("clearing the device's books", [&] { Database->ClearBooks(); });
    Guarded("marking the device disconnected", [&] { Database->SetConnected(false); });
    ConnectionState = csDisconnected;
    Raise(OnDisconnected, &TCorvane::disconnected, StatusCode, Description);
}

// ---- replies

void TCorvane::DoReplyReceived(TCorvaneMessage& Message)
{
    // Both scopes are opened before anything can raise an event, and they last until the reply is
    // fully handled, including the query-done event at the end.
    DispatchScope scope(*this);
    MessageScope message(*this);
    if (m_freePending)
        return;
    TdmXMLCorvaneBrisal reader;
    reader.ParseErrorSource = parseErrorSource(*this);
    int Id = -1;
    // Valid UTF-8 goes to the reader as received, never decoded to UTF-16 and
    // back; other bytes (Latin-1) keep the text path, whose parse-error file
    // holds the text's UTF-8.
    const QByteArray& bytes = Message.BodyBytes;
    // The letter é sent as the single Latin-1 byte E9 before a plain letter is not valid UTF-8, so
    // such a body goes through BodyText. An empty byte array takes that path too.
    const bool loaded = !bytes.isEmpty() && QByteArrayView(bytes).isValidUtf8()
                            ? reader.LoadReply(bytes, Id)
                            : reader.LoadReply(corvane::BodyText(Message), Id);
    // A reply that cannot be loaded changes nothing and raises no event, not even query done.
    if (!loaded)
        return;
    TDeviceLists& lists = Information->DeviceLists;
    // Taken before the read, because the read itself may fill in the second module.
    // RaiseSecondModuleDescribed compares the two moments.
    const bool secondDescribed = EthernetModuleDescribed(1);
    bool applied = true;
    Guarded("reply", [&] {
        // Stays false when an exception leaves the switch, since Guarded ends it there and the
        // line after the switch is never reached. Query done is then not raised for a half-applied
        // reply.
        applied = false;
        switch (Id) {
        case queryIdSystem:
            ApplySystem(reader, Message);
            break;
        case queryIdListInfo:
            ApplyListInfo(reader);
            break;
        case queryIdListInterface:
            // In this switch the handlers are set on the reader before the read, because the
            // reader calls them while it reads. The reader is local to this method, so its
            // handlers do not outlive the reply.
            reader.OnLineConfigRead = [this](const QString& LineName) { Raise(OnLineConfiguration, &TCorvane::lineConfiguration, LineName); };
            reader.ReadListInterface(&lists);
            break;
        case queryIdListDevice:
            ApplyListDevice(reader);
            break;
        case queryIdListChannel:
            BindReaderEvents(reader, Column::ListChannel);
            reader.ReadListChannel(&lists);
            break;
        case queryIdListCall:
            // Calls are stored without an event here, and FireQueryDone has no case for them
            // either. callListChanged comes from the call notifications.
            reader.ReadListCall(&Information->Calls);
            break;
        case queryIdListProvider:
            reader.ReadListProvider(&Information->Books.Providers);
            break;
        case queryIdListAnaAudInput:
            // The item handed over by the reader is ignored: the event carries the device, and
            // listeners look up the new values in its lists.
            reader.OnAnaAudInputRead = [this](auto*) { Raise(OnAnalogAudioChanged, &TCorvane::analogAudioChanged, this); };
            reader.ReadListAnaAudInput(&lists.AnaAudInputs);
            break;
        case queryIdListAnaAudOutput:
            reader.OnAnaAudOutputRead = [this](auto*) { Raise(OnAnalogAudioChanged, &TCorvane::analogAudioChanged, this); };
            reader.ReadListAnaAudOutput(&lists.AnaAudOutputs);
            break;
        case queryIdListAudioRouting:
            reader.OnAudioRoutingRead = [this](auto*) { Raise(OnAudioRoutingChanged, &TCorvane::audioRoutingChanged, this); };
            reader.ReadListAudioRouting(&lists.AudioRouting);
            break;
        case queryIdListVumeter:
            reader.OnVumeterRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
            reader.ReadListVumeter(&lists.VUmeters);
            break;
        case queryIdListHeadphOutput:
            reader.OnHeadphOutputRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
            reader.ReadListHeadphOutput(&lists.HeadPhoneOutputs);
            break;
        case queryIdListConfig:
            ApplyListConfig(reader);
            break;
        case queryIdListBuzzer:
            reader.OnBuzzerRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
            reader.ReadListBuzzer(&lists.Buzzers);
            break;
        case queryIdListRtc:
            reader.OnRtcRead = [this](auto*) { Raise(OnRtcReceived, &TCorvane::rtcReceived, this); };
            reader.ReadListRtc(&lists.Rtc);
            break;
        case queryIdListDigBinInput:
            reader.OnDigBinInputRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
            reader.ReadListDigBinInput(&lists.DigBinInputs);
            break;
        case queryIdListDigBinOutput:
            reader.OnDigBinOutputRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
            reader.ReadListDigBinOutput(&lists.DigBinOutputs);
            break;
        case queryIdListEthernet:
            reader.OnEthernetRead = [this](auto*) { Raise(OnEthernetReceived, &TCorvane::ethernetReceived, this); };
            reader.ReadListEthernet(&lists.Ethernets);
            break;
        case queryIdListSyncOutput:
            reader.OnSyncOutputRead = [this](auto*) { Raise(OnSyncChanged, &TCorvane::syncChanged, this); };
            reader.ReadListSyncOutput(&lists.SyncOutputs);
            break;
        case queryIdListDigAudOutput:
            // Digital audio outputs are reported through the same reader hook as sync outputs and
            // raise the same event, but they fill a list of their own.
            reader.OnSyncOutputRead = [this](auto*) { Raise(OnSyncChanged, &TCorvane::syncChanged, this); };
            reader.ReadListDigAudOutput(&lists.DigAudOutputs);
            break;
        case queryIdListContact:
            ApplyListContact(reader);
            break;
        case queryIdListProfile:
            ApplyListProfile(reader);
            break;
        case queryIdInfoSocket:
            reader.OnSocketInfoRead = [this](auto*) { Raise(OnSocketInfo, &TCorvane::socketInfo, this); };
            reader.ReadInfoSocket(&Information->Sockets);
            break;
        case queryIdListVirtBinInput:
            // Virtual inputs, and virtual outputs below, share the reader hooks of the digital
            // ones. Only the target list differs, so a listener cannot tell them apart from the
            // event.
            reader.OnDigBinInputRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
            reader.ReadListVirtBinInput(&lists.DigVirInputs);
            break;
        case queryIdListVirtBinOutput:
            reader.OnDigBinOutputRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
            reader.ReadListVirtBinOutput(&lists.DigVirOutputs);
            break;
        case queryIdUpdateResults:
            ApplyUpdateResult(reader);
            break;
        // An unknown id reads nothing and still counts as applied, which is harmless because
        // FireQueryDone ignores it as well.
        default:
            break;
        }
        applied = true;
    });
    // Runs even when the read failed part way, since what was stored before the error stays and
    // may already describe the second module.
    RaiseSecondModuleDescribed(secondDescribed);
    // Handlers called during the read may have asked for the device to be freed, so the flag is
    // tested again before the last event.
    if (applied && !m_freePending)
        Guarded("query done", [&] { FireQueryDone(Id); });
}

// Runs the single-list steps one after another on one reader. If reading the devices throws,
// contacts, profiles and providers are already applied, while calls and configuration are not
// read. No exception reaches DoReplyReceived, so systemReceived is still raised for such a partial
// reply.
void TCorvane::ApplySystem(TdmXMLCorvaneBrisal& Reader, TCorvaneMessage& Message)
{
    // The parts applied before an error stay; the error ends here. What the reply
    // stores goes to disk in one commit, not one per book.
    Guarded("storing the system reply", [&] {
        Database->InOneCommit([&] {
            // This inner guard keeps a reading error from reaching InOneCommit, which then returns
            // normally with the earlier writes in it. The outer guard is for a failure of the
            // commit itself.
            Guarded("system reply", [&] {
                // The log is written before anything is read, so a reply that later fails to apply
                // is still on disk to look at.
                if (GetLogMode())
                    WriteSystemLog(corvane::BodyText(Message));
                ApplyListInfo(Reader);
                ApplyListContact(Reader);
                ApplyListProfile(Reader);
                Reader.ReadListProvider(&Information->Books.Providers);
                ApplyListDevice(Reader);
                Reader.ReadListCall(&Information->Calls);
                ApplyListConfig(Reader);
            });
        });
    });
}

void TCorvane::WriteSystemLog(const QString& Body)
{
    const QString description = Database->GetDeviceDescription();
    QString part = corvane::LogFileNamePart(description);
    // A description that yields no usable file name falls back to the database id: device 12 then
    // logs to log/12.txt.
    if (part.isEmpty())
        part = QString::number(Database->IdCorvaneDDBB);
    LogFileName = corvane::ProgramSubPath(QStringLiteral("log/") + part + QStringLiteral(".txt"));
    // Masking comes before both uses, so neither the text kept in memory nor the file receives the
    // unmasked body.
    LastSystemXml = corvane::MaskXmlPasswords(Body);
    SaveTextFile(LogFileName, LastSystemXml);
}

void TCorvane::ApplyListInfo(TdmXMLCorvaneBrisal& Reader)
{
    TListInfo& info = Information->ListInfo;
    Reader.ReadListInfo(&info);
    const QString equipmentId = info.Equipment.Info.EquipmentId;
    // A reply without an equipment id leaves the stored id and type as they were, so an incomplete
    // answer does not wipe the device's identity.
    if (!equipmentId.isEmpty()) {
        Database->SetDeviceId(equipmentId);
        Database->SetEquipmentType(info.Product.Info.ModelType);
    }
}

void TCorvane::ApplyListDevice(TdmXMLCorvaneBrisal& Reader)
{
    // The handlers must be bound before the read, or the changes found while reading would raise
    // nothing.
    BindReaderEvents(Reader, Column::ListDevice);
    Reader.ReadListDevice(&Information->DeviceLists);
}

void TCorvane::ApplyListConfig(TdmXMLCorvaneBrisal& Reader)
{
    BindReaderEvents(Reader, Column::ListConfig);
    Reader.ReadListConfig(&Information->ConfigList);
}

void TCorvane::ApplyListContact(TdmXMLCorvaneBrisal& Reader)
{
    TContactList& book = Information->Books.Contacts;
    Reader.ReadListContact(&book);
    // The book just read is the whole list, so it is saved with true. AddContactsToDb passes false
    // for a batch that only adds to the stored book.
    Database->SaveContacts(book, true);
}

void TCorvane::ApplyListProfile(TdmXMLCorvaneBrisal& Reader)
{
    TProfileList& book = Information->Books.Profiles;
    Reader.ReadListProfile(&book);
    // Same distinction as for contacts: true for the complete list, false in AddProfilesToDb for
    // additions.
    Database->SaveProfiles(book, true);
}

// Covers the ids that have a completion event. Most other lists raise theirs from the reader's
// handlers during the read. Listeners get the database id, not the device pointer.
void TCorvane::FireQueryDone(int Id)
{
    const int id = Database->IdCorvaneDDBB;
    switch (Id) {
    case queryIdSystem:
        Raise(OnSystemReceived, &TCorvane::systemReceived, id);
        break;
    case queryIdListInfo:
        Raise(OnListInfoReceived, &TCorvane::listInfoReceived, id);
        break;
    case queryIdListProvider:
        Raise(OnProviderListReceived, &TCorvane::providerListReceived, id);
        break;
    case queryIdListContact:
        Raise(OnContactListReceived, &TCorvane::contactListReceived, id);
        break;
    default:
        break;
    }
}

// Handles the device's answer to a change sent earlier. An accepted addition is read from the
// reply and stored, and other accepted changes raise at most an event. A rejected change is
// reported with the device's error text and followed by a query, so the local lists come back in
// line with the device.
void TCorvane::ApplyUpdateResult(TdmXMLCorvaneBrisal& Reader)
{
    int ChangeId = -1;
    if (Reader.GetUpdateResult(ChangeId)) {
        const int id = Database->IdCorvaneDDBB;
        switch (ChangeId) {
        case changeIdAddContacts: {
            TContactList added;
            Reader.ReadAddedContacts(&added);
            AddContactsToDb(added);
            break;
        }
        case changeIdDeleteContacts:
            // No list is read from the reply for deletions and changes, so these events carry
            // null. The same events raised from a notification carry a real list, and handlers
            // must cope with both.
            Raise(OnContactsDeleted, &TCorvane::contactsDeleted, id, static_cast<TContactList*>(nullptr));
            break;
        case changeIdChangeContacts:
            Raise(OnContactsChanged, &TCorvane::contactsChanged, id, static_cast<TContactList*>(nullptr));
            break;
        case changeIdRtc:
            Raise(OnRtcReceived, &TCorvane::rtcReceived, this);
            break;
        case changeIdAddProfiles: {
            TProfileList added;
            Reader.ReadAddedProfiles(&added);
            AddProfilesToDb(added);
            break;
        }
        case changeIdDeleteProfiles:
            Raise(OnProfilesDeleted, &TCorvane::profilesDeleted, id, static_cast<TProfileList*>(nullptr));
            break;
        case changeIdChangeProfile:
            Raise(OnProfilesChanged, &TCorvane::profilesChanged, id, static_cast<TProfileList*>(nullptr));
            break;
        default:
            break;
        }
        return;
    }
    Raise(OnUpdateRejected, &TCorvane::updateRejected, ChangeId, Reader.GetUpdateError());
    // A handler of the rejection may have asked for the device to be freed, and then no new query
    // is sent.
    if (!m_freePending)
        RequeryAfterUpdate(ChangeId);
}

// Asks again only for the list that the rejected change belongs to. A change mapped to
// queryIdListContact, for instance, costs one contact query. The answer comes back through
// DoReplyReceived like any other reply.
void TCorvane::RequeryAfterUpdate(int ChangeId)
{
    switch (corvane::ChangeIdToQueryId(ChangeId)) {
    case queryIdListChannel:
        SendQueryListChannel();
        break;
    case queryIdListContact:
        SendQueryListContact();
        break;
    case queryIdListDevice:
        SendQueryListDevice();
        break;
    case queryIdListInterface:
        SendQueryListInterface();
        break;
    case queryIdListProvider:
        SendQueryListProvider();
        break;
    case queryIdListAnaAudInput:
        SendQueryListAnaAudInput();
        break;
    case queryIdListAnaAudOutput:
        SendQueryListAnaAudOutput();
        break;
    case queryIdListAudioRouting:
        SendQueryListAudioRouting();
        break;
    case queryIdListVumeter:
        SendQueryListVumeter();
        break;
    case queryIdListHeadphOutput:
        SendQueryListHeadphOutput();
        break;
    case queryIdListConfig:
        SendQueryListConfig();
        break;
    case queryIdListBuzzer:
        SendQueryListBuzzer();
        break;
    case queryIdListDigBinInput:
        SendQueryListDigBinInput();
        break;
    case queryIdListDigBinOutput:
        SendQueryListDigBinOutput();
        break;
    case queryIdListEthernet:
        SendQueryListEthernet();
        break;
    case queryIdListSyncOutput:
        SendQueryListSyncOutput();
        break;
    case queryIdListDigAudOutput:
        SendQueryListDigAudOutput();
        break;
    case queryIdListProfile:
        SendQueryListProfile();
        break;
    default:
        // A change that maps to none of the lists above is answered with the full system query,
        // which is larger but does not need to know what was touched.
        SendQuerySystem();
        break;
    }
}

// ---- notifications

void TCorvane::DoNotificationReceived(const QString& Body)
{
    DispatchScope scope(*this);
    MessageScope message(*this);
    if (m_freePending)
        return;
    TdmXMLCorvaneBrisal reader;
    reader.ParseErrorSource = parseErrorSource(*this);
    // A notification that cannot be loaded is dropped before any list is touched.
    if (!reader.LoadNotification(Body))
        return;
    // Same comparison as for replies: the state of the second module is noted before the read and
    // checked after it, even if the read failed.
    const bool secondDescribed = EthernetModuleDescribed(1);
    Guarded("notification", [&] { ApplyNotification(reader); });
    RaiseSecondModuleDescribed(secondDescribed);
}

void TCorvane::ApplyNotification(TdmXMLCorvaneBrisal& Reader)
{
    BindReaderEvents(Reader, Column::Notification);
    // The reader gets the whole information object, since a notification may touch any part of it.
    // Only the raw pointer is passed and ownership stays here.
    Reader.ReadNotification(Information.get());
}

// Chooses the handlers by the kind of read. ListChannel gets just the five channel and line
// handlers, while Notification gets everything except OnEthernetRead and OnVumeterSendingRead.
// Handlers are only assigned, never cleared, so in a system reply those bound for ListDevice are
// still active when ListConfig adds its own to the same reader.
void TCorvane::BindReaderEvents(TdmXMLCorvaneBrisal& Reader, Column column)
{
    const bool device = column == Column::ListDevice;
    const bool channel = column == Column::ListChannel;
    const bool config = column == Column::ListConfig;
    const bool notification = column == Column::Notification;

    if (device || channel || notification) {
        Reader.OnChannelAudioChanged = [this](TChannelItem* Item, bool TxChanged, bool RxChanged) {
            Raise(OnChannelAudioPresence, &TCorvane::channelAudioPresence, Item, TxChanged, RxChanged);
        };
        Reader.OnChannelOnAirRead = [this](TChannelItem* Item) { Raise(OnChannelOnAir, &TCorvane::channelOnAir, Item); };
        Reader.OnChannelConfigRead = [this](TChannelItem* Item) { Raise(OnChannelConfiguration, &TCorvane::channelConfiguration, Item); };
        Reader.OnChannelStatusRead = [this](TChannelItem* Item) { Raise(OnChannelStatus, &TCorvane::channelStatus, Item); };
        // Not raised directly, because the event needs the channel that uses the line, and
        // DoLineStatusRead has to find it first.
        Reader.OnLineStatusRead = [this](const QString& LineName) { DoLineStatusRead(LineName); };
    }
    if (device || notification) {
        Reader.OnLineConfigRead = [this](const QString& LineName) { Raise(OnLineConfiguration, &TCorvane::lineConfiguration, LineName); };
        Reader.OnAnaAudInputRead = [this](auto*) { Raise(OnAnalogAudioChanged, &TCorvane::analogAudioChanged, this); };
        Reader.OnAnaAudOutputRead = [this](auto*) { Raise(OnAnalogAudioChanged, &TCorvane::analogAudioChanged, this); };
        Reader.OnAudioRoutingRead = [this](auto*) { Raise(OnAudioRoutingChanged, &TCorvane::audioRoutingChanged, this); };
        Reader.OnVumeterRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
        Reader.OnHeadphOutputRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
        Reader.OnBuzzerRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
        Reader.OnRtcRead = [this](auto*) { Raise(OnRtcReceived, &TCorvane::rtcReceived, this); };
        Reader.OnDigBinInputRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
        Reader.OnDigBinOutputRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
        Reader.OnSyncOutputRead = [this](auto*) { Raise(OnSyncChanged, &TCorvane::syncChanged, this); };
        Reader.OnHelpButtonRead = [this](auto*) { Raise(OnHelpRequest, &TCorvane::helpRequest, this); };
    }
    // Bound for the device list only. In a notification the Ethernet change goes to
    // UpdateAddressFromEthernet instead, and a newly described second module is reported by
    // RaiseSecondModuleDescribed.
    if (device)
        Reader.OnEthernetRead = [this](auto*) { Raise(OnEthernetReceived, &TCorvane::ethernetReceived, this); };
    if (config || notification) {
        Reader.OnAncillaryDataRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
        Reader.OnWebUserRead = [this](auto*) { Raise(OnDeviceItemsChanged, &TCorvane::deviceItemsChanged, this); };
        Reader.OnSnmpRead = [this](auto*) { Raise(OnNetworkConfigChanged, &TCorvane::networkConfigChanged, this); };
        Reader.OnSyslogRead = [this](auto*) { Raise(OnNetworkConfigChanged, &TCorvane::networkConfigChanged, this); };
        Reader.OnRemoteControlRead = [this](auto*) { DoRemoteControlRead(this); };
    }
    if (config)
        Reader.OnVumeterSendingRead = [this](auto*) { Raise(OnVumeterSendingConfig, &TCorvane::vumeterSendingConfig, this); };
    if (notification) {
        Reader.OnChannelInfoChanged = [this](TChannelItem* Item) { Raise(OnChannelConnectionFormat, &TCorvane::channelConnectionFormat, Item); };
        Reader.OnEthernetChanged = [this](auto*) { UpdateAddressFromEthernet(this); };
        // In the book handlers that follow, a null list means nothing to store and is skipped.
        // Errors from the database travel up through the reader to the guard in
        // DoNotificationReceived.
        Reader.OnContactsAdded = [this](int, TContactList* List) {
            if (List)
                AddContactsToDb(*List);
        };
        Reader.OnContactChanged = [this](int, TContactList* List) {
            if (List)
                UpdateContactsInDb(*List);
        };
        Reader.OnContactsDeleted = [this](int, TContactList* List) {
            if (List)
                RemoveContactsFromDb(*List);
        };
        Reader.OnProfilesAdded = [this](int, TProfileList* List) {
            if (List)
                AddProfilesToDb(*List);
        };
        Reader.OnProfileChanged = [this](int, TProfileList* List) {
            if (List)
                UpdateProfilesInDb(*List);
        };
        Reader.OnProfilesDeleted = [this](int, TProfileList* List) {
            if (List)
                RemoveProfilesFromDb(*List);
        };
        Reader.OnProviderChanged = [this](TProvider* Provider) {
            if (Provider)
                DoProviderChanged(*Provider);
        };
        Reader.OnCallAdded = [this](const TCallItemConf& Call) { DoCallAdded(Call); };
        Reader.OnCallDeleted = [this](const TCallItemConf& Call) { DoCallDeleted(Call); };
    }
}

// ---- handlings with logic of their own

void TCorvane::DoLineStatusRead(const QString& LineName)
{
    // Only a line that some channel is using now leads to an event. The wish for the event is
    // tested before the status text is built, so unheard line reports stay cheap.
    TChannelItem* channel = Information->DeviceLists.Channels.ItemByActiveInterface(LineName);
    if (!channel || !LineStatusWanted())
        return;
    Raise(OnChannelLineStatus, &TCorvane::channelLineStatus, static_cast<int>(channel->Index),
         Information->DeviceLists.Interfaces.LineStatusText(LineName));
}

void TCorvane::DoRemoteControlRead(QObject* /*Sender*/)
{
    const TConfigRemCtrlItemConf& conf = Information->ConfigList.RemoteControl.Conf;
    // A code that cannot be checked (its key lost or exposed, the database
    // failing) is not verified: the user is asked for it, and the rest of the
    // reply is still read.
    bool verified = !conf.PasswordEnabled;
    if (!verified) {
        // Caught here and not by the outer guard, so that an exception does not break off the
        // reader. Without a password the check is skipped and verified is already true; if the
        // check throws, it stays false.
        try {
            verified = Database->CheckRemotePass(conf.Password);
        } catch (const std::exception& e) {
            qWarning("Checking the remote-control code of device %d failed: %s", Database->IdCorvaneDDBB, e.what());
        } catch (...) {
            qWarning("Checking the remote-control code of device %d failed", Database->IdCorvaneDDBB);
        }
    }
    // Set anew on each read, so a code that matched earlier loses its standing when the device
    // reports a different one.
    RemotePasswordOk = verified;
    Raise(OnNetworkConfigChanged, &TCorvane::networkConfigChanged, this);
}

// The stored provider is found by Provider.Name, which is separate from the Conf.Name copied
// below. An unknown provider is ignored without an event. Fields not listed here keep their stored
// values, and the event carries the notified object, not the stored one.
void TCorvane::DoProviderChanged(TProvider& Provider)
{
    TProvider* own = Information->Books.Providers.FindByName(Provider.Name);
    if (!own)
        return;
    own->Conf.Host = Provider.Conf.Host;
    own->Conf.Domain = Provider.Conf.Domain;
    own->Conf.Port = Provider.Conf.Port;
    own->Conf.Name = Provider.Conf.Name;
    own->Conf.Register = Provider.Conf.Register;
    own->Conf.Expires = Provider.Conf.Expires;
    own->Conf.SipInterface = Provider.Conf.SipInterface;
    Raise(OnProviderChanged, &TCorvane::providerChanged, &Provider);
}

namespace {

bool ModelHasTwoEthernetModules(TCorvaneModel Model)
{
    return Model == modelBrisal || Model == modelTalum2 || Model == modelTalum3;
}

} // namespace

// Finds the address the device is now reached at and stores it. On a two-module model the second
// module counts only when it is marked as used by the link; otherwise the first is taken. On other
// models a second entry is ignored even if present.
void TCorvane::UpdateAddressFromEthernet(QObject* /*Sender*/)
{
    TEthernetItems& modules = Information->DeviceLists.Ethernets;
    TEthernetITem* first = modules.GetItem(0);
    TEthernetITem* second = modules.GetItem(1);
    const bool twoModules = ModelHasTwoEthernetModules(ModelType);
    TEthernetITem* used = (twoModules && second && second->UsedByLink) ? second : first;
    if (!used)
        return;
    const QString address = used->Config.ip;
    // A device that reports no usable address keeps the one the link knows.
    if (!corvane::IsUsableDeviceAddress(address))
        return;
    // Only the address comes from the module; the port is the one the link already has.
    Database->SetAddress(address, Link->Port);
    Raise(OnAddressChanged, &TCorvane::addressChanged, this);
}

// Raises only on the step from not described to described: false before and true now raises, while
// true before, or still false now, does not. Index 1 is the second module. This gives listeners
// one event when its data first appears.
void TCorvane::RaiseSecondModuleDescribed(bool Before)
{
    // The configuration block of a read raises its own event; a notification,
    // or a read with only a status or addresses in use, does not.
    if (!Before && ModelHasTwoEthernetModules(ModelType) && EthernetModuleDescribed(1))
        Raise(OnEthernetReceived, &TCorvane::ethernetReceived, this);
}

void TCorvane::DoCallAdded(const TCallItemConf& Call)
{
    Information->Calls.AddCall(Call);
    Raise(OnCallListChanged, &TCorvane::callListChanged, this);
}

void TCorvane::DoCallDeleted(const TCallItemConf& Call)
{
    // Only the name of the reported call is used to find the entry; its other fields play no part.
    Information->Calls.RemoveByName(Call.Name);
    Raise(OnCallListChanged, &TCorvane::callListChanged, this);
}

// ---- book storage

void TCorvane::AddContactsToDb(TContactList& List)
{
    // Stored first, then the whole book is reloaded, so the copy in memory is what the database
    // holds. If storing throws, neither the reload nor the event happens.
    Database->SaveContacts(List, false);
    Database->GetContacts(Information->Books.Contacts);
    // The list belongs to the caller, and for an update result it is a local variable there.
    // Handlers must copy what they need and not keep the pointer.
    Raise(OnContactsAdded, &TCorvane::contactsAdded, Database->IdCorvaneDDBB, &List);
}

void TCorvane::UpdateContactsInDb(TContactList& List)
{
    Database->UpdateContactsByObject(List);
    // Must follow the update, or the book in memory would be reloaded with the old entries.
    Database->GetContacts(Information->Books.Contacts);
    Raise(OnContactsChanged, &TCorvane::contactsChanged, Database->IdCorvaneDDBB, &List);
}

void TCorvane::RemoveContactsFromDb(TContactList& List)
{
    // List holds the contacts to remove, and it is also what the event hands on, because the
    // reloaded book no longer shows which ones went.
    Database->DeleteContacts(List);
    Database->GetContacts(Information->Books.Contacts);
    Raise(OnContactsDeleted, &TCorvane::contactsDeleted, Database->IdCorvaneDDBB, &List);
}

void TCorvane::AddProfilesToDb(TProfileList& List)
{
    // Profiles take the same path as contacts: store the additions, reload the book, then raise
    // the event.
    Database->SaveProfiles(List, false);
    Database->GetProfiles(Information->Books.Profiles);
    Raise(OnProfilesAdded, &TCorvane::profilesAdded, Database->IdCorvaneDDBB, &List);
}

// Unlike the other book methods, this one does not reload. It patches the book in memory, matching
// by name and replacing only the formats, so other fields of a stored profile stay. A changed
// profile whose name is not in the book is skipped there, but the event is still raised.
void TCorvane::UpdateProfilesInDb(TProfileList& List)
{
    Database->ReplaceProfiles(List);
    TProfileList& book = Information->Books.Profiles;
    for (int i = 0; i < List.Count(); ++i) {
        TProfile* changed = List.GetItem(i);
        if (!changed)
            continue;
        for (int j = 0; j < book.Count(); ++j) {
            TProfile* own = book.GetItem(j);
            if (own && own->Name == changed->Name) {
                // Cleared first so that no old format is left beside the new ones. List must hold
                // its own profile objects: if changed and own were the same object, this would
                // empty the formats before they are copied.
                own->Conf.Formats.Clear();
                TAudioFormatsList::CopyFormats(changed->Conf.Formats, own->Conf.Formats);
                // Only the first profile with this name is updated.
                break;
            }
        }
    }
    Raise(OnProfilesChanged, &TCorvane::profilesChanged, Database->IdCorvaneDDBB, &List);
}

void TCorvane::RemoveProfilesFromDb(TProfileList& List)
{
    Database->DeleteProfiles(List);
    // Reloaded after the deletion, so the book in memory loses the same entries. The removed
    // profiles reach listeners only through the list in the event.
    Database->GetProfiles(Information->Books.Profiles);
    Raise(OnProfilesDeleted, &TCorvane::profilesDeleted, Database->IdCorvaneDDBB, &List);
}
