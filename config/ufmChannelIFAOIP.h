#pragma once
// The media settings of one AoIP line of a device: the Ethernet module of the
// audio, the local media port, the receive buffer, symmetric RTP and FEC.
// "Apply" checks the fields, writes the line's configuration into the model,
// sends the whole AoIP interface (change 110) and sets the line's Sym.RTP
// cell of the equipment list grid. From here the SIP parameters and NAT
// traversal dialogs open (SIP lines) or the RTP replica list (plain RTP).
// It follows the device's reports of its lines and refreshes its children.
#include "config/uAoipRules.h"
#include "config/uDeviceDialog.h"

#include <QPointer>

#include <memory>

class TCorvane;

namespace Ui {
class TfmChannelIFAOIP;
}

class TfmChannelIFAOIP : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmChannelIFAOIP(QWidget* Owner, int Channel, TCorvane* Device);
    ~TfmChannelIFAOIP() override;

    // Model -> controls; refreshes the open children. Sends nothing.
    void LoadLine();
    void load() override { LoadLine(); }
    // Checks, writes and sends; false (and a message) when a field is refused.
    bool ApplyLine();
    void apply() override { ApplyLine(); }

    void BOkClick();
    void BSipParamsClick();
    void BNatValuesClick();
    void BMultiunicastClick();
    void EmsnL1Exit();
    void ImgSymetricRTPClick();
    void RAdaptiveClick();

    bool SymmetricRtp() const { return m_symmetricRtp; }

    QPointer<QDialog> FSipParams;
    QPointer<QDialog> FNatValues;
    QPointer<QDialog> FReplicas;

    std::unique_ptr<Ui::TfmChannelIFAOIP> ui;

protected:
    void Closing() override;

private:
    void ShowSymmetricRtp();
    void ChildClosed();

    TAoipMode m_mode = aoipModeUnknown;
    corvane::aoip::TMediaLayout m_layout;
    bool m_symmetricRtp = false;
};
