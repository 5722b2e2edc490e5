#pragma once
// The offset (reference) gain of one Nolk microphone input, 0 to +65 dB in
// 25 steps. Each move of the slider is sent at once (change 112); loading
// from the model sends nothing.
#include "config/uDeviceDialog.h"

#include <memory>

class TAnaAudInItem;

namespace Ui {
class TfmMixerInGain;
}

class TfmMixerInGain : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    // Item: the input's model item name; Caption: the strip's name.
    TfmMixerInGain(QWidget* Owner, TCorvane* Device, const QString& Item, const QString& Caption);
    ~TfmMixerInGain() override;

    // Shows the item's offset.
    void load() override;
    QString ItemName() const { return FItem; }

    std::unique_ptr<Ui::TfmMixerInGain> ui;

private:
    TAnaAudInItem* Item() const;
    void slrLeftChange(int Position);

    QString FItem;
};
