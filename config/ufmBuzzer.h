#pragma once
// Whether the device's buzzer sounds on an incoming call (change 118, on
// "Apply"), and a TEST button that makes it sound while held: one update on
// press (test yes), one on release (test no), each with the ring setting the
// model holds, not an unapplied tick.
#include "config/uDeviceDialog.h"

#include <QPointer>

#include <memory>

class TfmBuzzerMustBeRinging;

namespace Ui {
class TfmBuzzer;
}

class TfmBuzzer : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmBuzzer(QWidget* Owner, TCorvane* Device);
    ~TfmBuzzer() override;

    void load() override { LoadValues(); }
    void apply() override;
    void LoadValues();
    TfmBuzzerMustBeRinging* Note() const;

    std::unique_ptr<Ui::TfmBuzzer> ui;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowTick();
    void ImgTICK1Click();
    void BTestMouseDown();
    void BTestMouseUp();
    void SendTest(bool On);
    void Closing() override;

    bool m_ring = false;
    bool m_testing = false;
    QPointer<TfmBuzzerMustBeRinging> m_note;
};
