#pragma once
// The NAT traversal of one AoIP line: the mode, the public addresses and
// ports of the manual mode, and the STUN server of the AoIP interface (shared
// by both lines) for the automatic modes. "Apply" checks every field of the
// chosen mode first; a refused field shows its message and nothing is written
// or sent. Otherwise the values go into the model and the AoIP interface is
// sent (change 110).
#include "config/uDeviceDialog.h"

#include <memory>

class TCorvane;

namespace Ui {
class TfmChannelIFAOIPSIPNatTranversal;
}

class TfmChannelIFAOIPSIPNatTranversal : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmChannelIFAOIPSIPNatTranversal(QWidget* Owner, int Channel, TCorvane* Device);
    ~TfmChannelIFAOIPSIPNatTranversal() override;

    // Header, mode, layout and values from the model.
    void RefreshLine();
    void load() override { RefreshLine(); }
    // Checks, writes and sends; false when nothing was sent.
    bool ApplyNat();
    void apply() override { ApplyNat(); }

    void BOkClick();
    void CNatModeChange();

    std::unique_ptr<Ui::TfmChannelIFAOIPSIPNatTranversal> ui;

private:
    void LayOut(int Mode);
};
