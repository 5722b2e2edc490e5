#pragma once
// The XML documents the program sends to a device: queries, updates and
// call messages. Each is built in one place only, so that every sender (and
// the demonstration device, which compares some of them whole) agrees.
#include <QString>
#include <QStringList>

#include "protocol/uCorvaneBrisalConstTokens.h"

class TContactList;
class TProfile;
class TProfileList;

// The id of a query, echoed by the device in its "query-results" reply.
using TQwpQueryId = qint32;
constexpr TQwpQueryId queryIdSystem = 1;
constexpr TQwpQueryId queryIdListInfo = 2;
constexpr TQwpQueryId queryIdListInfoServer = 3; // a device that connected in
constexpr TQwpQueryId queryIdListInterface = 4;
constexpr TQwpQueryId queryIdListDevice = 5;
constexpr TQwpQueryId queryIdListChannel = 6;
constexpr TQwpQueryId queryIdListCall = 7; // never sent; a reply with it is the calls list
constexpr TQwpQueryId queryIdListProvider = 8;
constexpr TQwpQueryId queryIdListAnaAudInput = 9;
constexpr TQwpQueryId queryIdListAnaAudOutput = 10;
constexpr TQwpQueryId queryIdListAudioRouting = 11;
constexpr TQwpQueryId queryIdListVumeter = 12;
constexpr TQwpQueryId queryIdListHeadphOutput = 13;
constexpr TQwpQueryId queryIdListConfig = 14;
constexpr TQwpQueryId queryIdListBuzzer = 15;
constexpr TQwpQueryId queryIdListRtc = 16;
constexpr TQwpQueryId queryIdListDigBinInput = 17;
constexpr TQwpQueryId queryIdListDigBinOutput = 18;
constexpr TQwpQueryId queryIdListEthernet = 19;
constexpr TQwpQueryId queryIdListSyncOutput = 20;
constexpr TQwpQueryId queryIdListDigAudOutput = 21;
constexpr TQwpQueryId queryIdListContact = 25;
constexpr TQwpQueryId queryIdListProfile = 26;
constexpr TQwpQueryId queryIdInfoSocket = 27;
constexpr TQwpQueryId queryIdListVirtBinInput = 28; // never sent
constexpr TQwpQueryId queryIdListVirtBinOutput = 29; // never sent
// Not a query: the id of every "update-results" reply.
constexpr TQwpQueryId queryIdUpdateResults = 100;

// The id of an add, change or delete element of an update.
using TQwpChangeId = qint32;
constexpr TQwpChangeId changeIdOnAirCh1On = 101;
constexpr TQwpChangeId changeIdOnAirCh2On = 102;
constexpr TQwpChangeId changeIdOnAirCh1Off = 103;
constexpr TQwpChangeId changeIdOnAirCh2Off = 104;
constexpr TQwpChangeId changeIdAddContacts = 105;
constexpr TQwpChangeId changeIdDeleteContacts = 106;
constexpr TQwpChangeId changeIdChangeContacts = 107;
constexpr TQwpChangeId changeIdDevice = 108; // sent by nothing
constexpr TQwpChangeId changeIdChannel = 109;
constexpr TQwpChangeId changeIdInterface = 110;
constexpr TQwpChangeId changeIdProvider = 111;
constexpr TQwpChangeId changeIdAnaAudInput = 112;
constexpr TQwpChangeId changeIdAnaAudOutput = 113;
constexpr TQwpChangeId changeIdAudioRouting = 114;
constexpr TQwpChangeId changeIdVumeterMode = 115;
constexpr TQwpChangeId changeIdHeadphOutput = 116;
constexpr TQwpChangeId changeIdAncillaryData = 117;
constexpr TQwpChangeId changeIdBuzzer = 118;
constexpr TQwpChangeId changeIdRtc = 119;
constexpr TQwpChangeId changeIdDigBinInput = 120;
constexpr TQwpChangeId changeIdDigBinOutput = 121;
constexpr TQwpChangeId changeIdEthernet = 122;
constexpr TQwpChangeId changeIdSyncOutput = 123;
constexpr TQwpChangeId changeIdSyncMode = 124;
constexpr TQwpChangeId changeIdAddProfiles = 125;
constexpr TQwpChangeId changeIdDeleteProfiles = 126;
constexpr TQwpChangeId changeIdChangeProfile = 127;
constexpr TQwpChangeId changeIdWebUser = 128;
constexpr TQwpChangeId changeIdVumeterSending = 129;
constexpr TQwpChangeId changeIdSnmpSyslog = 130;
constexpr TQwpChangeId changeIdConfig = 131; // sent by nothing
constexpr TQwpChangeId changeIdRemoteControl = 132; // also the control protocol item
constexpr TQwpChangeId changeIdAudioDirection = 133;
constexpr TQwpChangeId changeIdHelpAcknowledge = 134;
constexpr TQwpChangeId changeIdVirtBinInput = 135;
constexpr TQwpChangeId changeIdVirtBinOutput = 136;
constexpr TQwpChangeId changeIdConfigLocks = 137;

namespace corvane {

// ------------------------------------------------------------------- queries

// The list named in a query's filter; for 7, 28 and 29 the list their replies
// carry (never asked for); empty for an id that is not a query.
QString QueryListName(TQwpQueryId id);
// The data entries asked for, in order; empty for an id that is never sent.
QStringList QueryRetrieveSet(TQwpQueryId id);
// The whole query document; empty for an id that is never sent.
QString QueryMessage(TQwpQueryId id);
// The "system" query, byte for byte what the demonstration device expects.
QString SystemQueryText();
// The list_info query with the given id (2, or 3 for the inbound server).
QString ListInfoQueryText(TQwpQueryId id = queryIdListInfo);

// The list asked for again when the device refuses a change: a query id,
// queryIdSystem for -1 and for every id outside the table.
TQwpQueryId ChangeIdToQueryId(TQwpChangeId id);

// ------------------------------------------------------------------- updates

// An update whose change element holds the text of one item or holder writer.
QString ItemUpdateMessage(TQwpChangeId id, const QString& itemXml);
// Going on or off air (ids 101 to 104), on the channel of that element name.
QString OnAirUpdateMessage(TQwpChangeId id, const QString& channelName, bool onAir);
// The audio direction of AoIP line 0 ("dev_aoip_1_1") or 1 ("dev_aoip_1_2").
QString AudioDirectionUpdateMessage(int line, TAudioDirection direction);
// The help button acknowledged (134).
QString HelpAcknowledgeMessage();
// 105: empty when the list is empty (nothing is sent).
QString AddContactsMessage(const TContactList& contacts);
// 106: empty when the list is empty.
QString DeleteContactsMessage(const TContactList& contacts);
// 107: the contacts' own elements; empty when the list is empty.
QString ChangeContactsMessage(const TContactList& contacts);
// 125: the add element is sent even for an empty list.
QString AddProfilesMessage(const TProfileList& profiles);
// 126: empty when the list is empty.
QString DeleteProfilesMessage(const TProfileList& profiles);
// 127: one profile, by its object name on the device.
QString ChangeProfileMessage(const TProfile& profile);

// --------------------------------------------------------------------- calls

// The resource of a call is the channel's element name; empty for an index other than 0 and 1.
QString CallMakeMessage(int channelIndex, const QString& destination);
QString CallHangupMessage(int channelIndex);
// Answer 0 accepts, 1 declines; any other answer sends nothing (empty text).
QString CallAnswerMessage(int channelIndex, int answer);
QString RtpDummyCallMessage(int channelIndex, const QString& destination);

} // namespace corvane
