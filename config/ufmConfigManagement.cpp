/*
 * Asks before each of three configuration commands and sends the command from the callback of the
 * answer, so a refusal leaves the device untouched. The handlers themselves just open the question
 * and return. The constructor ties the buttons to them and decides from the device's settings
 * whether loading is offered.
 */
#include "config/ufmConfigManagement.h"

#include "ui_ufmConfigManagement.h"

#include "config/uPeripheryRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QPushButton>

using corvane::MessageService;

TfmConfigManagement::TfmConfigManagement(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmConfigManagement>())
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    // The device is tested first, so a dialog without one gets a disabled button instead of
    // reading Info() through a null pointer.
    ui->BLoad->setEnabled(Device && Device->Info().ListInfo.Settings.Info.CanRestore);
    connect(ui->B1, &QPushButton::clicked, this, &TfmConfigManagement::B1Click);
    connect(ui->BLoad, &QPushButton::clicked, this, &TfmConfigManagement::BLoadClick);
    connect(ui->B3, &QPushButton::clicked, this, &TfmConfigManagement::B3Click);
}

TfmConfigManagement::~TfmConfigManagement() = default;

void TfmConfigManagement::B1Click()
{
    Ask(corvane::ConfigSaveQuestion(), MessageService::TButtons::OkCancel, [this](bool Ok) {
        if (!Ok)
            return;
        Device()->SendConfigSave();
        close();
    }, MessageService::TIcon::Warning);
}

void TfmConfigManagement::BLoadClick()
{
    Ask(corvane::ConfigRestoreQuestion(), MessageService::TButtons::OkCancel, [this](bool Ok) {
        if (!Ok)
            return;
        // The command must go out before the next call cuts the link it travels over.
        Device()->SendConfigRestore();
        Device()->Disconnect();
    }, MessageService::TIcon::Warning);
}

void TfmConfigManagement::B3Click()
{
    Ask(corvane::ConfigResetQuestion(), MessageService::TButtons::OkCancel, [this](bool Ok) {
        if (!Ok)
            return;
        Device()->SendConfigReset();
        Device()->Disconnect();
    }, MessageService::TIcon::Warning);
}
