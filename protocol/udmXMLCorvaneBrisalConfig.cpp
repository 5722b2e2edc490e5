// Configuration items: list_config and the changed items of notifications.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include <cstring>

#include "protocol/uCorvaneBrisalClassesConfig.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

using namespace corvane;
using namespace corvane::xmlread;

// Walks the configuration entries of a reply and copies each recognised one into the caller's
// config model. ReadListConfig finds the item block and passes every child to ReadConfigItem,
// which picks a reader by the entry's name. That reader fills one sub-object of the list from the
// `configuration` child, and most readers then fire an event. Errors are caught at two levels: per
// entry, so that a bad one does not stop its neighbours, and here around the lookup and the walk.
// The caller gets no result or exception that would tell it a read was cut short.
void TdmXMLCorvaneBrisal::ReadListConfig(TConfigList* ConfigList)
{
    try {
        // Nothing is reset: an item that the reply lacks keeps its values.
        const XmlNode items = listItems(XmlNode(), "list_config");
        if (items.isNull())
            return;
        for (XmlNode child = items.firstChild(); !child.isNull(); child = child.nextSibling())
            ReadConfigItem(child, ConfigList);
    } catch (...) {
    }
}

// Children that are not `config` elements are passed over quietly, and so is a `config` whose name
// matches none of the branches. A new kind of item needs a branch here plus its own reader.
void TdmXMLCorvaneBrisal::ReadConfigItem(XmlNode ItemNode, TConfigList* ConfigList)
{
    try {
        if (!ItemNode.hasLocalName("config"))
            return;
        // Raises when the name is missing; its bytes compared as the document holds them (ASCII names).
        const char* name = ItemNode.attributeUtf8("name");
        // The call is made for its exception alone: it leads to the catch below, so the
        // comparisons that follow can rely on a non-null name.
        if (!name)
            (void)ItemNode.requiredAttribute("name");  // raises
        auto is = [name](const char* itemName) { return std::strcmp(name, itemName) == 0; };
        if (is("config_ancillary_data"))
            ReadAncillaryDataItem(ItemNode, &ConfigList->AncillaryData);
        else if (is("config_web_user"))
            ReadWebUserItem(ItemNode, &ConfigList->WebUser);
        else if (is("config_vumeter_sending"))
            ReadVumeterSendingItem(ItemNode, &ConfigList->VumeterSending);
        else if (is("config_snmp"))
            ReadSnmpItem(ItemNode, &ConfigList->Snmp);
        else if (is("config_syslog"))
            ReadSyslogItem(ItemNode, &ConfigList->SysLog);
        else if (is("config_remctrl"))
            ReadRemoteControlItem(ItemNode, &ConfigList->RemoteControl);
        else if (is("config_locks"))
            ReadLocksItem(ItemNode, &ConfigList->Locks);
        else if (is("config_qwp"))
            ReadQwpItem(ItemNode, &ConfigList->Qwp);
    } catch (...) {
        // The item keeps what was read before the error and fires nothing.
    }
}

// Values are stored one at a time and the event comes last. If a read raised at `baud_rate`,
// Enabled and Channel would already hold the new values while the later fields kept the old ones.
void TdmXMLCorvaneBrisal::ReadAncillaryDataItem(XmlNode ItemNode, TAncillaryDataItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    TAncillaryDataItemConf& conf = Item->Conf;
    ReadYesNo(c, "enabled", conf.Enabled);
    // The cast keeps the low 8 bits of the index: 1 stays 1, while a result of -1 would be stored
    // as 255.
    ReadToken(c, "channel", conf.Channel, [](const QString& t) { return quint8(TextToChannelIndex(t)); });
    ReadNumber(c, "baud_rate", conf.BaudRate);
    ReadYesNo(c, "ch1_enabled", conf.Ch1Enabled);
    ReadYesNo(c, "ch2_enabled", conf.Ch2Enabled);
    ReadNumber(c, "ch1_baud_rate", conf.Ch1BaudRate);
    ReadNumber(c, "ch2_baud_rate", conf.Ch2BaudRate);
    fire(OnAncillaryDataRead);
}

void TdmXMLCorvaneBrisal::ReadWebUserItem(XmlNode ItemNode, TWebUserItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadText(c, "login", Item->Conf.Login);
    ReadText(c, "password", Item->Conf.Password);
    fire(OnWebUserRead);
}

void TdmXMLCorvaneBrisal::ReadVumeterSendingItem(XmlNode ItemNode, TVumeterSending* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    // Set once a `configuration` block is found, even an empty one; nothing here clears it again.
    Item->Present = true;
    ReadYesNo(c, "enabled", Item->Conf.Enabled);
    ReadNumber(c, "port", Item->Conf.Port);
    fire(OnVumeterSendingRead);
}

void TdmXMLCorvaneBrisal::ReadSnmpItem(XmlNode ItemNode, TSNMPItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    // A target without `value` keeps the number of the target before it.
    int number = 0;
    for (XmlNode child = c.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        // Targets with value 1, no value and value 2 go to numbers 1, 1 and 2, so the second
        // overwrites what it has in common with the first. Before any value is seen the number is
        // 0.
        if (child.hasAttribute("value"))
            number = XmlTextToNumber(child.attribute("value"));
        TConfigSNMPItemsConfigTarget* target = Item->Conf.Target(number);
        // A number for which the model has no target is skipped, and the walk goes on with the
        // next one.
        if (!target)
            continue;
        ReadText(child, "ip", target->Ip);
        ReadToken(child, "version", target->Version, TextToSnmpVersion);
        // Fired inside the loop, so two accepted targets give two events, and at the first one the
        // second target is not read yet.
        fire(OnSnmpRead);
    }
}

void TdmXMLCorvaneBrisal::ReadSyslogItem(XmlNode ItemNode, TSysLogItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    TSysLogItemConfig& conf = Item->Conf;
    ReadYesNo(c, "enabled", conf.Enabled);
    ReadToken(c, "interface", conf.Interface, TextToEthernet);
    ReadText(c, "server_host", conf.ServerHost);
    ReadNumber(c, "server_port", conf.ServerPort);
    fire(OnSyslogRead);
}

void TdmXMLCorvaneBrisal::ReadRemoteControlItem(XmlNode ItemNode, TConfigRemCtrlItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    TConfigRemCtrlItemConf& conf = Item->Conf;
    ReadToken(c, "incoming_interface", conf.IncomingInterface, TextToRemoteInterface);
    ReadToken(c, "outgoing_interface", conf.OutgoingInterface, TextToRemoteInterface);
    ReadText(c, "outgoing_mode", conf.OutgoingMode);
    ReadText(c, "server_host", conf.ServerHost);
    ReadNumber(c, "server_port", conf.ServerPort);
    // Unlike every other value: missing means off.
    if (!ReadYesNo(c, "password_enabled", conf.PasswordEnabled))
        conf.PasswordEnabled = false;
    // Read as a number, unlike the web user's password, which is stored as text.
    ReadNumber(c, "password", conf.Password);
    fire(OnRemoteControlRead);
}

// No event follows this item, so code that needs the flags has to look at the model after the
// read.
void TdmXMLCorvaneBrisal::ReadLocksItem(XmlNode ItemNode, TConfiglocksItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadNumber(c, "lock_flags", Item->Conf.LockFlags);
    ReadNumber(c, "options_flags", Item->Conf.OptionsFlags);
}

// Like the locks, the protocol is stored without an event.
void TdmXMLCorvaneBrisal::ReadQwpItem(XmlNode ItemNode, TQwpItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadToken(c, "QWP_protocol", Item->Conf.Protocol, TextToQwpTransport);
}
