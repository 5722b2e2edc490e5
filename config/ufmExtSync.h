#pragma once
// The AES sync of a device's digital audio output. TfmExtSync (two-channel
// Brisal) sets the source of the sync output and the sync mode, and sends
// change 123 then 124; TfmExtSyncOstrand (the other models with a sync
// button) sets the mode alone and sends change 124. "Apply" stays disabled
// until the user changes a list.
#include "config/uDeviceDialog.h"

#include <memory>

class QComboBox;
class QPushButton;
class TCorvane;

namespace Ui {
class TfmExtSync;
class TfmExtSyncOstrand;
} // namespace Ui

namespace corvane {

// The list index of a sync source (0 loop, 1 channel 1, 2 channel 2) or of a
// sync mode (0 master, 1 slave), and back; -1 for a value outside the lists.
int SyncSourceIndex(int Source);
int SyncModeIndex(bool Slave);

// What both sync dialogs share: the mode list, loading it, the Apply rule.
class TSyncDialogBase : public TDeviceDialog {
    Q_OBJECT
public:
    // Selects the model's sync mode; loading never enables "Apply".
    void LoadMode();
    void load() override { Reload(); }

protected:
    TSyncDialogBase(QWidget* Owner, TCorvane* Device);
    // Binds the shared controls once the form is set up; FollowDevice: the
    // dialog reloads when the device reports its sync.
    void Bind(QComboBox* Mode, QPushButton* Ok, QPushButton* Cancel, bool FollowDevice = true);
    void SelectQuietly(QComboBox* Combo, int Index);
    void WatchUserChange(QComboBox* Combo);
    // Writes and sends the mode; false when nothing is selected.
    bool ApplyMode();
    virtual void Reload() { LoadMode(); }
    virtual void BOkClick() = 0;

    QComboBox* m_mode = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_loading = false;
};

} // namespace corvane

class TfmExtSync : public corvane::TSyncDialogBase {
    Q_OBJECT
public:
    TfmExtSync(QWidget* Owner, TCorvane* Device);
    ~TfmExtSync() override;

    // Selects the model's sync output source.
    void LoadSource();

    std::unique_ptr<Ui::TfmExtSync> ui;

private:
    void Reload() override;
    void BOkClick() override;
};

class TfmExtSyncOstrand : public corvane::TSyncDialogBase {
    Q_OBJECT
public:
    // FollowDevice false: it keeps what it loaded when the device reports its
    // sync (as opened from the Ostrand window).
    TfmExtSyncOstrand(QWidget* Owner, TCorvane* Device, bool FollowDevice = true);
    ~TfmExtSyncOstrand() override;

    std::unique_ptr<Ui::TfmExtSyncOstrand> ui;

private:
    void BOkClick() override;
};
