/*
 * Builds the XML request texts: queries for a list, updates that change, add or delete items, and
 * calls. A query id is looked up in one table, which gives the list name and the parts to
 * retrieve, and QueryMessage then picks the layout for that id. Updates collect body lines and
 * hand them to one shared frame; calls have a frame of their own. Nothing is kept between calls.
 * Several builders return an empty text when there is nothing to ask or change, so callers must
 * test for that before using the result.
 */
#include "protocol/uQwpRequests.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "protocol/uItemXmlWriter.h"
#include "protocol/uWireText.h"

namespace corvane {

namespace {

// Hides nothing from the item writer: its constant of the same name lives in the nested namespace
// itemxml and is not seen here unqualified.
const QString kCrLf = QStringLiteral("\r\n");
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" ?>");

// Which parts of a list a query asks for. None marks an id that has a list name but no query text,
// so QueryMessage returns an empty text for it.
enum class TRetrieve { None, Full, ItemsAndInformation, LinesAndInformation };

// One row per query id. ListName points to a plain Latin-1 literal, which the readers turn into a
// QString when they need it.
struct TQueryEntry {
    TQwpQueryId Id;
    const char* ListName;
    TRetrieve Retrieve;
};

// Two ids may share a list name, as the two list_info rows do, so a name does not lead back to one
// id. A new id needs a row here, otherwise it counts as unknown and gets neither a name nor a
// message.
const TQueryEntry kQueries[] = {
    {queryIdSystem, "system", TRetrieve::Full},
    {queryIdListInfo, "list_info", TRetrieve::ItemsAndInformation},
    {queryIdListInfoServer, "list_info", TRetrieve::ItemsAndInformation},
    {queryIdListInterface, "list_interface", TRetrieve::Full},
    {queryIdListDevice, "list_device", TRetrieve::Full},
    {queryIdListChannel, "list_channel", TRetrieve::Full},
    {queryIdListCall, "list_call", TRetrieve::None},
    {queryIdListProvider, "list_provider", TRetrieve::Full},
    {queryIdListAnaAudInput, "list_ana_aud_input", TRetrieve::Full},
    {queryIdListAnaAudOutput, "list_ana_aud_output", TRetrieve::Full},
    {queryIdListAudioRouting, "list_audio_routing", TRetrieve::Full},
    {queryIdListVumeter, "list_vumeter", TRetrieve::Full},
    {queryIdListHeadphOutput, "list_headph_output", TRetrieve::Full},
    {queryIdListConfig, "list_config", TRetrieve::Full},
    {queryIdListBuzzer, "list_buzzer", TRetrieve::Full},
    {queryIdListRtc, "list_rtc", TRetrieve::Full},
    {queryIdListDigBinInput, "list_dig_bin_input", TRetrieve::Full},
    {queryIdListDigBinOutput, "list_dig_bin_output", TRetrieve::Full},
    {queryIdListEthernet, "list_ethernet", TRetrieve::Full},
    {queryIdListSyncOutput, "list_sync_output", TRetrieve::Full},
    {queryIdListDigAudOutput, "list_dig_aud_output", TRetrieve::Full},
    {queryIdListContact, "list_contact", TRetrieve::Full},
    {queryIdListProfile, "list_profile", TRetrieve::Full},
    {queryIdInfoSocket, "info_socket", TRetrieve::LinesAndInformation},
    {queryIdListVirtBinInput, "list_virt_bin_input", TRetrieve::None},
    {queryIdListVirtBinOutput, "list_virt_bin_output", TRetrieve::None},
};

const TQueryEntry* FindQuery(TQwpQueryId id)
{
    // The first row with the id wins. The pointer leads into the constant table, so it stays valid
    // and nobody has to free it.
    for (const TQueryEntry& e : kQueries)
        if (e.Id == id)
            return &e;
    return nullptr;
}

// The order of the words is the order of the data lines in the query, so rearranging them changes
// the text that is sent.
QStringList RetrieveSet(TRetrieve r)
{
    switch (r) {
    case TRetrieve::Full:
        return {QStringLiteral("items"), QStringLiteral("configuration"), QStringLiteral("lines"),
                QStringLiteral("status"), QStringLiteral("information"), QStringLiteral("audio_formats")};
    case TRetrieve::ItemsAndInformation:
        return {QStringLiteral("items"), QStringLiteral("information")};
    case TRetrieve::LinesAndInformation:
        return {QStringLiteral("lines"), QStringLiteral("information")};
    case TRetrieve::None:
        // None leaves the switch for the empty list below. With no default label, a compiler can
        // warn when a new enumerator is not handled here.
        break;
    }
    return {};
}

QString Blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The data goes in without escaping. That holds because the callers pass only the fixed words of
// RetrieveSet; any other text would have to be escaped first.
QString DataLine(const QString& indent, const QString& data)
{
    return indent + QStringLiteral("<data>") + data + QStringLiteral("</data>");
}

// The list_info layout; the full set's data lines stand unindented.
QString BlankQuery(TQwpQueryId id, const QString& listName, const QStringList& retrieve, bool indentData)
{
    // indentData moves only the data lines: with true they start at column 11, level with the name
    // line, and with false at column 0. The blanks of the other lines are the same for both.
    QStringList l;
    l << kDeclaration;
    l << Blanks(4) + QStringLiteral("<message type=\"query\">");
    l << Blanks(7) + QStringLiteral("<query id=\"%1\">").arg(id);
    l << Blanks(9) + QStringLiteral("<filter>");
    l << Blanks(11) + QStringLiteral("<name>") + listName + QStringLiteral("</name>");
    l << Blanks(9) + QStringLiteral("</filter>");
    l << Blanks(9) + QStringLiteral("<retrieve>");
    for (const QString& d : retrieve)
        l << DataLine(indentData ? Blanks(11) : QString(), d);
    l << Blanks(9) + QStringLiteral("</retrieve>");
    l << Blanks(9) + QStringLiteral("<recursion>yes</recursion>");
    l << Blanks(7) + QStringLiteral("</query>");
    l << Blanks(5) + QStringLiteral("</message>");
    return l.join(kCrLf);
}

// The same elements in the same order as BlankQuery, but indented by tabs and with the message
// element at column 0. QueryMessage uses it for info_socket alone.
QString TabQuery(TQwpQueryId id, const QString& listName, const QStringList& retrieve)
{
    const QString t1 = QStringLiteral("\t"), t2 = QStringLiteral("\t\t"), t3 = QStringLiteral("\t\t\t");
    QStringList l;
    l << kDeclaration;
    l << QStringLiteral("<message type=\"query\">");
    l << t1 + QStringLiteral("<query id=\"%1\">").arg(id);
    l << t2 + QStringLiteral("<filter>");
    l << t3 + QStringLiteral("<name>") + listName + QStringLiteral("</name>");
    l << t2 + QStringLiteral("</filter>");
    l << t2 + QStringLiteral("<retrieve>");
    for (const QString& d : retrieve)
        l << DataLine(t3, d);
    l << t2 + QStringLiteral("</retrieve>");
    l << t2 + QStringLiteral("<recursion>yes</recursion>");
    l << t1 + QStringLiteral("</query>");
    l << QStringLiteral("</message>");
    return l.join(kCrLf);
}

// <message type="update">, the operation element with its id, the body lines.
QString UpdateMessage(const QString& operation, TQwpChangeId id, const QStringList& body)
{
    // The operation names both the opening and the closing element: "add" with id 7 opens an add
    // element with id 7 and closes it after the body. The body lines go in as they are, so they
    // must already be indented and escaped.
    QStringList l;
    l << kDeclaration;
    l << QStringLiteral("<message type=\"update\">");
    l << QStringLiteral("   <%1 id=\"%2\">").arg(operation).arg(id);
    l << body;
    l << QStringLiteral("   </%1>").arg(operation);
    l << QStringLiteral("</message>");
    return l.join(kCrLf);
}

QString Value(int indent, const QString& tag, const QString& value)
{
    return itemxml::ValueLine(indent, tag, value);
}

// device/line element with one configuration value, at indent 6.
QStringList OneValueItem(const QString& element, const QString& name, const QString& tag, const QString& value)
{
    // Element and name are filled in by one arg call with two arguments, which replaces both marks
    // in a single pass. A name that itself contains "%1" is therefore kept as it is; two chained
    // calls could replace text inside the name.
    return {Blanks(6) + QStringLiteral("<%1 name=\"%2\">").arg(element, EscapeXmlAttr(name)),
            Blanks(9) + QStringLiteral("<configuration>"),
            Value(12, tag, value),
            Blanks(9) + QStringLiteral("</configuration>"),
            Blanks(6) + QStringLiteral("</%1>").arg(element)};
}

// One block per audio format, in list order; empty positions are skipped. With no formats the
// outer element is still written, with nothing between its two lines.
QStringList ProfileFormatsLines(const TProfile& profile)
{
    QStringList l;
    l << Blanks(12) + QStringLiteral("<profile_formats>");
    const TAudioFormatsList& formats = profile.Conf.Formats;
    for (int i = 0; i < formats.Count(); ++i) {
        const TAudioFormats* f = formats.GetItem(i);
        if (!f)
            continue;
        l << Blanks(15) + QStringLiteral("<profile_format>");
        l << Value(18, QStringLiteral("format"), f->format);
        l << Value(18, QStringLiteral("display_name"), f->display_name);
        l << Value(18, QStringLiteral("mode"), f->mode);
        l << Value(18, QStringLiteral("samplerate"), QString::number(f->samplerate));
        // The law is tested first, so a format with a law gets bitrate and law even when it is
        // format_pcm. Without a law, format_pcm gets samplebits and any other format gets bitrate.
        // A format_pcm entry with no law and 16 samplebits thus ends in a samplebits line of 16
        // and carries no bitrate.
        if (!f->law.isEmpty()) {
            l << Value(18, QStringLiteral("bitrate"), QString::number(f->bitrate));
            l << Value(18, QStringLiteral("law"), f->law);
        } else if (f->format != QLatin1String("format_pcm")) {
            l << Value(18, QStringLiteral("bitrate"), QString::number(f->bitrate));
        } else {
            l << Value(18, QStringLiteral("samplebits"), QString::number(f->samplebits));
        }
        l << Blanks(15) + QStringLiteral("</profile_format>");
    }
    l << Blanks(12) + QStringLiteral("</profile_formats>");
    return l;
}

// objectTag is the complete opening tag, already escaped, because the two callers need different
// attributes: adding gives a type, changing gives the name of an existing object. The closing tag
// is fixed, so the opening one must be an object element.
QStringList ProfileObjectLines(const QString& objectTag, const TProfile& profile)
{
    QStringList l;
    l << Blanks(6) + objectTag;
    l << Blanks(9) + QStringLiteral("<configuration>");
    l << Value(12, QStringLiteral("name"), profile.Conf.Name);
    l << ProfileFormatsLines(profile);
    l << Blanks(9) + QStringLiteral("</configuration>");
    l << Blanks(6) + QStringLiteral("</object>");
    return l;
}

QString DeleteObjectLine(const QString& objectName, const QString& type)
{
    // Only the name is escaped; the type must be fixed text from the code. Both go in with one arg
    // call, so a "%2" inside a name is not taken for the type's place.
    return Blanks(6) + QStringLiteral("<object name=\"%1\" type=\"%2\"></object>").arg(EscapeXmlAttr(objectName), type);
}

// destination is a pointer so that "no destination" differs from an empty one: null leaves the
// element out, while a pointer to an empty text still writes it. The pointer is read only during
// the call. Type and element are not escaped and must be fixed words.
QString CallMessage(const QString& type, const QString& element, int channelIndex, const QString* destination)
{
    QStringList l;
    l << kDeclaration;
    l << QStringLiteral("<message type=\"%1\">").arg(type);
    // The id is always 1, whatever the channel or the kind of call, so it cannot tell two call
    // messages apart.
    l << QStringLiteral("   <%1 id=\"1\">").arg(element);
    l << Blanks(6) + QStringLiteral("<resource>");
    l << Blanks(9) + EscapeXmlText(ChannelIndexToText(channelIndex));
    l << Blanks(6) + QStringLiteral("</resource>");
    if (destination) {
        l << Blanks(6) + QStringLiteral("<destination>");
        l << Blanks(9) + EscapeXmlText(*destination);
        l << Blanks(6) + QStringLiteral("</destination>");
    }
    l << QStringLiteral("   </%1>").arg(element);
    l << QStringLiteral("</message>");
    return l.join(kCrLf);
}

} // namespace

// ------------------------------------------------------------------- queries

QString QueryListName(TQwpQueryId id)
{
    // An unknown id gives an empty text. A known id that has no query, such as queryIdListCall,
    // still gives its name here.
    const TQueryEntry* e = FindQuery(id);
    return e ? QString::fromLatin1(e->ListName) : QString();
}

// Empty both for an unknown id and for one marked None, so the result alone does not tell the two
// apart.
QStringList QueryRetrieveSet(TQwpQueryId id)
{
    const TQueryEntry* e = FindQuery(id);
    return e ? RetrieveSet(e->Retrieve) : QStringList();
}

QString SystemQueryText()
{
    // Written out line by line because the indentation follows no rule the other layouts could
    // produce: blanks and tabs are mixed, and from the retrieve line on nothing is indented. The
    // id is the literal 1 and is not taken from queryIdSystem.
    const QString b3 = Blanks(3);
    QStringList l;
    l << kDeclaration;
    l << b3 + QStringLiteral("<message type=\"query\">");
    l << b3 + QStringLiteral("\t<query id=\"1\">");
    l << b3 + QStringLiteral("\t\t<filter>");
    l << QStringLiteral("\t\t\t<name>system</name>");
    l << Blanks(2) + QStringLiteral("</filter>");
    l << QStringLiteral("<retrieve>");
    for (const QString& d : RetrieveSet(TRetrieve::Full))
        l << DataLine(QString(), d);
    l << QStringLiteral("</retrieve>");
    l << QStringLiteral("<recursion>yes</recursion>");
    l << QStringLiteral("</query>");
    l << QStringLiteral("</message>");
    return l.join(kCrLf);
}

QString ListInfoQueryText(TQwpQueryId id)
{
    // The list name is fixed, so the id changes only the id attribute. This is the one use of
    // BlankQuery with indented data lines.
    return BlankQuery(id, QStringLiteral("list_info"), RetrieveSet(TRetrieve::ItemsAndInformation), true);
}

QString QueryMessage(TQwpQueryId id)
{
    const TQueryEntry* e = FindQuery(id);
    // Unknown ids and ids marked None stop here, so the code below may use the row without further
    // tests.
    if (!e || e->Retrieve == TRetrieve::None)
        return {};
    if (id == queryIdSystem)
        return SystemQueryText();
    if (id == queryIdListInfo || id == queryIdListInfoServer)
        return ListInfoQueryText(id);
    const QString listName = QString::fromLatin1(e->ListName);
    if (id == queryIdInfoSocket)
        return TabQuery(id, listName, RetrieveSet(e->Retrieve));
    // The general case. For queryIdListDevice this gives the name list_device and the six words of
    // the full set, each data line at column 0.
    return BlankQuery(id, listName, RetrieveSet(e->Retrieve), false);
}

TQwpQueryId ChangeIdToQueryId(TQwpChangeId id)
{
    // Several changes lead to one list: 101 to 104 and 109 all give the channel list. Each id
    // returned here has the full retrieve set in kQueries, so QueryMessage gives a text for it. An
    // id returned by a new case needs such a row too.
    switch (id) {
    case 101: case 102: case 103: case 104: case 109: return queryIdListChannel;
    case 105: case 106: case 107: return queryIdListContact;
    case 108: return queryIdListDevice;
    case 110: case 133: return queryIdListInterface;
    case 111: return queryIdListProvider;
    case 112: return queryIdListAnaAudInput;
    case 113: return queryIdListAnaAudOutput;
    case 114: return queryIdListAudioRouting;
    case 115: return queryIdListVumeter;
    case 116: return queryIdListHeadphOutput;
    case 117: case 128: case 129: case 130: case 131: case 132: case 137: return queryIdListConfig;
    case 118: return queryIdListBuzzer;
    case 120: return queryIdListDigBinInput;
    case 121: return queryIdListDigBinOutput;
    case 122: return queryIdListEthernet;
    case 123: return queryIdListSyncOutput;
    case 124: return queryIdListDigAudOutput;
    case 125: case 126: case 127: return queryIdListProfile;
    default: return queryIdSystem; // -1, 119, 134 to 136 and every other id
    }
}

// ------------------------------------------------------------------- updates

QString ItemUpdateMessage(TQwpChangeId id, const QString& itemXml)
{
    // The item's XML goes in unescaped, since it is markup already. The 14 blanks stand before its
    // first line only; further lines of the item keep their own indentation.
    return UpdateMessage(QStringLiteral("change"), id, {Blanks(14) + itemXml});
}

QString OnAirUpdateMessage(TQwpChangeId id, const QString& channelName, bool onAir)
{
    // The channel is addressed as a device element by its name, and its only value is on_air as
    // the text BoolToYesNo gives.
    return UpdateMessage(QStringLiteral("change"), id,
                         OneValueItem(QStringLiteral("device"), channelName, QStringLiteral("on_air"), BoolToYesNo(onAir)));
}

QString AudioDirectionUpdateMessage(int line, TAudioDirection direction)
{
    const QString name = line == 0 ? QStringLiteral("dev_aoip_1_1")
                       : line == 1 ? QStringLiteral("dev_aoip_1_2")
                                   : QString();
    return UpdateMessage(QStringLiteral("change"), changeIdAudioDirection,
                         OneValueItem(QStringLiteral("line"), name, QStringLiteral("audio_direction"),
                                      AudioDirectionToText(direction)));
}

QString HelpAcknowledgeMessage()
{
    // Nothing varies here: the message sets activate to "no" on the device named help_button.
    return UpdateMessage(QStringLiteral("change"), changeIdHelpAcknowledge,
                         OneValueItem(QStringLiteral("device"), QStringLiteral("help_button"),
                                      QStringLiteral("activate"), QStringLiteral("no")));
}

QString AddContactsMessage(const TContactList& contacts)
{
    // An empty list gives an empty text instead of an add element without objects.
    if (contacts.Count() == 0)
        return {};
    QStringList body;
    for (int i = 0; i < contacts.Count(); ++i) {
        const TContact* c = contacts.At(i);
        if (!c)
            continue;
        // A new contact carries a type but no object name; its own name travels inside the
        // configuration. Deleting, in contrast, goes by ObjectName.
        body << Blanks(6) + QStringLiteral("<object type=\"obj_contact\">");
        body << Blanks(9) + QStringLiteral("<configuration>");
        body << Value(12, QStringLiteral("name"), c->Name);
        body << Value(12, QStringLiteral("uri"), c->Uri);
        body << Value(12, QStringLiteral("phone1"), c->Phone1);
        body << Value(12, QStringLiteral("phone2"), c->Phone2);
        body << Blanks(9) + QStringLiteral("</configuration>");
        body << Blanks(6) + QStringLiteral("</object>");
    }
    return UpdateMessage(QStringLiteral("add"), changeIdAddContacts, body);
}

QString DeleteContactsMessage(const TContactList& contacts)
{
    if (contacts.Count() == 0)
        return {};
    // One line per contact, holding only the object's name and type. The list is read, not
    // changed, so taking the contacts out of it is left to the caller.
    QStringList body;
    for (int i = 0; i < contacts.Count(); ++i)
        if (const TContact* c = contacts.At(i))
            body << DeleteObjectLine(c->ObjectName, QStringLiteral("obj_contact"));
    return UpdateMessage(QStringLiteral("delete"), changeIdDeleteContacts, body);
}

QString ChangeContactsMessage(const TContactList& contacts)
{
    if (contacts.Count() == 0)
        return {};
    // The contacts' texts are strung together with nothing between them and sent as one item, so
    // the 14 blanks of ItemUpdateMessage come once, before the first contact. Any line break
    // between two contacts has to come from GetXml itself.
    QString xml;
    for (int i = 0; i < contacts.Count(); ++i)
        if (const TContact* c = contacts.At(i))
            xml += c->GetXml();
    return ItemUpdateMessage(changeIdChangeContacts, xml);
}

QString AddProfilesMessage(const TProfileList& profiles)
{
    // The list is not tested for being empty: without profiles the message still comes out, with
    // an add element that has no objects.
    QStringList body;
    for (int i = 0; i < profiles.Count(); ++i)
        if (const TProfile* p = profiles.GetItem(i))
            body << ProfileObjectLines(QStringLiteral("<object type=\"obj_profile\">"), *p);
    return UpdateMessage(QStringLiteral("add"), changeIdAddProfiles, body);
}

QString DeleteProfilesMessage(const TProfileList& profiles)
{
    if (profiles.Count() == 0)
        return {};
    // Name is the object's name and addresses the profile. The name shown in a profile's
    // configuration is Conf.Name, which plays no part in deleting.
    QStringList body;
    for (int i = 0; i < profiles.Count(); ++i)
        if (const TProfile* p = profiles.GetItem(i))
            body << DeleteObjectLine(p->Name, QStringLiteral("obj_profile"));
    return UpdateMessage(QStringLiteral("delete"), changeIdDeleteProfiles, body);
}

QString ChangeProfileMessage(const TProfile& profile)
{
    // Name says which profile to change, while the body carries Conf.Name and the formats as the
    // new content, so a new Conf.Name can be sent while the object is still found by its Name. All
    // formats go out, not just those that differ.
    return UpdateMessage(QStringLiteral("change"), changeIdChangeProfile,
                         ProfileObjectLines(QStringLiteral("<object name=\"%1\">").arg(EscapeXmlAttr(profile.Name)),
                                            profile));
}

// --------------------------------------------------------------------- calls

QString CallMakeMessage(int channelIndex, const QString& destination)
{
    // The address of the parameter is enough, as CallMessage copies the text into its result
    // before it returns.
    return CallMessage(QStringLiteral("call"), QStringLiteral("make"), channelIndex, &destination);
}

QString CallHangupMessage(int channelIndex)
{
    return CallMessage(QStringLiteral("call"), QStringLiteral("hangup"), channelIndex, nullptr);
}

QString CallAnswerMessage(int channelIndex, int answer)
{
    // Only 0 and 1 are answers. Any other value gives an empty text, and AnswerToken is not asked
    // about it.
    if (answer != 0 && answer != 1)
        return {};
    // The token for the answer becomes the name of the element inside the call message, in the
    // place where "make" and "hangup" stand in the other calls.
    return CallMessage(QStringLiteral("call"), TChannelsItems::AnswerToken(answer), channelIndex, nullptr);
}

QString RtpDummyCallMessage(int channelIndex, const QString& destination)
{
    // Differs from CallMakeMessage in the message type alone; the element, the id and the
    // destination are written the same way.
    return CallMessage(QStringLiteral("RTPDummycall"), QStringLiteral("make"), channelIndex, &destination);
}

} // namespace corvane
