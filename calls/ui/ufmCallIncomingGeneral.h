#pragma once
// The one window that lists the incoming calls of all devices and rings.
// Created hidden with the equipment of an installation; the main window shows
// it whenever a call is added.
#include "calls/uCallIncomingList.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace corvane {
class TCorvaneFleet;
}
namespace Ui {
class TfmCallIncomingGeneral;
}

class TfmCallIncomingGeneral : public QWidget {
    Q_OBJECT
public:
    TfmCallIncomingGeneral(QWidget* Owner, const QString& InstallationName,
                           const corvane::TCallsTimerFactory& Timers = corvane::QtCallsTimers());
    ~TfmCallIncomingGeneral() override;

    // True when a call was added (or updated): the main window shows the window.
    bool UpdateIncomingCall(TCorvane* Device, int Channel, const QString& StateText);
    int CallCount() const { return Calls.CallCount(); }
    // The device's panel is being removed: its rows go; the tone stops with the last.
    void RemoveDevice(int IdCorvaneDDBB) { Calls.RemoveDevice(IdCorvaneDDBB); }
    // The window hears the line states of the fleet's devices; each added call
    // calls OnIncoming (the main window shows the window).
    void Subscribe(corvane::TCorvaneFleet* Fleet);
    std::function<void()> OnIncoming;

    std::function<void(int IdCorvaneDDBB, int Channel, int Answer)> OnAnswer;
    std::function<void(int Count)> OnPendingCalls;
    std::function<void(QWidget* Form)> OnHidden;

    TCallIncomingList Calls;
    std::unique_ptr<Ui::TfmCallIncomingGeneral> ui;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_centred = false;
    QPointer<corvane::TCorvaneFleet> m_fleet;
};
