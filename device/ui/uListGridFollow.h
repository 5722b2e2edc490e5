#pragma once
// The equipment list grid's line-option cells (Per.Call, Sym.RTP, RTP Tx)
// follow the device's model. Whatever changes a channel's recall mode or
// backup, a line's symmetric RTP or its audio direction calls one of these
// once the model holds the new value: the panels' channel and line
// configuration handlers, the General window's Tx enable, and the channel and
// interface settings dialogs on Apply (FollowDeviceInListGrid). The grid is
// the shell's: it registers where the cells go (RegisterListGrid); nothing
// happens while none is registered or no grid is open, and a channel the
// model does not have keeps its cells as they are.
#include <functional>

class TCorvane;
class TChannelConfig;
class TDeviceAOIPLineConfig;

namespace corvane {

// The cells' values: 1 or 0.
int RecallModeCellOf(const TChannelConfig& Channel);
int SymRtpCellOf(const TDeviceAOIPLineConfig& Line);
int RtpTxCellOf(const TDeviceAOIPLineConfig& Line);

// Which of a channel's three cells to set.
enum TListGridCells : unsigned {
    listGridRecallMode = 1, // Per.Call: backup on and recall mode ALWAYS
    listGridSymRtp = 2,     // Sym.RTP: the channel's AoIP line has symmetric RTP
    listGridRtpTx = 4,      // RTP Tx: the line sends and receives
    listGridAllCells = 7,
};

// The cells of one channel (0 or 1) from the model.
void FollowChannelInListGrid(const TCorvane& Device, int Channel, unsigned Cells);
// The cells of every channel the model has: the entry point of the settings
// dialogs' Apply.
void FollowDeviceInListGrid(const TCorvane& Device, unsigned Cells = listGridAllCells);

// Sets one cell of a device's row (IdCorvaneDDBB) in the open grid, if any.
using TListGridCellSetter = std::function<void(int IdCorvaneDDBB, int Channel, TListGridCells Cell, bool On)>;
// The shell's grid registers its setter; an empty one: nothing follows.
void RegisterListGrid(TListGridCellSetter Setter);

} // namespace corvane
