#pragma once
// The panel list as the equipment-list status table sees it: each panel's
// device gives its row's values and takes the three changes the grid allows.
#include "storage/udmListMain.h"

#include <QPointer>

class TCorvane;
class TCorvaneBrisalVisualList;

namespace corvane {

// The row values of one device object (call states raw).
ListItemValues ListItemValuesOf(TCorvane& Device, int IdCorvaneDDBB);

class ListItemPanelDevices : public ListItemDevices {
public:
    // Answers nothing once the list is freed.
    explicit ListItemPanelDevices(TCorvaneBrisalVisualList* List);

    int Count() const override;
    ListItemValues ValuesAt(int Index) const override;
    std::optional<ListItemValues> ValuesOf(int IdCorvaneDDBB) const override;
    std::optional<TCallState> CallState(int IdCorvaneDDBB, int Channel) const override;
    std::optional<ListItemAudio> Audio(int IdCorvaneDDBB, int Channel) const override;
    // Per call: auto_recall_mode 1 or 0, backup on exactly for 1 to 3; the
    // channel's configuration goes out (change 109).
    bool ChangeRecallMode(int IdCorvaneDDBB, int Channel, bool Flag) override;
    // symmetric_rtp of the channel's AoIP line; the AoIP interface goes out (110).
    bool ChangeSymRtp(int IdCorvaneDDBB, int Channel, bool Flag) override;
    // audio_direction SENDRECV or RECVONLY of the line; sent as change 133.
    bool ChangeRtpTx(int IdCorvaneDDBB, int Channel, bool Flag) override;

private:
    TCorvane* DeviceOf(int IdCorvaneDDBB) const;
    QPointer<TCorvaneBrisalVisualList> m_list;
};

} // namespace corvane
