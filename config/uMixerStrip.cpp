/*
 * Builds one mixer strip from a description. The constructor sets up the generated form, then
 * hands each control the object name, text and range found in the description, hiding parts whose
 * name is empty. The controls stay reachable through the public ui member, so the owning window
 * can find and connect them, and Show moves a slider from code without emitting signals.
 */
#include "config/uMixerStrip.h"

#include "ui_uMixerStrip.h"

#include <QSignalBlocker>

#include <algorithm>

namespace corvane::mixer {

namespace {

// An empty name is the signal to hide the widget, which then keeps the object name from the form.
void Name(QWidget* Widget, const QString& Name)
{
    if (Name.isEmpty())
        Widget->hide();
    else
        Widget->setObjectName(Name);
}

} // namespace

TMixerStrip::TMixerStrip(QWidget* Parent, const TStripLook& Look)
    : QFrame(Parent), ui(std::make_unique<Ui::TMixerStrip>())
{
    ui->setupUi(this);
    setObjectName(Look.Frame);
    ui->lbName->setText(Look.Caption);
    QToolButton* switches[] = {ui->B1, ui->B2, ui->B3};
    for (int i = 0; i < 3; ++i) {
        // value(i) yields an empty string past the list's end, so a strip with two names hides its
        // third switch.
        Name(switches[i], Look.Switches.value(i));
        switches[i]->setText(Look.SwitchTexts.value(i));
        switches[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    Name(ui->BPh, Look.Phantom);
    Name(ui->BGain, Look.Gain);
    Name(ui->BLpf, Look.Lpf);
    ui->BLpf->setVisible(Look.LpfShown);
    ui->slrLevel->setObjectName(Look.Level);
    ui->slrLevel->setRange(0, Look.LevelMax);
    // The last mark stands at the slider's bottom whatever the number of
    // marks: it names the lowest position.
    QLabel* scale[] = {ui->lbScale0, ui->lbScale1, ui->lbScale2, ui->lbScale3, ui->lbScale4};
    const int marks = std::min<int>(Look.Scale.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // With three marks, labels 0 and 1 take marks 0 and 1, labels 2 and 3 get -1 and hide, and
        // label 4 takes mark 2. With no marks all five get -1.
        const int mark = i == 4 ? marks - 1 : (i < marks - 1 ? i : -1);
        scale[i]->setText(mark >= 0 ? Look.Scale.value(mark) : QString());
        scale[i]->setVisible(mark >= 0);
    }
    if (Look.Bass.isEmpty()) {
        ui->plnEq->hide();
    } else {
        ui->slrBass->setObjectName(Look.Bass);
        ui->slrTreble->setObjectName(Look.Treble);
    }
    ui->lbValue->setObjectName(Look.Value);
    if (Look.Balance.isEmpty()) {
        ui->plnTxRx->hide();
    } else {
        ui->plnTxRx->setObjectName(Look.Balance);
        ui->slrTxRx->setObjectName(Look.BalanceSlider);
        // It shows the device's balance; nothing here changes it.
        ui->slrTxRx->setAttribute(Qt::WA_TransparentForMouseEvents);
        ui->slrTxRx->setFocusPolicy(Qt::NoFocus);
    }
}

TMixerStrip::~TMixerStrip() = default;

void TMixerStrip::Show(QSlider* Slider, int Position)
{
    const QSignalBlocker block(Slider);
    Slider->setValue(Position);
}

} // namespace corvane::mixer
