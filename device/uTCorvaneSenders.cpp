// The sending half of the device object: update messages of single items,
// book changes, on-air, call commands and the bodiless commands.
#include "device/uTCorvane.h"

#include "device/uTCorvaneFire.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"
#include "storage/udmDDBBCorvaneBrisal.h"



// ---- plumbing

bool TCorvane::LinkConnected() const
{
    // A link object may exist without being connected, so both are tested. The order protects the
    // second test from a null link.
    return Link && Link->Connected;
}

bool TCorvane::SendText(const QString& Xml)
{
    // Only the link's existence is tested here; whether an unconnected link accepts the text is up
    // to Send. Callers that need a live connection test LinkConnected themselves.
    return Link ? Link->Send(qskRemoteControl, Xml) : false;
}

bool TCorvane::SendItemUpdate(int ChangeId, const QString& ItemXml)
{
    // The test comes before the message is built. The senders below ignore the result, so an
    // update made while offline is dropped and not queued here.
    if (!LinkConnected())
        return false;
    return SendText(corvane::ItemUpdateMessage(ChangeId, ItemXml));
}

// ---- update senders of single items

void TCorvane::SendChannelConfig(const TChannelItem& Channel)
{
    SendItemUpdate(changeIdChannel, Channel.GetXml());
}

void TCorvane::SendChannelConfigNoBackup(const TChannelItem& Channel)
{
    // Tested here as well as in SendItemUpdate, because the status event below must not be raised
    // when nothing could be sent.
    if (!LinkConnected())
        return;
    // Only modelTalum3 gets the form that includes the output.
    SendItemUpdate(changeIdChannel, ModelType == modelTalum3 ? Channel.GetXmlNoBackupWithOutput() : Channel.GetXmlNoBackup());
    if (!LineStatusWanted())
        return;
    // The scope spans the raise, during which a handler may free the object; Raise itself goes
    // quiet once that is pending.
    DispatchScope scope(*this);
    QString text;
    // The virtual method supplies the text, so the event carries what the model class reports for
    // this channel.
    GetChannelLineStateText(Channel.Index, text);
    Raise(OnChannelLineStatus, &TCorvane::channelLineStatus, static_cast<int>(Channel.Index), text);
}

void TCorvane::SendChannelInterface(const TChannelItem& Channel)
{
    SendItemUpdate(changeIdChannel, Channel.GetInterfaceXml());
}

void TCorvane::SendProviderUpdate(const TProvider& Provider)
{
    SendItemUpdate(changeIdProvider, Provider.GetXml());
}

void TCorvane::SendAnaAudInputUpdate(const TAnaAudInItem& Item)
{
    // The item needs the model type to build its XML, whereas the level message below is the same
    // for all models.
    SendItemUpdate(changeIdAnaAudInput, Item.GetXml(ModelType));
}

void TCorvane::SendAnaAudOutputUpdate(const TAnaAudOutItem& Item)
{
    SendItemUpdate(changeIdAnaAudOutput, Item.GetXml(ModelType));
}

void TCorvane::SendAnaAudOutputLevel(const TAnaAudOutItem& Item)
{
    SendItemUpdate(changeIdAnaAudOutput, Item.GetLevelXml());
}

void TCorvane::SendAudioRoutingUpdate(const TDevAnaAudRouting& Item)
{
    SendItemUpdate(changeIdAudioRouting, Item.GetXml());
}

void TCorvane::SendAncillaryDataUpdate(const TAncillaryDataItem& Item)
{
    SendItemUpdate(changeIdAncillaryData, ModelType == modelTalum3 ? Item.GetXmlPerChannel() : Item.GetXml());
}

void TCorvane::SendBuzzerUpdate(const TBuzzersItem& Item)
{
    SendItemUpdate(changeIdBuzzer, Item.GetXml());
}

void TCorvane::SendRtcUpdate(const TRtcItem& Item)
{
    SendItemUpdate(changeIdRtc, Item.GetXml());
}

void TCorvane::SendSyncModeUpdate(const TDigAudOutputItem& Item)
{
    SendItemUpdate(changeIdSyncMode, Item.GetXml());
}

void TCorvane::SendWebUserUpdate(const TWebUserItem& Item)
{
    SendItemUpdate(changeIdWebUser, Item.GetXml());
}

void TCorvane::SendVumeterSending(const TVumeterSending& Item)
{
    SendItemUpdate(changeIdVumeterSending, Item.GetXml());
}

void TCorvane::SendSnmpUpdate(const TSNMPItem& Item)
{
    // SNMP and syslog share one change id, so the receiver has to tell them apart by the XML of
    // the item.
    SendItemUpdate(changeIdSnmpSyslog, Item.GetXml());
}

void TCorvane::SendSyslogUpdate(const TSysLogItem& Item)
{
    SendItemUpdate(changeIdSnmpSyslog, Item.GetXml());
}

void TCorvane::SendRemoteControlUpdate(const TConfigRemCtrlItem& Item)
{
    SendItemUpdate(changeIdRemoteControl, Item.GetXml());
}

void TCorvane::SendQwpConfigUpdate(const TQwpItem& Item)
{
    // Shares its change id with SendRemoteControlUpdate; only the item XML differs.
    SendItemUpdate(changeIdRemoteControl, Item.GetXml());
}

void TCorvane::SendHelpAcknowledge()
{
    if (LinkConnected())
        SendText(corvane::HelpAcknowledgeMessage());
}

void TCorvane::SendConfigLocksUpdate(const TConfiglocksItem& Item)
{
    // Only modelMorvik gets the full item; the other types get the lock flags.
    SendItemUpdate(changeIdConfigLocks, ModelType == modelMorvik ? Item.GetXml() : Item.GetXmlLockFlags());
}

// ---- senders with a text of their own

void TCorvane::ToggleOnAir(int Channel)
{
    DispatchScope scope(*this);
    TChannelItem& channel = Information->DeviceLists.Channels.GetItem(Channel);
    // The new state is worked out once, before the flag is changed, and then drives the flag, the
    // message id and the message text alike.
    const bool goingOn = !channel.Config.on_air;
    channel.Config.SetOnAir(goingOn);
    // The id depends on the direction: switching on uses OnAirOnId and switching off OnAirOffId.
    // The send result is ignored, so the local flag stays flipped even if nothing went out.
    SendText(corvane::OnAirUpdateMessage(goingOn ? channel.OnAirOnId : channel.OnAirOffId, channel.Name, goingOn));
    // Raised last, so handlers that read the channel see the new state.
    Raise(OnChannelOnAir, &TCorvane::channelOnAir, &channel);
}

void TCorvane::SendLineAudioDirection(int Line)
{
    if (Line != 0 && Line != 1)
        return;
    const TDeviceAOIPLine& line = Line == 0 ? Information->DeviceLists.Interfaces.Aoip.Line1
                                            : Information->DeviceLists.Interfaces.Aoip.Line2;
    SendText(corvane::AudioDirectionUpdateMessage(Line, line.Config.audio_direction));
}

void TCorvane::SendAddContacts(const TContactList& Contacts)
{
    // An empty list sends nothing. Unlike deleting and changing, adding neither tests the
    // connection nor writes to the database here.
    if (Contacts.Count() == 0)
        return;
    SendText(corvane::AddContactsMessage(Contacts));
}

void TCorvane::SendAddProfiles(const TProfileList& Profiles)
{
    SendText(corvane::AddProfilesMessage(Profiles));
}

void TCorvane::SendDeleteContacts(TContactList& Contacts)
{
    // Being offline stops the database change too, so rows are not deleted here without an attempt
    // to tell the device.
    if (!LinkConnected() || Contacts.Count() == 0)
        return;
    Database->DeleteContacts(Contacts);
    // The book in memory is read again after the deletion, so it no longer depends on what it held
    // before.
    Database->GetContacts(Information->Books.Contacts);
    // Built from the caller's list, not from the refreshed book, which is read after the deletion.
    SendText(corvane::DeleteContactsMessage(Contacts));
}

void TCorvane::SendDeleteProfiles(TProfileList& Profiles)
{
    if (!LinkConnected() || Profiles.Count() == 0)
        return;
    // Same order as for contacts: delete the rows, reload the book, then send the list.
    Database->DeleteProfiles(Profiles);
    Database->GetProfiles(Information->Books.Profiles);
    SendText(corvane::DeleteProfilesMessage(Profiles));
}

void TCorvane::SendChangeContacts(TContactList& Contacts)
{
    if (!LinkConnected() || Contacts.Count() == 0)
        return;
    // The list goes to storage by non-const reference before the message is built, so the message
    // reflects the list as storage left it.
    Database->UpdateContacts(Contacts);
    Database->GetContacts(Information->Books.Contacts);
    SendText(corvane::ChangeContactsMessage(Contacts));
}

QString TCorvane::BuildProfileChange(const TProfileDDBB& Profile)
{
    return corvane::ChangeProfileMessage(Profile);
}

void TCorvane::SendProfileChange(TProfileDDBB& Profile)
{
    if (!LinkConnected())
        return;
    // The stored profile is replaced first, so the reload on the next line picks up the change
    // before the device is told.
    Database->ReplaceProfileDDBB(Profile);
    Database->GetProfiles(Information->Books.Profiles);
    SendText(BuildProfileChange(Profile));
}

void TCorvane::SendCallCommand(int Channel, bool Make, const QString& Destination)
{
    // The destination is used only when making a call; for a hangup the channel alone decides.
    SendText(Make ? corvane::CallMakeMessage(Channel, Destination) : corvane::CallHangupMessage(Channel));
}

void TCorvane::SendRtpDummyCall(int Channel, const QString& Destination)
{
    SendText(corvane::RtpDummyCallMessage(Channel, Destination));
}

void TCorvane::SendAnswerCall(int Channel, int Answer)
{
    const QString message = corvane::CallAnswerMessage(Channel, Answer);
    // An empty message means there is no text for this channel and answer, so nothing is sent.
    if (!message.isEmpty())
        SendText(message);
}

bool TCorvane::SendReset()
{
    // The command is carried by the socket kind alone, with an empty body. This and the three
    // commands below return false without a link and otherwise what Send reports, with no
    // Connected test of their own.
    return Link ? Link->Send(qskReset, QString()) : false;
}

bool TCorvane::SendConfigReset()
{
    return Link ? Link->Send(qskConfigReset, QString()) : false;
}

bool TCorvane::SendConfigSave()
{
    return Link ? Link->Send(qskConfigSave, QString()) : false;
}

bool TCorvane::SendConfigRestore()
{
    return Link ? Link->Send(qskConfigRestore, QString()) : false;
}
