#pragma once
// One ISDN module of a device: its physical interface, protocol and TEI mode,
// and per line the MSN, SPID, recall flag and recall time. Apply writes the
// module and sends it (change 110, interface kind 1). The dialog keeps the
// module's name, never a pointer into the device's lists.
#include "config/uDeviceDialog.h"

#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TCorvane;
class TInterfaceTypeEquipment;

namespace Ui {
class TfmChannelIFISDN;
}

class TfmChannelIFISDN : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    // The module of the channel's configured interface line.
    TfmChannelIFISDN(QWidget* Owner, int ChannelIndex, TCorvane* Device);
    // The module of a backup call type: module 1 for 6 to 8, module 2 for 9 to 11.
    static TfmChannelIFISDN* CreateForBackup(QWidget* Owner, const TInterfaceTypeEquipment& Entry, int ChannelIndex,
                                             TCorvane* Device);
    ~TfmChannelIFISDN() override;

    // "dev_isdn_1", "dev_isdn_2", or "" when the channel names no module.
    const QString& ModuleName() const { return m_module; }

    // The controls from the model; typed values are replaced.
    void LoadInterface();
    void load() override { LoadInterface(); }
    // Checks the recall times, then writes the module and sends it.
    void apply() override;

    std::unique_ptr<Ui::TfmChannelIFISDN> ui;

private:
    TfmChannelIFISDN(QWidget* Owner, int ChannelIndex, TCorvane* Device, const QString& Module);
    void ShowSpid(bool National);
    void ShowRecall(int Line);
    void BOkClick();
    // False (and the message shown) when a recall time is not a whole number.
    bool ApplyChecked();
    void RNATIONALClick();

    QString m_module;
    bool m_recall[2] = {false, false};
};
