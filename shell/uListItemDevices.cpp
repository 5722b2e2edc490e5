/*
 * Reads live device objects into the equipment grid's row values and writes the grid's three
 * changes back to them. Lookups go from the panel list to a panel and on to its device; a freed
 * list, a panel that is not found or one without a device gives an empty answer or false. A read
 * copies the values out of the device's data, so the result does not follow later changes. A
 * change is written into the device's own data first and sent afterwards.
 */
#include "shell/uListItemDevices.h"

#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "device/ui/uListGridFollow.h"

namespace corvane {

namespace {

// Channel counts from 0: 1 selects Line2, and every other value falls to Line1.
TDeviceAOIPLine& lineOf(TCorvane& Device, int Channel)
{
    TDeviceAOIP& aoip = Device.EditInfo().DeviceLists.Interfaces.Aoip;
    return Channel == 1 ? aoip.Line2 : aoip.Line1;
}

TChannelItem& channelOf(TCorvane& Device, int Channel)
{
    return Device.EditInfo().DeviceLists.Channels.GetItem(Channel);
}

} // namespace

// A model without two channels still gets both channel slots filled, so a reader can use
// Channel[1] without asking for the model.
ListItemValues ListItemValuesOf(TCorvane& Device, int IdCorvaneDDBB)
{
    ListItemValues values;
    values.IdCorvaneDDBB = IdCorvaneDDBB;
    const int channels = IsTwoChannelModel(Device.Model()) ? 2 : 1;
    for (int ch = 0; ch < 2; ++ch) {
        ListItemChannel& c = values.Channel[ch];
        if (ch >= channels) {
            c = ListItemChannel{}; // 99, empty text, -1 flags
            c.Status = callStateUnknown;
            continue;
        }
        const TChannelItem& channel = channelOf(Device, ch);
        const TDeviceAOIPLine& line = lineOf(Device, ch);
        c.Status = Device.GetChannelCallState(ch);
        Device.GetChannelLineStateText(ch, c.StatusStr);
        c.OnAir = channel.Config.on_air ? 1 : 0;
        c.AudioTx = channel.Info.TxAudio ? 1 : 0;
        c.AudioRx = channel.Info.RxAudio ? 1 : 0;
        c.RecallMode = RecallModeCellOf(channel.Config);
        c.SymRtp = SymRtpCellOf(line.Config);
        c.RtpTx = RtpTxCellOf(line.Config);
    }
    return values;
}

ListItemPanelDevices::ListItemPanelDevices(TCorvaneBrisalVisualList* List)
    : m_list(List)
{
}

int ListItemPanelDevices::Count() const
{
    return m_list ? m_list->Count() : 0;
}

ListItemValues ListItemPanelDevices::ValuesAt(int Index) const
{
    TfmCorvaneVisual* panel = m_list ? m_list->GetItem(Index) : nullptr;
    // By index a missing panel gives a default row, whereas ValuesOf gives nullopt for an id it
    // cannot find.
    if (!panel || !panel->Device)
        return ListItemValues{};
    return ListItemValuesOf(*panel->Device, panel->IdCorvaneDDBB);
}

std::optional<ListItemValues> ListItemPanelDevices::ValuesOf(int IdCorvaneDDBB) const
{
    TfmCorvaneVisual* panel = m_list ? m_list->GetByDeviceId(IdCorvaneDDBB) : nullptr;
    if (!panel || !panel->Device)
        return std::nullopt;
    return ListItemValuesOf(*panel->Device, panel->IdCorvaneDDBB);
}

TCorvane* ListItemPanelDevices::DeviceOf(int IdCorvaneDDBB) const
{
    TfmCorvaneVisual* panel = m_list ? m_list->GetByDeviceId(IdCorvaneDDBB) : nullptr;
    return panel ? panel->Device : nullptr;
}

std::optional<TCallState> ListItemPanelDevices::CallState(int IdCorvaneDDBB, int Channel) const
{
    TCorvane* device = DeviceOf(IdCorvaneDDBB);
    if (!device)
        return std::nullopt;
    return device->GetChannelCallState(Channel);
}

std::optional<ListItemAudio> ListItemPanelDevices::Audio(int IdCorvaneDDBB, int Channel) const
{
    TCorvane* device = DeviceOf(IdCorvaneDDBB);
    if (!device)
        return std::nullopt;
    const TChannelItem& channel = channelOf(*device, Channel);
    return ListItemAudio{channel.Info.TxAudio, channel.Info.RxAudio};
}

bool ListItemPanelDevices::ChangeRecallMode(int IdCorvaneDDBB, int Channel, bool Flag)
{
    TCorvane* device = DeviceOf(IdCorvaneDDBB);
    if (!device)
        return false;
    TChannelItem& channel = channelOf(*device, Channel);
    channel.Config.auto_recall_mode = Flag ? recallModeAlways : recallModeDisabled;
    const TRecallMode mode = channel.Config.auto_recall_mode;
    // Follows from the mode just stored: a ticked cell stores recallModeAlways, which lies in the
    // range and turns the backup on; a cleared one stores recallModeDisabled, which turns it off.
    channel.Config.backup_enabled = mode >= recallModeAlways && mode <= recallModeInterruptedOutgoing;
    device->SendChannelConfig(channel);
    return true;
}

bool ListItemPanelDevices::ChangeSymRtp(int IdCorvaneDDBB, int Channel, bool Flag)
{
    TCorvane* device = DeviceOf(IdCorvaneDDBB);
    if (!device)
        return false;
    lineOf(*device, Channel).Config.symmetric_rtp = Flag;
    // The call names the interface and not the channel, so the flag must already stand in the
    // line's configuration.
    device->SendInterfaceUpdate(device->Info().DeviceLists.Interfaces.Aoip.Name, interfaceKindAoip);
    return true;
}

bool ListItemPanelDevices::ChangeRtpTx(int IdCorvaneDDBB, int Channel, bool Flag)
{
    TCorvane* device = DeviceOf(IdCorvaneDDBB);
    if (!device)
        return false;
    lineOf(*device, Channel).Config.audio_direction = Flag ? audioDirectionSendRecv : audioDirectionRecvOnly;
    // Takes the channel alone, so the direction has to be stored before this call.
    device->SendLineAudioDirection(Channel);
    return true;
}

} // namespace corvane
