// The receiving half of the device object: link events, replies, update
// results and notifications.
#include "device/uTCorvane.h"

#include "device/uTCorvaneFire.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uProgramPaths.h"
#include "protocol/uQwpRequests.h"
#include "protocol/uTimerExec.h"
#include "protocol/uXmlMask.h"
#include "protocol/udmXMLCorvaneBrisal.h"
#include "storage/uSecretStore.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"

#include <QDebug>

#include <exception>

using corvane::Fire;

namespace {

// No error of a device's text or of the database leaves a handler.
template <typename Work>
void Guarded(const char* where, Work&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        qWarning("device object: %s: %s", where, e.what());
    } catch (...) {
        qWarning("device object: %s: unknown error", where);
    }
}

} // namespace

void TCorvane::BindLinkEvents()
{
    Link->OnConnected = [this](int StatusCode, const QString& Description) {
        DoLinkConnected(StatusCode, Description);
    };
    Link->OnDisconnected = [this](int StatusCode, const QString& Description) {
        DoLinkDisconnected(StatusCode, Description);
    };
    Link->OnReply = [this](TQwpMessageKind, qint32&, const QString&, const QString& Body) { DoReplyReceived(Body); };
    Link->OnScreen = [this](TQwpMessageKind, qint32&, const QString&, const QString& Body) {
        DispatchScope scope(*this);
        Guarded("screen", [&] { Fire(OnScreenImage, Body); });
    };
    Link->OnNotification = [this](TQwpMessageKind, qint32&, const QString&, const QString& Body) {
        DoNotificationReceived(Body);
    };
    Link->OnActivity = [this](int Count, int Second, bool Incoming) {
        DispatchScope scope(*this);
        Guarded("activity", [&] { Fire(OnActivity, Count, Second, Incoming); });
    };
    Link->OnWatchdog = [this](QObject* Sender) {
        DispatchScope scope(*this);
        Guarded("watchdog", [&] { Fire(OnWatchdogExpired, Sender); });
    };
    Link->OnRawData = [this](const QString& Text) {
        DispatchScope scope(*this);
        Guarded("raw data", [&] { Fire(OnRawDataIn, Text); });
    };
    Link->OnNoMoreConnections = [this](QObject*) {
        DispatchScope scope(*this);
        Guarded("no more connections", [&] { Fire(OnNoMoreConnections, static_cast<QObject*>(nullptr)); });
    };
}

// ---- queries of the device object itself

bool TCorvane::SendQuerySystem()
{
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

void TCorvane::DoLinkConnected(int StatusCode, const QString& Description)
{
    DispatchScope scope(*this);
    if (m_freePending)
        return;
    Guarded("connected", [&] {
        Fire(OnConnected, StatusCode, Description);
        Database->SetConnected(true);
        ConnectionState = csConnected;
        if (FullQueryOnConnect) {
            RequestScreen();
            // Bound to this object: freed meanwhile, the query never runs.
            ExecuteDelayed(this, 50, [](QObject* Sender) {
                auto* device = qobject_cast<TCorvane*>(Sender);
                if (!device || device->m_freePending)
                    return;
                DispatchScope scope(*device);
                Guarded("system query", [&] { device->SendQuerySystem(); });
            });
        } else {
            SendQueryListInfo();
        }
    });
}

void TCorvane::DoLinkDisconnected(int StatusCode, const QString& Description)
{
    DispatchScope scope(*this);
    if (m_freePending)
        return;
    Guarded("disconnected", [&] {
        Link->EnableWatchdog(false);
        Information->Clear();
        Database->ClearBooks();
        Database->SetConnected(false);
        ConnectionState = csDisconnected;
        Fire(OnDisconnected, StatusCode, Description);
    });
}

// ---- replies

void TCorvane::DoReplyReceived(const QString& Body)
{
    DispatchScope scope(*this);
    if (m_freePending)
        return;
    TdmXMLCorvaneBrisal reader;
    int Id = -1;
    if (!reader.LoadReply(Body, Id))
        return;
    TDeviceLists& lists = Information->DeviceLists;
    bool applied = true;
    Guarded("reply", [&] {
        applied = false;
        switch (Id) {
        case 1:
            ApplySystem(reader, Body);
            break;
        case 2:
            ApplyListInfo(reader);
            break;
        case 4:
            reader.OnLineConfigRead = [this](const QString& LineName) { Fire(OnLineConfiguration, LineName); };
            reader.ReadListInterface(&lists);
            break;
        case 5:
            ApplyListDevice(reader);
            break;
        case 6:
            BindReaderEvents(reader, Column::ListChannel);
            reader.ReadListChannel(&lists);
            break;
        case 7:
            reader.ReadListCall(&Information->Calls);
            break;
        case 8:
            reader.ReadListProvider(&Information->Books.Providers);
            break;
        case 9:
            reader.OnAnaAudInputRead = [this](auto*) { Fire(OnAnalogAudioChanged, this); };
            reader.ReadListAnaAudInput(&lists.AnaAudInputs);
            break;
        case 10:
            reader.OnAnaAudOutputRead = [this](auto*) { Fire(OnAnalogAudioChanged, this); };
            reader.ReadListAnaAudOutput(&lists.AnaAudOutputs);
            break;
        case 11:
            reader.OnAudioRoutingRead = [this](auto*) { Fire(OnAudioRoutingChanged, this); };
            reader.ReadListAudioRouting(&lists.AudioRouting);
            break;
        case 12:
            reader.OnVumeterRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
            reader.ReadListVumeter(&lists.VUmeters);
            break;
        case 13:
            reader.OnHeadphOutputRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
            reader.ReadListHeadphOutput(&lists.HeadPhoneOutputs);
            break;
        case 14:
            ApplyListConfig(reader);
            break;
        case 15:
            reader.OnBuzzerRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
            reader.ReadListBuzzer(&lists.Buzzers);
            break;
        case 16:
            reader.OnRtcRead = [this](auto*) { Fire(OnRtcReceived, this); };
            reader.ReadListRtc(&lists.Rtc);
            break;
        case 17:
            reader.OnDigBinInputRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
            reader.ReadListDigBinInput(&lists.DigBinInputs);
            break;
        case 18:
            reader.OnDigBinOutputRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
            reader.ReadListDigBinOutput(&lists.DigBinOutputs);
            break;
        case 19:
            reader.OnEthernetRead = [this](auto*) { Fire(OnEthernetReceived, this); };
            reader.ReadListEthernet(&lists.Ethernets);
            break;
        case 20:
            reader.OnSyncOutputRead = [this](auto*) { Fire(OnSyncChanged, this); };
            reader.ReadListSyncOutput(&lists.SyncOutputs);
            break;
        case 21:
            reader.OnSyncOutputRead = [this](auto*) { Fire(OnSyncChanged, this); };
            reader.ReadListDigAudOutput(&lists.DigAudOutputs);
            break;
        case 25:
            ApplyListContact(reader);
            break;
        case 26:
            ApplyListProfile(reader);
            break;
        case 27:
            reader.OnSocketInfoRead = [this](auto*) { Fire(OnSocketInfo, this); };
            reader.ReadInfoSocket(&Information->Sockets);
            break;
        case 28:
            reader.OnDigBinInputRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
            reader.ReadListVirtBinInput(&lists.DigVirInputs);
            break;
        case 29:
            reader.OnDigBinOutputRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
            reader.ReadListVirtBinOutput(&lists.DigVirOutputs);
            break;
        case 100:
            ApplyUpdateResult(reader);
            break;
        default:
            break;
        }
        applied = true;
    });
    if (applied && !m_freePending)
        Guarded("query done", [&] { FireQueryDone(Id); });
}

void TCorvane::ApplySystem(TdmXMLCorvaneBrisal& Reader, const QString& Body)
{
    // The parts applied before an error stay; the error ends here. What the reply
    // stores goes to disk in one commit, not one per book.
    Guarded("storing the system reply", [&] {
        Database->InOneCommit([&] {
            Guarded("system reply", [&] {
                if (GetLogMode())
                    WriteSystemLog(Body);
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
    if (part.isEmpty())
        part = QString::number(Database->IdCorvaneDDBB);
    LogFileName = corvane::ProgramSubPath(QStringLiteral("log/") + part + QStringLiteral(".txt"));
    LastSystemXml = corvane::MaskXmlPasswords(Body);
    SaveTextFile(LogFileName, LastSystemXml);
}

void TCorvane::ApplyListInfo(TdmXMLCorvaneBrisal& Reader)
{
    TListInfo& info = Information->ListInfo;
    Reader.ReadListInfo(&info);
    const QString equipmentId = info.Equipment.Info.EquipmentId;
    if (!equipmentId.isEmpty()) {
        Database->SetDeviceId(equipmentId);
        Database->SetEquipmentType(info.Product.Info.ModelType);
    }
}

void TCorvane::ApplyListDevice(TdmXMLCorvaneBrisal& Reader)
{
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
    Database->SaveContacts(book, true);
}

void TCorvane::ApplyListProfile(TdmXMLCorvaneBrisal& Reader)
{
    TProfileList& book = Information->Books.Profiles;
    Reader.ReadListProfile(&book);
    Database->SaveProfiles(book, true);
}

void TCorvane::FireQueryDone(int Id)
{
    const int id = Database->IdCorvaneDDBB;
    switch (Id) {
    case 1:
        Fire(OnSystemReceived, id);
        break;
    case 2:
        Fire(OnListInfoReceived, id);
        break;
    case 8:
        Fire(OnProviderListReceived, id);
        break;
    case 25:
        Fire(OnContactListReceived, id);
        break;
    default:
        break;
    }
}

void TCorvane::ApplyUpdateResult(TdmXMLCorvaneBrisal& Reader)
{
    int ChangeId = -1;
    if (Reader.GetUpdateResult(ChangeId)) {
        const int id = Database->IdCorvaneDDBB;
        switch (ChangeId) {
        case 105: {
            TContactList added;
            Reader.ReadAddedContacts(&added);
            AddContactsToDb(added);
            break;
        }
        case 106:
            Fire(OnContactsDeleted, id, static_cast<TContactList*>(nullptr));
            break;
        case 107:
            Fire(OnContactsChanged, id, static_cast<TContactList*>(nullptr));
            break;
        case 119:
            Fire(OnRtcReceived, this);
            break;
        case 125: {
            TProfileList added;
            Reader.ReadAddedProfiles(&added);
            AddProfilesToDb(added);
            break;
        }
        case 126:
            Fire(OnProfilesDeleted, id, static_cast<TProfileList*>(nullptr));
            break;
        case 127:
            Fire(OnProfilesChanged, id, static_cast<TProfileList*>(nullptr));
            break;
        default:
            break;
        }
        return;
    }
    Fire(OnUpdateRejected, ChangeId, Reader.GetUpdateError());
    if (!m_freePending)
        RequeryAfterUpdate(ChangeId);
}

void TCorvane::RequeryAfterUpdate(int ChangeId)
{
    switch (corvane::ChangeIdToQueryId(ChangeId)) {
    case 6:
        SendQueryListChannel();
        break;
    case 25:
        SendQueryListContact();
        break;
    case 5:
        SendQueryListDevice();
        break;
    case 4:
        SendQueryListInterface();
        break;
    case 8:
        SendQueryListProvider();
        break;
    case 9:
        SendQueryListAnaAudInput();
        break;
    case 10:
        SendQueryListAnaAudOutput();
        break;
    case 11:
        SendQueryListAudioRouting();
        break;
    case 12:
        SendQueryListVumeter();
        break;
    case 13:
        SendQueryListHeadphOutput();
        break;
    case 14:
        SendQueryListConfig();
        break;
    case 15:
        SendQueryListBuzzer();
        break;
    case 17:
        SendQueryListDigBinInput();
        break;
    case 18:
        SendQueryListDigBinOutput();
        break;
    case 19:
        SendQueryListEthernet();
        break;
    case 20:
        SendQueryListSyncOutput();
        break;
    case 21:
        SendQueryListDigAudOutput();
        break;
    case 26:
        SendQueryListProfile();
        break;
    default:
        SendQuerySystem();
        break;
    }
}

// ---- notifications

void TCorvane::DoNotificationReceived(const QString& Body)
{
    DispatchScope scope(*this);
    if (m_freePending)
        return;
    TdmXMLCorvaneBrisal reader;
    if (!reader.LoadNotification(Body))
        return;
    Guarded("notification", [&] { ApplyNotification(reader); });
}

void TCorvane::ApplyNotification(TdmXMLCorvaneBrisal& Reader)
{
    BindReaderEvents(Reader, Column::Notification);
    Reader.ReadNotification(Information.get());
}

void TCorvane::BindReaderEvents(TdmXMLCorvaneBrisal& Reader, Column column)
{
    const bool device = column == Column::ListDevice;
    const bool channel = column == Column::ListChannel;
    const bool config = column == Column::ListConfig;
    const bool notification = column == Column::Notification;

    if (device || channel || notification) {
        Reader.OnChannelAudioChanged = [this](TChannelItem* Item, bool TxChanged, bool RxChanged) {
            Fire(OnChannelAudioPresence, Item, TxChanged, RxChanged);
        };
        Reader.OnChannelOnAirRead = [this](TChannelItem* Item) { Fire(OnChannelOnAir, Item); };
        Reader.OnChannelConfigRead = [this](TChannelItem* Item) { Fire(OnChannelConfiguration, Item); };
        Reader.OnChannelStatusRead = [this](TChannelItem* Item) { Fire(OnChannelStatus, Item); };
        Reader.OnLineStatusRead = [this](const QString& LineName) { DoLineStatusRead(LineName); };
    }
    if (device || notification) {
        Reader.OnLineConfigRead = [this](const QString& LineName) { Fire(OnLineConfiguration, LineName); };
        Reader.OnAnaAudInputRead = [this](auto*) { Fire(OnAnalogAudioChanged, this); };
        Reader.OnAnaAudOutputRead = [this](auto*) { Fire(OnAnalogAudioChanged, this); };
        Reader.OnAudioRoutingRead = [this](auto*) { Fire(OnAudioRoutingChanged, this); };
        Reader.OnVumeterRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
        Reader.OnHeadphOutputRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
        Reader.OnBuzzerRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
        Reader.OnRtcRead = [this](auto*) { Fire(OnRtcReceived, this); };
        Reader.OnDigBinInputRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
        Reader.OnDigBinOutputRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
        Reader.OnSyncOutputRead = [this](auto*) { Fire(OnSyncChanged, this); };
        Reader.OnHelpButtonRead = [this](auto*) { Fire(OnHelpRequest, this); };
    }
    if (device)
        Reader.OnEthernetRead = [this](auto*) { Fire(OnEthernetReceived, this); };
    if (config || notification) {
        Reader.OnAncillaryDataRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
        Reader.OnWebUserRead = [this](auto*) { Fire(OnDeviceItemsChanged, this); };
        Reader.OnSnmpRead = [this](auto*) { Fire(OnNetworkConfigChanged, this); };
        Reader.OnSyslogRead = [this](auto*) { Fire(OnNetworkConfigChanged, this); };
        Reader.OnRemoteControlRead = [this](auto*) { DoRemoteControlRead(this); };
    }
    if (config)
        Reader.OnVumeterSendingRead = [this](auto*) { Fire(OnVumeterSendingConfig, this); };
    if (notification) {
        Reader.OnChannelInfoChanged = [this](TChannelItem* Item) { Fire(OnChannelConnectionFormat, Item); };
        Reader.OnEthernetChanged = [this](auto*) { UpdateAddressFromEthernet(this); };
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
    TChannelItem* channel = Information->DeviceLists.Channels.ItemByActiveInterface(LineName);
    if (!channel || !OnChannelLineStatus)
        return;
    Fire(OnChannelLineStatus, static_cast<int>(channel->Index),
         Information->DeviceLists.Interfaces.LineStatusText(LineName));
}

void TCorvane::DoRemoteControlRead(QObject* /*Sender*/)
{
    const TConfigRemCtrlItemConf& conf = Information->ConfigList.RemoteControl.Conf;
    try {
        RemotePasswordOk = conf.PasswordEnabled ? Database->CheckRemotePass(conf.Password) : true;
    } catch (const corvane::ESecretUnreadable& e) {
        // The stored code is lost with its key: the user is asked for it again.
        qWarning().noquote() << e.text();
        RemotePasswordOk = false;
    }
    Fire(OnNetworkConfigChanged, this);
}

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
    Fire(OnProviderChanged, &Provider);
}

void TCorvane::UpdateAddressFromEthernet(QObject* /*Sender*/)
{
    TEthernetItems& modules = Information->DeviceLists.Ethernets;
    TEthernetITem* first = modules.GetItem(0);
    TEthernetITem* second = modules.GetItem(1);
    const bool twoModules = ModelType == 1 || ModelType == 6 || ModelType == 7;
    TEthernetITem* used = (twoModules && second && second->UsedByLink) ? second : first;
    if (!used)
        return;
    const QString address = used->Config.ip;
    // A device that reports no usable address keeps the one the link knows.
    if (!corvane::IsUsableDeviceAddress(address))
        return;
    Database->SetAddress(address, Link->Port);
    Fire(OnAddressChanged, this);
}

void TCorvane::DoCallAdded(const TCallItemConf& Call)
{
    Information->Calls.AddCall(Call);
    Fire(OnCallListChanged, this);
}

void TCorvane::DoCallDeleted(const TCallItemConf& Call)
{
    Information->Calls.RemoveByName(Call.Name);
    Fire(OnCallListChanged, this);
}

// ---- book storage

void TCorvane::AddContactsToDb(TContactList& List)
{
    Database->SaveContacts(List, false);
    Database->GetContacts(Information->Books.Contacts);
    Fire(OnContactsAdded, Database->IdCorvaneDDBB, &List);
}

void TCorvane::UpdateContactsInDb(TContactList& List)
{
    Database->UpdateContactsByObject(List);
    Database->GetContacts(Information->Books.Contacts);
    Fire(OnContactsChanged, Database->IdCorvaneDDBB, &List);
}

void TCorvane::RemoveContactsFromDb(TContactList& List)
{
    Database->DeleteContacts(List);
    Database->GetContacts(Information->Books.Contacts);
    Fire(OnContactsDeleted, Database->IdCorvaneDDBB, &List);
}

void TCorvane::AddProfilesToDb(TProfileList& List)
{
    Database->SaveProfiles(List, false);
    Database->GetProfiles(Information->Books.Profiles);
    Fire(OnProfilesAdded, Database->IdCorvaneDDBB, &List);
}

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
                own->Conf.Formats.Clear();
                TAudioFormatsList::CopyFormats(changed->Conf.Formats, own->Conf.Formats);
                break;
            }
        }
    }
    Fire(OnProfilesChanged, Database->IdCorvaneDDBB, &List);
}

void TCorvane::RemoveProfilesFromDb(TProfileList& List)
{
    Database->DeleteProfiles(List);
    Database->GetProfiles(Information->Books.Profiles);
    Fire(OnProfilesDeleted, Database->IdCorvaneDDBB, &List);
}
