// The device's call lists and single call elements.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include "protocol/uCorvaneBrisalClassesCalls.h"
#include "protocol/uLocalTimes.h"

using namespace corvane;
using namespace corvane::xmlread;

// Gives a record reused from call to call its starting values, so that a call without an end time
// doesn't show that of the call before. ReadCallItem sets the direction itself before it returns
// true.
void TdmXMLCorvaneBrisal::ResetCallItemConf(TCallItemConf& Record)
{
    // The direction is left as it was.
    Record.Name.clear();
    Record.Channel = 0;
    Record.InterfaceKind = 3;
    Record.RemoteParty.clear();
    Record.StartTime = ZeroDateTime();
    Record.EndTime = ZeroDateTime();
}

void TdmXMLCorvaneBrisal::ReadListCall(TCallList* Calls)
{
    try {
        // Has to stand before the first date is read, and lives to the end of the try block, so it
        // still holds during both sorts.
        const corvane::LocalZoneScope zone;  // one check for the dates and the sorting
        m_zoneChecked = true;
        Calls->Clear();
        const XmlNode list = FindElement("list", "name", "list_call");
        if (list.isNull())
            return;
        const XmlNode items = list.firstChildElement("items");
        if (items.isNull())
            return;
        XmlNode subLists[2];  // both found in one walk
        // The results follow the order of the names: index 0 is the incoming list, index 1 the
        // outgoing one. Either may be missing, and the other is still read.
        FindElements("list", "name", {"list_incoming_call", "list_outgoing_call"}, subLists, items);
        if (!subLists[0].isNull())
            ReadCallSubList(subLists[0], &Calls->Incoming);
        if (!subLists[1].isNull())
            ReadCallSubList(subLists[1], &Calls->Outgoing);
        Calls->Incoming.Sort();
        Calls->Outgoing.Sort();
    } catch (...) {
        // The calls appended before the error stay, unsorted.
    }
}

void TdmXMLCorvaneBrisal::ReadCallSubList(XmlNode SubListNode, TCallItemsList* List)
{
    const XmlNode items = SubListNode.firstChildElement("items");
    if (items.isNull())
        return;
    // One record serves the whole sub-list. It is added only after ReadCallItem returned true,
    // since after false it may be half filled or still hold the previous call.
    TCallItemConf record;
    for (XmlNode child = items.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (ReadCallItem(child, record))
            List->AddCall(record);
    }
}

// Needs a name and an information element. The direction comes from a case-sensitive search in the
// name: "outgoing_7" gives 1, while "call_7" gives 0 even in the outgoing sub-list.
bool TdmXMLCorvaneBrisal::ReadCallItem(XmlNode CallNode, TCallItemConf& Record)
{
    try {
        const char* name = CallNode.attributeUtf8("name");  // null when missing
        if (!name)
            return false;
        ResetCallItemConf(Record);
        Record.Name = SharedText(name);
        const XmlNode info = CallNode.firstChildElement("information");
        if (info.isNull())
            return false;
        ReadToken(info, "channel", Record.Channel, [](const QString& t) { return quint8(TextToChannelIndex(t)); });
        ReadToken(info, "interface_type", Record.InterfaceKind, TextToInterfaceKind);
        ReadText(info, "remote_party", Record.RemoteParty);
        WithToken(info, "start_time", [&](const QString& t) { Record.StartTime = readDateTime(t); });
        WithToken(info, "end_time", [&](const QString& t) { Record.EndTime = readDateTime(t); });
        // The name decides the direction, not the sub-list that holds the call.
        Record.Direction = Record.Name.contains(QLatin1String("outgoing")) ? 1 : 0;
        return true;
    } catch (...) {
        // An unreadable value costs only this call: ReadCallSubList skips it and goes on with the
        // next.
        return false;
    }
}
