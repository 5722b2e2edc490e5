#pragma once
// The editor of one RTP replica: IP address, destination port and FEC flag.
//
// With a device it edits a slot of an AoIP line's replica list: "Edit" writes
// the slot and sends the AoIP interface (change 110). Without a device it is a
// value editor (a contact's replicas): "Add" / "Edit" accepts the dialog,
// "Cancel" rejects it, and the caller reads the values from accepted(); the
// device and its lines are not touched. EditValues opens it that way:
//
//     TfmReplicasAdd::EditValues(this, &replicaOrNull, [this](const QString& Ip, int Port, bool Fec) { ... });
//
// The window frees itself on close: read its values only from accepted() (or
// the callback), never after it has closed.
#include "config/uDeviceDialog.h"

#include <functional>
#include <memory>

class TCorvane;
class TReplica;

namespace Ui {
class TfmReplicasAdd;
}

class TfmReplicasAdd : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    using TAccepted = std::function<void(const QString& Ip, int Port, bool Fec)>;

    // A value editor; Initial (may be none) gives the starting values.
    explicit TfmReplicasAdd(QWidget* Owner, const TReplica* Initial = nullptr);
    // The editor of slot Slot of the AoIP line of Channel (0 or 1) of Device.
    TfmReplicasAdd(QWidget* Owner, TCorvane* Device, int Channel, int Slot);
    ~TfmReplicasAdd() override;

    // A value editor, window-modal over Owner without a loop of its own;
    // Accepted runs once with the values when the user confirms.
    static TfmReplicasAdd* EditValues(QWidget* Owner, const TReplica* Initial, TAccepted Accepted);

    QString IpText() const;
    int PortValue() const;
    bool FecEnabled() const { return m_fec; }
    bool Editing() const { return m_editing; }

    // "Add" / "Edit", "Cancel" and the FEC picture.
    void BAddClick();
    void B3Click();
    void ImgFecEnabledClick();

    std::unique_ptr<Ui::TfmReplicasAdd> ui;

private:
    void Build(const TReplica* Initial);
    void ShowFec();

    int m_slot = -1;
    bool m_editing = false;
    bool m_fec = true;
};
