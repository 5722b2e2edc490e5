#pragma once
// The progress window while the devices of an installation connect; Cancel
// stops the connecting after the current device.
#include <QDialog>

#include <memory>

namespace Ui {
class TfmProgressControl;
}

class TfmProgressControl : public QDialog {
    Q_OBJECT
public:
    TfmProgressControl(const QString& InstallationName, int Count, QWidget* parent = nullptr);
    ~TfmProgressControl() override;

    bool Cancelled() const { return FCancelled; }
    void SetEquipment(const QString& Text);
    // Moves the bar by Count devices.
    void Step(int Count = 1);
    int Position() const;

private:
    std::unique_ptr<Ui::TfmProgressControl> ui;
    bool FCancelled = false;
};

// The progress window while the devices connect; empty otherwise.
extern TfmProgressControl* fmProgressControl;
