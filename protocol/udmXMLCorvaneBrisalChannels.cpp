// The two channels of a device: configuration, state text and information.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include "protocol/uCorvaneBrisalClassesChannels.h"

using corvane::XmlNode;
using namespace corvane::xmlread;

// Each channel is looked up on its own in the same list, so one missing from the answer does not
// keep the other from being read.
void TdmXMLCorvaneBrisal::ReadChannels(TChannelsItems* Channels, XmlNode ListNode)
{
    ReadListChannelItem(&Channels->Channel1, ListNode);
    ReadListChannelItem(&Channels->Channel2, ListNode);
}

void TdmXMLCorvaneBrisal::ReadListChannelItem(TChannelItem* Item, XmlNode ListNode)
{
    // Reset comes before all the early returns, so a channel not found in the answer is left
    // reset, not with old values. The search below uses Item->Name after this call, so Reset must
    // keep the name.
    Item->Reset();
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_channel");
    if (items.isNull())
        return;
    // The temporary byte array from toUtf8 lives until the end of this full statement, which
    // covers the call. Its constData pointer must not be stored in a variable of its own before
    // the call.
    const XmlNode device = FindElement("device", "name", Item->Name.toUtf8().constData(), items);
    // Passing false holds back OnChannelInfoChanged only. The other handlers fire for a list
    // answer too.
    if (!device.isNull())
        ReadChannelItem(device, Item, false);
}

// The order matters to the handlers: when the status one fires the configuration is already read,
// but the information is not. Nothing is caught here, so an exception in one part leaves the later
// parts unread.
void TdmXMLCorvaneBrisal::ReadChannelItem(XmlNode ItemNode, TChannelItem* Item, bool Notification)
{
    ReadChannelConfig(ItemNode, &Item->Config, Item);
    ReadChannelStatus(ItemNode, Item);
    ReadChannelInfo(ItemNode, Item, Notification);
}

// Config is filled but the handlers get Item, so Config should be the one inside Item, as
// ReadChannelItem passes it. Otherwise the handlers would look at values that were not just read.
void TdmXMLCorvaneBrisal::ReadChannelConfig(XmlNode ItemNode, TChannelConfig* Config, TChannelItem* Item)
{
    const corvane::XmlBlock c(ItemNode.firstChildElement("configuration"));
    if (c.isNull())
        return;
    // A handler called here sees the new on-air value beside the earlier values of the fields
    // below. Code that needs the whole configuration belongs in OnChannelConfigRead.
    if (WithYesNo(c, "on_air", [&](bool v) { Config->SetOnAir(v); })) {
        // Fires before the rest of the block is read.
        if (OnChannelOnAirRead)
            OnChannelOnAirRead(Item);
    }
    WithValue(c, "interface", [&](const QString& v) { Config->SetInterface(v); });
    WithToken(c, "auto_recall_mode", [&](const QString& v) { Config->SetAutoRecallMode(TextToRecallMode(v)); });
    WithYesNo(c, "auto_answer", [&](bool v) { Config->SetAutoAnswer(v); });
    WithValue(c, "auto_answer_caller", [&](const QString& v) { Config->SetAutoAnswerCaller(v); });
    WithToken(c, "input_source", [&](const QString& v) { Config->SetInputSource(TextToInputSource(v)); });
    WithToken(c, "output_dest", [&](const QString& v) { Config->SetOutputDest(TextToOutputDest(v)); });
    WithToken(c, "codec_mode", [&](const QString& v) { Config->SetCodecMode(TextToCodecMode(v)); });
    WithNumber(c, "codec_input_gain_l", [&](int v) { Config->SetCodecInputGainL(v); });
    WithNumber(c, "codec_input_gain_r", [&](int v) { Config->SetCodecInputGainR(v); });
    WithNumber(c, "codec_output_gain_l", [&](int v) { Config->SetCodecOutputGainL(v); });
    WithNumber(c, "codec_output_gain_r", [&](int v) { Config->SetCodecOutputGainR(v); });
    WithYesNo(c, "backup_enabled", [&](bool v) { Config->SetBackupEnabled(v); });
    WithValue(c, "backup_interface", [&](const QString& v) { Config->SetBackupInterface(v); });
    WithNumber(c, "backup_call_time_out", [&](int v) { Config->SetBackupCallTimeOut(v); });
    WithNumber(c, "backup_sync_time_out", [&](int v) { Config->SetBackupSyncTimeOut(v); });
    WithNumber(c, "backup_max_retry", [&](int v) { Config->SetBackupMaxRetry(v); });
    WithValue(c, "backup_destination", [&](const QString& v) { Config->SetBackupDestination(v); });
    WithValue(c, "auto_answer_caller2", [&](const QString& v) { Config->SetAutoAnswerCaller2(v); });
    WithValue(c, "backup_destination2", [&](const QString& v) { Config->SetBackupDestination2(v); });
    WithYesNo(c, "auto_hangup", [&](bool v) { Config->SetAutoHangup(v); });
    WithNumber(c, "auto_hangup_time", [&](int v) { Config->SetAutoHangupTime(v); });
    WithValue(c, "audio_profile", [&](const QString& v) { Config->SetAudioProfile(v); });
    // The extra flag records that the device sent this setting at all, so that a "no" can be told
    // from a setting that never came.
    WithValue(c, "apply_audio_profile_incoming", [&](const QString& v) {
        Config->SetHasApplyAudioProfileIncoming(true);
        Config->SetApplyAudioProfileIncoming(ExactYes(v));
    });
    WithValue(c, "backup_audio_profile", [&](const QString& v) { Config->SetBackupAudioProfile(v); });
    WithYesNo(c, "codec_loop", [&](bool v) { Config->SetCodecLoop(v); });
    ReadNumber(c, "tx_audio_threshold", Config->tx_audio_threshold);
    ReadNumber(c, "rx_audio_threshold", Config->rx_audio_threshold);
    ReadNumber(c, "tx_audio_interval", Config->tx_audio_interval);
    ReadNumber(c, "rx_audio_interval", Config->rx_audio_interval);
    // ReadAudioFormat writes into the existing object, and a text missing from the element leaves
    // its field as it was. A partial format is therefore merged into the old one.
    const XmlNode format = c.firstChildElement("audio_format");
    if (!format.isNull())
        ReadAudioFormat(format, &Config->audio_format);
    const XmlNode backupFormat = c.firstChildElement("backup_audio_format");
    if (!backupFormat.isNull())
        ReadAudioFormat(backupFormat, &Config->backup_audio_format);
    // Comes last so that the handler finds both audio formats filled in. It fires for each
    // configuration block read to its end, whether or not a value changed.
    if (OnChannelConfigRead)
        OnChannelConfigRead(Item);
}

void TdmXMLCorvaneBrisal::ReadChannelStatus(XmlNode ItemNode, TChannelItem* Item)
{
    // The status is looked up directly under the item, not in the configuration. The handler is
    // called without comparing old and new state, so it must cope with repeats.
    if (WithValue(ItemNode, "status", [&](const QString& v) { Item->SetMainBackupState(v); })) {
        if (OnChannelStatusRead)
            OnChannelStatusRead(Item);
    }
}

void TdmXMLCorvaneBrisal::ReadChannelInfo(XmlNode ItemNode, TChannelItem* Item, bool Notification)
{
    const XmlNode info = ItemNode.firstChildElement("information");
    if (info.isNull())
        return;
    bool txChanged = false;
    bool rxChanged = false;
    WithYesNo(info, "tx_audio", [&](bool value) {
        // The comparison has to come before the setter, or the new value would be compared with
        // itself. With TxAudio false, a "yes" makes txChanged true; a "no" leaves it false and
        // causes no event.
        txChanged = value != Item->Info.TxAudio;
        Item->Info.SetTxAudio(value);
    });
    WithYesNo(info, "rx_audio", [&](bool value) {
        rxChanged = value != Item->Info.RxAudio;
        Item->Info.SetRxAudio(value);
    });
    // One call reports both directions, with a flag for each. It runs before the connection format
    // is read, so Info.Format still holds its earlier content in the handler.
    if ((txChanged || rxChanged) && OnChannelAudioChanged)
        OnChannelAudioChanged(Item, txChanged, rxChanged);
    const XmlNode format = info.firstChildElement("connection_audio_format");
    if (!format.isNull())
        ReadAudioFormat(format, &Item->Info.Format);
    // Fires for notifications only, after the flags and the format are in place, and even when
    // nothing changed. An item without an information element returned earlier and does not get
    // here.
    if (Notification && OnChannelInfoChanged)
        OnChannelInfoChanged(Item);
}
