/*
 * Turns a channel's backup, recall and line settings into on/off cells and passes them to the
 * setter the grid registered. The setter is one for the whole program, and registering again
 * replaces it. Values are read from the device's model at the time of the call, so the model must
 * be updated first.
 */
#include "device/ui/uListGridFollow.h"

#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmListMain.h"

namespace corvane {

namespace {
TListGridCellSetter& Registered()
{
    static TListGridCellSetter setter;
    return setter;
}
} // namespace

void RegisterListGrid(TListGridCellSetter Setter)
{
    Registered() = std::move(Setter);
}

int RecallModeCellOf(const TChannelConfig& Channel)
{
    // Recall mode ALWAYS with backup disabled still gives 0.
    return Channel.backup_enabled && Channel.auto_recall_mode == recallModeAlways ? 1 : 0;
}

int SymRtpCellOf(const TDeviceAOIPLineConfig& Line)
{
    return Line.symmetric_rtp ? 1 : 0;
}

int RtpTxCellOf(const TDeviceAOIPLineConfig& Line)
{
    // A line that goes in one direction only gives 0.
    return Line.audio_direction == audioDirectionSendRecv ? 1 : 0;
}

void FollowChannelInListGrid(const TCorvane& Device, int Channel, unsigned Cells)
{
    const TListGridCellSetter& set = Registered();
    if (!set || Channel < 0 || Channel > 1)
        return;
    // A one-channel model's second channel stays -1 in its row.
    if (Channel == 1 && !IsTwoChannelModel(Device.Model()))
        return;
    const int id = Device.DeviceId();
    const TDeviceLists& lists = Device.Info().DeviceLists;
    const TChannelItem& channel = Channel == 1 ? lists.Channels.Channel2 : lists.Channels.Channel1;
    const TDeviceAOIPLine& line = Channel == 1 ? lists.Interfaces.Aoip.Line2 : lists.Interfaces.Aoip.Line1;
    // Cells is a bit mask: 5 (1 + 4) sets the recall mode and RTP Tx cells and leaves Sym.RTP
    // untouched.
    if (Cells & listGridRecallMode)
        set(id, Channel, listGridRecallMode, RecallModeCellOf(channel.Config) == 1);
    if (Cells & listGridSymRtp)
        set(id, Channel, listGridSymRtp, SymRtpCellOf(line.Config) == 1);
    if (Cells & listGridRtpTx)
        set(id, Channel, listGridRtpTx, RtpTxCellOf(line.Config) == 1);
}

void FollowDeviceInListGrid(const TCorvane& Device, unsigned Cells)
{
    FollowChannelInListGrid(Device, 0, Cells);
    // For a one-channel model this call returns without setting a cell.
    FollowChannelInListGrid(Device, 1, Cells);
}

} // namespace corvane
