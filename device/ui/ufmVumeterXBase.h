#pragma once
// What both vu-meter windows share: the title panel with the device's name and
// address, the first channel's group of four meters, placement at the mouse,
// and closing (controller freed first; the opener hears the close through
// OpenOnce).
#include "device/uVumeterDevice.h"

#include <QWidget>

class QFrame;
class QLabel;

class TfmVumeterXBase : public QWidget {
    Q_OBJECT
public:
    corvane::VumeterDevice Device;

    QLabel* Image1 = nullptr;
    QFrame* Panel9 = nullptr;
    QLabel* LCorvane = nullptr;
    QLabel* LIP = nullptr;
    QFrame* PanelCH1 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;

protected:
    // ShowPrgCrd names the first channel "PRG"; Ch1LabelName is its label's object name.
    TfmVumeterXBase(QWidget* Owner, int ClientWidth, bool ShowPrgCrd, const QString& Ch1LabelName,
                    corvane::VumeterDevice Device);
    // A window with a look of its own: the tool window of ClientSize at the
    // mouse position read now; the subclass builds its controls (the ones it
    // has not stay null).
    TfmVumeterXBase(QWidget* Owner, const QSize& ClientSize, corvane::VumeterDevice Device);

    // Stops the meters (and the device's sending); called on close, and by
    // each window's destructor for a window that goes without closing.
    virtual void FreeControl() = 0;
    // Widens the window, meters centred, until the description and the address
    // show whole (up to a bound); run once every control is placed.
    void FitTitle();
    void closeEvent(QCloseEvent* event) override;

    QLabel* Ch1Label = nullptr;
    static constexpr int kGroupTop = 56;
};
