/*
 * Shows progress through a number of devices and records a cancel request as a flag, which the
 * code doing the work has to read through Cancelled().
 */
#include "shell/ufmProgressControl.h"

#include "ui_ufmProgressControl.h"

#include "protocol/ui/uViewFit.h"

TfmProgressControl* fmProgressControl = nullptr;

TfmProgressControl::TfmProgressControl(const QString& InstallationName, int Count, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfmProgressControl>())
{
    ui->setupUi(this);
    ui->LInstallation->setText(InstallationName);
    // A range of 0 to 0 would turn the bar into a busy animation, so a count of 0 becomes 1.
    ui->ProgressBar->setRange(0, qMax(Count, 1));
    ui->ProgressBar->setValue(0);
    connect(ui->BCancel, &QPushButton::clicked, this, [this] {
        FCancelled = true;
        ui->BCancel->setEnabled(false);
    });
    // Esc cancels too: a dialog's own Esc would only hide it.
    corvane::CloseOnEscape(this, ui->BCancel);
}

TfmProgressControl::~TfmProgressControl() = default;

void TfmProgressControl::SetEquipment(const QString& Text)
{
    ui->LEquipment->setText(Text);
}

void TfmProgressControl::Step(int Count)
{
    // QProgressBar ignores values beyond its range: at 9 of 10, a step of 2 leaves it at 9.
    ui->ProgressBar->setValue(ui->ProgressBar->value() + Count);
}

int TfmProgressControl::Position() const
{
    return ui->ProgressBar->value();
}
