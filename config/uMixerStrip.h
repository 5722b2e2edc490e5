#pragma once
// One strip of a mixer window, the design both mixers share: a name, up to
// three switches, the phantom, filter and gain buttons, a vertical level
// slider with its scale, the bass and treble sliders, the value label and a
// balance that only shows the device's value. What a strip shows, and the
// names its controls carry, are data (TStripLook).
#include <QFrame>
#include <QString>
#include <QStringList>

#include <memory>

class QSlider;

namespace Ui {
class TMixerStrip;
}

namespace corvane::mixer {

struct TStripLook {
    QString Frame;         // the strip's own name ("paMic1")
    QString Caption;       // its name label
    QStringList Switches;  // names of the switches, top down (at most three)
    QStringList SwitchTexts; // their texts (none for picture switches)
    QString Phantom, Lpf, Gain; // names; empty leaves the button out
    bool LpfShown = false;
    QString Level;         // the level slider
    int LevelMax = 31;
    QStringList Scale;     // top down, at most five
    QString Bass, Treble;  // empty: no equaliser
    QString Value;         // the value label
    QString Balance, BalanceSlider; // empty: no balance
};

class TMixerStrip : public QFrame {
    Q_OBJECT
public:
    TMixerStrip(QWidget* Parent, const TStripLook& Look);
    ~TMixerStrip() override;

    // Sets a slider without its change reaching the strip's owner.
    static void Show(QSlider* Slider, int Position);

    std::unique_ptr<Ui::TMixerStrip> ui;
};

} // namespace corvane::mixer
