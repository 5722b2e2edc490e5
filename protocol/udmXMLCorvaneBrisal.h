#pragma once
// The reader of every XML body a device sends: a reply to a query, a reply to
// an update, a notification. The device object creates a fresh reader for each
// body, assigns the events it wants, loads the body, calls the list reader that
// the reply's id names (or ReadNotification) and frees the reader.
//
// Errors while reading are raised (ECorvaneError, EConvertError); the guarded
// operations swallow them and keep what was stored before the error.
#include "protocol/uXmlDom.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class TdmXMLCorvaneBrisal;

// Model classes the readers fill.
class TAudioFormats;
class TAudioFormatsList;
class TChannelsItems;
class TChannelItem;
class TChannelConfig;
class TInterfacesItems;
class TDeviceV35;
class TDeviceV35Lines;
class TDeviceAOIP;
class TDeviceAOIPLine;
class TDeviceISDN;
class TDeviceISDNLine;
class TDeviceISDNconfig;
class TReplicasList;
class TDeviceLists;
class TAnaAudInputItems;
class TAnaAudOuputItems;
class TAnaAudInItem;
class TAnaAudOutItem;
class TAudioRoutingItems;
class TDevAnaAudRouting;
class TVUmetersItems;
class TVUmetersItem;
class THeadPhoneOutItems;
class THeadPhoneOutItem;
class TBuzzersItems;
class TBuzzersItem;
class THelpsItems;
class THelpsItem;
class TRtcItems;
class TRtcItem;
class TDigBinInputItems;
class TDigBinInputItem;
class TDigBinOutputItems;
class TDigBinOutputItem;
class TDigVirInputItems;
class TDigVirOutputItems;
class TDigVirtualtem;
class TSyncOutputItems;
class TSyncOutputItem;
class TDigAudOutputItems;
class TDigAudOutputItem;
class TEthernetItems;
class TEthernetITem;
// Device information, configuration items, calls, books and the model root.
class TListInfo;
class TInfoSettings;
class TSocketInfoList;
class TConfigList;
class TAncillaryDataItem;
class TWebUserItem;
class TVumeterSending;
class TSNMPItem;
class TSysLogItem;
class TConfigRemCtrlItem;
class TConfiglocksItem;
class TQwpItem;
class TCallList;
class TCallItemsList;
class TContact;
class TProviderList;
class TProfile;
class TCorvaneInformation;
// Handed to the book and call events of notifications.
class TContactList;
class TProfileList;
class TProvider;
struct TCallItemConf;

// Event types. Each event is optional: tested just before it fires.
using TReaderNotifyEvent = std::function<void(TdmXMLCorvaneBrisal* Sender)>;
using TChannelEvent = std::function<void(TChannelItem* Item)>;
using TChannelAudioEvent = std::function<void(TChannelItem* Item, bool TxChanged, bool RxChanged)>;
using TLineEvent = std::function<void(const QString& LineName)>;
using TContactsEvent = std::function<void(int Id, TContactList* List)>;
using TProfilesEvent = std::function<void(int Id, TProfileList* List)>;
using TProviderEvent = std::function<void(TProvider* Provider)>;
using TCallEvent = std::function<void(const TCallItemConf& Call)>;

class TdmXMLCorvaneBrisal {
public:
    TdmXMLCorvaneBrisal();
    ~TdmXMLCorvaneBrisal();
    TdmXMLCorvaneBrisal(const TdmXMLCorvaneBrisal&) = delete;
    TdmXMLCorvaneBrisal& operator=(const TdmXMLCorvaneBrisal&) = delete;

    // The parsed body; empty (no document element) until a load succeeds.
    corvane::XmlDocument XMLDocument;

    // ---- events, in declaration order
    TChannelAudioEvent OnChannelAudioChanged;
    TChannelEvent OnChannelOnAirRead;
    TChannelEvent OnChannelConfigRead;
    TChannelEvent OnChannelStatusRead;
    TLineEvent OnLineStatusRead;
    TLineEvent OnLineConfigRead;
    TReaderNotifyEvent OnAnaAudInputRead;
    TReaderNotifyEvent OnAnaAudOutputRead;
    TReaderNotifyEvent OnAudioRoutingRead;
    TReaderNotifyEvent OnVumeterRead;
    TReaderNotifyEvent OnHeadphOutputRead;
    TReaderNotifyEvent OnBuzzerRead;
    TReaderNotifyEvent OnRtcRead;
    TReaderNotifyEvent OnDigBinInputRead;
    TReaderNotifyEvent OnDigBinOutputRead;
    TReaderNotifyEvent OnAncillaryDataRead;
    TReaderNotifyEvent OnWebUserRead;
    TReaderNotifyEvent OnSyncOutputRead;
    TReaderNotifyEvent OnEthernetRead;
    TReaderNotifyEvent OnEthernetChanged;
    TContactsEvent OnContactsAdded;
    TContactsEvent OnContactsDeleted;
    TContactsEvent OnContactChanged;
    TProfilesEvent OnProfilesAdded;
    TProfilesEvent OnProfilesDeleted;
    TProfilesEvent OnProfileChanged;
    TProviderEvent OnProviderChanged;
    TChannelEvent OnChannelInfoChanged;
    TCallEvent OnCallDeleted;
    TCallEvent OnCallAdded;
    TReaderNotifyEvent OnSocketInfoRead;
    TReaderNotifyEvent OnVumeterSendingRead;
    TReaderNotifyEvent OnSnmpRead;
    TReaderNotifyEvent OnSyslogRead;
    TReaderNotifyEvent OnRemoteControlRead;
    TReaderNotifyEvent OnHelpButtonRead;

    // Who sent the body (a device): its parse-error files are held to one a
    // second (corvane::LogParseError). Empty: every one is written.
    QString ParseErrorSource;

    // ---- loading and classifying
    // False when the text does not parse; the parse-error file is then written.
    bool LoadXml(const QString& Text);
    // The received body as wire bytes (UTF-8 when valid, else Latin-1); the
    // parse-error file then holds these bytes.
    bool LoadXml(const QByteArray& Body);
    // Id: the results id for "query-results", 100 for "update-results",
    // unchanged for anything else. False when the body does not parse or the id is no number.
    bool LoadReply(const QString& Text, int& Id);
    bool LoadReply(const QByteArray& Body, int& Id);
    bool LoadNotification(const QString& Text);
    bool LoadNotification(const QByteArray& Body);

    // 1 "query-results", 2 "update-results", 5 anything else or an empty document.
    int GetMessageType() const;
    // The first results id as a number; -1 when there is none. Raises on a non-number.
    int GetResultsId() const;
    bool GetUpdateResult(int& ChangeId) const;
    QString GetUpdateError() const;

    // First element in document order from StartNode (itself included; a null
    // StartNode means the document element) with that local name whose
    // attribute AttrName equals AttrValue; null when there is none.
    void FindElement(const QString& ElementName, const QString& AttrName, const QString& AttrValue,
                     corvane::XmlNode& Node, corvane::XmlNode StartNode = corvane::XmlNode()) const;
    corvane::XmlNode FindElement(const char* ElementName, const char* AttrName, const char* AttrValue,
                                 corvane::XmlNode StartNode = corvane::XmlNode()) const;
    // FindElement for each of `Count` values (of Lengths[i] bytes) into Found[i].
    void FindElements(const char* ElementName, const char* AttrName, const char* const* AttrValues,
                      const size_t* Lengths, int Count, corvane::XmlNode* Found,
                      corvane::XmlNode StartNode = corvane::XmlNode()) const;
    void FindElements(const char* ElementName, const char* AttrName, std::initializer_list<const char*> AttrValues,
                      corvane::XmlNode* Found, corvane::XmlNode StartNode = corvane::XmlNode()) const;
    // AttrName of the first element named ElementName that has it (depth first);
    // empty when there is none.
    QString GetElementAttr(const QString& ElementName, const QString& AttrName) const;

    // ---- device-list dispatcher: one `list` element into the part its name selects. Guarded.
    void ReadDeviceList(corvane::XmlNode ListNode, TDeviceLists* DeviceLists);

    // ---- channels
    void ReadListChannel(TDeviceLists* DeviceLists);  // guarded
    void ReadChannels(TChannelsItems* Channels, corvane::XmlNode ListNode);
    void ReadListChannelItem(TChannelItem* Item, corvane::XmlNode ListNode);
    void ReadChannelItem(corvane::XmlNode ItemNode, TChannelItem* Item, bool Notification);
    void ReadChannelConfig(corvane::XmlNode ItemNode, TChannelConfig* Config, TChannelItem* Item);
    void ReadChannelStatus(corvane::XmlNode ItemNode, TChannelItem* Item);
    void ReadChannelInfo(corvane::XmlNode ItemNode, TChannelItem* Item, bool Notification);

    // ---- call interfaces
    void ReadListInterface(TDeviceLists* DeviceLists);  // guarded
    void ReadInterfaces(TInterfacesItems* Interfaces, corvane::XmlNode ListNode);
    void ReadListV35(TDeviceV35* V35, corvane::XmlNode ListNode);
    void ReadListAoip(TDeviceAOIP* Aoip, corvane::XmlNode ListNode);
    void ReadListIsdn(TDeviceISDN* Isdn, corvane::XmlNode ListNode);
    void ReadV35Line(corvane::XmlNode LineNode, TDeviceV35Lines* Lines);
    void ReadAoipLine(corvane::XmlNode LineNode, TDeviceAOIPLine* Line);
    void ReadIsdnLine(corvane::XmlNode LineNode, TDeviceISDNLine* Line);
    void ReadIsdnConfig(corvane::XmlNode ItemNode, TDeviceISDNconfig* Config);
    void ReadReplicas(corvane::XmlNode ReplicasNode, TReplicasList* Replicas);

    // ---- capability tree and single codings
    void ReadAudioFormats(corvane::XmlNode FormatsNode, TAudioFormatsList* List, bool AddAutosync);
    void ReadCodingFormat(corvane::XmlNode CodingNode, TAudioFormatsList* List);  // guarded
    void ReadAudioFormat(corvane::XmlNode FormatNode, TAudioFormats* Format);

    // ---- hardware items; a null ListNode searches the list by its name
    void ReadListAnaAudInput(TAnaAudInputItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListAnaAudOutput(TAnaAudOuputItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListAudioRouting(TAudioRoutingItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListVumeter(TVUmetersItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListHeadphOutput(THeadPhoneOutItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListBuzzer(TBuzzersItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListHelp(THelpsItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListRtc(TRtcItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListDigBinInput(TDigBinInputItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListDigBinOutput(TDigBinOutputItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListVirtBinInput(TDigVirInputItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListVirtBinOutput(TDigVirOutputItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListSyncOutput(TSyncOutputItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListDigAudOutput(TDigAudOutputItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());
    void ReadListEthernet(TEthernetItems* Items, corvane::XmlNode ListNode = corvane::XmlNode());

    void ReadAnaAudInputItem(corvane::XmlNode ItemNode, TAnaAudInItem* Item);
    void ReadAnaAudOutputItem(corvane::XmlNode ItemNode, TAnaAudOutItem* Item);
    void ReadAudioRoutingItem(corvane::XmlNode ItemNode, TDevAnaAudRouting* Item);
    void ReadVumeterItem(corvane::XmlNode ItemNode, TVUmetersItem* Item);
    void ReadHeadphOutputItem(corvane::XmlNode ItemNode, THeadPhoneOutItem* Item);
    void ReadBuzzerItem(corvane::XmlNode ItemNode, TBuzzersItem* Item);
    void ReadHelpItem(corvane::XmlNode ItemNode, THelpsItem* Item);
    void ReadRtcItem(corvane::XmlNode ItemNode, TRtcItem* Item);
    void ReadDigBinInputItem(corvane::XmlNode ItemNode, TDigBinInputItem* Item);
    void ReadDigBinOutputItem(corvane::XmlNode ItemNode, TDigBinOutputItem* Item);
    void ReadVirtBinItem(corvane::XmlNode ItemNode, TDigVirtualtem* Item);
    void ReadSyncOutputItem(corvane::XmlNode ItemNode, TSyncOutputItem* Item);
    void ReadDigAudOutputItem(corvane::XmlNode ItemNode, TDigAudOutputItem* Item);
    void ReadEthernetItem(corvane::XmlNode ItemNode, TEthernetITem* Item, bool Notification);

    // ---- device information, sockets and the device list
    void ReadListInfo(TListInfo* ListInfo);
    void ReadInfoSettings(TInfoSettings* Settings, corvane::XmlNode InfoNode);
    void ReadInfoSocket(TSocketInfoList* Sockets);
    void ReadListDevice(TDeviceLists* DeviceLists);  // guarded

    // ---- configuration items
    void ReadListConfig(TConfigList* ConfigList);                            // guarded
    void ReadConfigItem(corvane::XmlNode ItemNode, TConfigList* ConfigList);  // guarded
    void ReadAncillaryDataItem(corvane::XmlNode ItemNode, TAncillaryDataItem* Item);
    void ReadWebUserItem(corvane::XmlNode ItemNode, TWebUserItem* Item);
    void ReadVumeterSendingItem(corvane::XmlNode ItemNode, TVumeterSending* Item);
    void ReadSnmpItem(corvane::XmlNode ItemNode, TSNMPItem* Item);
    void ReadSyslogItem(corvane::XmlNode ItemNode, TSysLogItem* Item);
    void ReadRemoteControlItem(corvane::XmlNode ItemNode, TConfigRemCtrlItem* Item);
    void ReadLocksItem(corvane::XmlNode ItemNode, TConfiglocksItem* Item);
    void ReadQwpItem(corvane::XmlNode ItemNode, TQwpItem* Item);

    // ---- calls
    void ReadListCall(TCallList* Calls);  // guarded
    void ReadCallSubList(corvane::XmlNode SubListNode, TCallItemsList* List);
    // True when the element gave a call. Guarded.
    bool ReadCallItem(corvane::XmlNode CallNode, TCallItemConf& Record);
    static void ResetCallItemConf(TCallItemConf& Record);

    // ---- books; the object readers return a new object or null
    void ReadListContact(TContactList* Book);
    void ReadListProvider(TProviderList* Book);
    void ReadListProfile(TProfileList* Book);
    void ReadAddedContacts(TContactList* List);  // guarded
    void ReadAddedProfiles(TProfileList* List);  // guarded
    std::unique_ptr<TContact> ReadContact(corvane::XmlNode ObjectNode);
    std::unique_ptr<TProvider> ReadProvider(corvane::XmlNode ObjectNode);
    std::unique_ptr<TProfile> ReadProfile(corvane::XmlNode ObjectNode);

    // ---- notifications
    void ReadNotification(TCorvaneInformation* Information);
    void ReadChangedItems(TCorvaneInformation* Information, corvane::XmlNode ChangedNode);
    void ReadAddedObjects(corvane::XmlNode AddedNode);
    void ReadDeletedObjects(corvane::XmlNode DeletedNode);
    void ReadChangedItem(TCorvaneInformation* Information, corvane::XmlNode ItemNode, const QString& Name,
                         const QString& ElementName);
    // 0 contact, 1 provider, 2 profile, 3 none.
    static int ObjectKindOf(corvane::XmlNode ObjectNode);

private:
    bool loadParsed(bool parsed, const QByteArray* rawBody, const QString* text);
    bool reply(int& Id);
    // The `items` block of a list: the node handed in, else the list found by
    // its name from the document element; null when either is missing.
    corvane::XmlNode listItems(corvane::XmlNode ListNode, const char* ListName) const;
    void fire(const TReaderNotifyEvent& event) { if (event) event(this); }
    // The interface readers past finding their element (null: nothing to read).
    corvane::XmlNode interfaceElement(corvane::XmlNode ListNode, const char* ListName, const QString& Name) const;
    void readV35Device(TDeviceV35* V35, corvane::XmlNode Device);
    void readAoipDevice(TDeviceAOIP* Aoip, corvane::XmlNode Device);
    void readIsdnDevice(TDeviceISDN* Isdn, corvane::XmlNode Device);
    // The named elements that the readers look up (lists, devices, lines,
    // information blocks) of the loaded document, gathered in one walk when
    // first asked; null when `start` lies outside the document.
    const corvane::XmlNameIndex* namedElements(corvane::XmlNode start) const;
    // Dates in local time, the zone checked at the first date of the body.
    QDateTime readDateTime(const QString& Text);
    // A device clock's date and time, the same way.
    QDateTime readClockDateTime(const QString& Text);
    bool m_zoneChecked = false;

    mutable corvane::XmlNameIndex m_names;
};

namespace corvane {

// "log/ParseError" + year, month, day, hour, minute, second (decimal, unpadded)
// + "_ms" + milliseconds + ".txt", beside the program.
QString ParseErrorFileName(const QDateTime& when);

// How much the parse-error files of the "log" folder may hold together; the
// oldest go first to make room for a new one.
struct ParseErrorLogBound {
    qint64 bytes = 64 * 1024 * 1024;
    int files = 4096;
};
// Writes one parse-error file: the content and a CR LF, under the name of
// `when`, with "_2", "_3"... before ".txt" when that name is taken. Errors are
// swallowed. The folder is read once; afterwards the count and size of its
// parse-error files are kept in memory.
void WriteParseErrorFile(const QByteArray& content, const QDateTime& when, const ParseErrorLogBound& bound = {});
// A source (a device) gets at most one parse-error file per this period; its
// other bodies that do not parse are counted instead.
constexpr int kParseErrorFileEveryMs = 1000;
// Writes the parse-error file of a body from `source` unless that source had
// one written less than kParseErrorFileEveryMs before; answers whether it was
// written. An empty source is never held back.
bool LogParseError(const QString& source, const QByteArray& content, const QDateTime& when,
                   const ParseErrorLogBound& bound = {});
// How many bodies of `source` that did not parse were counted, not written.
qint64 ParseErrorsNotWritten(const QString& source);

// Text of a value element: conversions shared by every list reader.
// A decimal integer; raises EConvertError for anything else.
int XmlTextToNumber(const QString& text);
// The same for the UTF-8 text of the document.
int XmlUtf8ToNumber(const char* utf8);
// A date-time in the program's short date format (month/day/year) with an
// optional time of day; raises EConvertError when it does not convert.
QDateTime XmlTextToDateTime(const QString& text);
// The same value, made once per date and time while the time zone stays the
// same (see uLocalTimes.h: the caller checks the zone first).
QDateTime XmlTextToLocalDateTime(const QString& text);
// The same for a device clock (see LocalClockDateTime).
QDateTime XmlTextToLocalClockDateTime(const QString& text);

} // namespace corvane
