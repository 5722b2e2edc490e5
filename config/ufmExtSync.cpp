/*
 * Lets the user choose a device's sync mode and, in one of the two forms, the source of its sync
 * output. Values from the model are put into the lists under the m_loading flag, so the change
 * handler can tell them from the user's choices and enables Ok only for the latter. Ok writes the
 * selected indexes into the editable model and sends them. The lists must be filled and cleared
 * before they are watched, and Bind must run before a user change, since the handler uses m_ok.
 */
#include "config/ufmExtSync.h"

#include "ui_ufmExtSync.h"
#include "ui_ufmExtSyncOstrand.h"

#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QComboBox>
#include <QPushButton>

namespace corvane {

// The source value serves directly as the list index, and TfmExtSync::BOkClick casts the index
// straight back, so the captions must stay in enum order. Channel 2 gives 2; a value of 3 gives
// -1.
int SyncSourceIndex(int Source)
{
    return Source >= syncSourceLoop && Source <= syncSourceCh2 ? Source : -1;
}

int SyncModeIndex(bool Slave)
{
    return Slave ? 1 : 0;
}

TSyncDialogBase::TSyncDialogBase(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
{
}

void TSyncDialogBase::Bind(QComboBox* Mode, QPushButton* Ok, QPushButton* Cancel, bool FollowDevice)
{
    m_mode = Mode;
    m_ok = Ok;
    m_mode->addItems({QStringLiteral("MASTER"), QStringLiteral("SLAVE")});
    // Adding items to an empty combo box selects the first one, so the selection is cleared to
    // avoid showing a mode the device never gave. This comes before WatchUserChange, so it does
    // not enable Ok.
    m_mode->setCurrentIndex(-1);
    WatchUserChange(m_mode);
    connect(Ok, &QPushButton::clicked, this, [this] { BOkClick(); });
    connect(Cancel, &QPushButton::clicked, this, &QWidget::close);
    if (FollowDevice)
        ReloadOn(&TCorvane::syncChanged);
}

void TSyncDialogBase::WatchUserChange(QComboBox* Combo)
{
    // currentIndexChanged also fires for changes made by code, hence the test of m_loading.
    connect(Combo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            m_ok->setEnabled(true);
    });
}

void TSyncDialogBase::SelectQuietly(QComboBox* Combo, int Index)
{
    if (Index < 0)
        return; // a value outside the list changes nothing
    // The signal is emitted inside setCurrentIndex, so raising the flag around that one call is
    // enough.
    m_loading = true;
    Combo->setCurrentIndex(Index);
    m_loading = false;
}

void TSyncDialogBase::LoadMode()
{
    if (Device())
        SelectQuietly(m_mode, SyncModeIndex(Device()->Info().DeviceLists.DigAudOutputs.Item.Conf.SyncMode));
}

// Returns true even when the device is gone, so that the dialog still closes; only an empty
// selection keeps it open.
bool TSyncDialogBase::ApplyMode()
{
    if (m_mode->currentIndex() < 0)
        return false;
    if (Device()) {
        TDigAudOutputItem& item = Device()->EditInfo().DeviceLists.DigAudOutputs.Item;
        item.Conf.SyncMode = m_mode->currentIndex() == 1;
        Device()->SendSyncModeUpdate(item);
    }
    return true;
}

} // namespace corvane

// ---------------------------------------------------------------- Brisal

TfmExtSync::TfmExtSync(QWidget* Owner, TCorvane* Device)
    : corvane::TSyncDialogBase(Owner, Device)
    , ui(std::make_unique<Ui::TfmExtSync>())
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    ui->CCSynOut->addItems({QStringLiteral("Loop from external sync IN"), QStringLiteral("Channel 1 extracted sync"),
                            QStringLiteral("Channel 2 extracted sync")});
    ui->CCSynOut->setCurrentIndex(-1);
    // Bind has not set m_ok yet, but the handler reads it only when the selection changes, and the
    // loads below are quiet.
    WatchUserChange(ui->CCSynOut);
    Bind(ui->CC2Sync, ui->BOk, ui->BCancel);
    LoadSource();
    LoadMode();
}

TfmExtSync::~TfmExtSync() = default;

void TfmExtSync::LoadSource()
{
    if (Device())
        SelectQuietly(ui->CCSynOut,
                      corvane::SyncSourceIndex(Device()->Info().DeviceLists.SyncOutputs.Item.Conf.Source));
}

void TfmExtSync::Reload()
{
    LoadSource();
    LoadMode();
}

void TfmExtSync::BOkClick()
{
    // Both lists are tested before anything is sent, so a missing mode cannot leave the source
    // sent on its own. That is also why the result of ApplyMode can be ignored below.
    if (ui->CCSynOut->currentIndex() < 0 || ui->CC2Sync->currentIndex() < 0)
        return;
    if (Device()) {
        // The source goes out on every Apply, changed or not, and before the mode.
        TSyncOutputItem& output = Device()->EditInfo().DeviceLists.SyncOutputs.Item;
        output.Conf.Source = static_cast<TSyncSource>(ui->CCSynOut->currentIndex());
        Device()->SendSyncOutputUpdate(output);
    }
    ApplyMode();
    close();
}

// ---------------------------------------------------------------- the other models

TfmExtSyncOstrand::TfmExtSyncOstrand(QWidget* Owner, TCorvane* Device, bool FollowDevice)
    : corvane::TSyncDialogBase(Owner, Device)
    , ui(std::make_unique<Ui::TfmExtSyncOstrand>())
{
    ui->setupUi(this);
    // Done before the first show, because changing a window flag hides a visible window.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    ui->LCorvane->setText(DeviceDescription());
    Bind(ui->CC2Sync, ui->BOk, ui->BCancel, FollowDevice);
    LoadMode();
}

TfmExtSyncOstrand::~TfmExtSyncOstrand() = default;

void TfmExtSyncOstrand::BOkClick()
{
    if (ApplyMode())
        close();
}
