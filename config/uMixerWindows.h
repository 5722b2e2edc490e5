#pragma once
// The analogue mixer window of a device, as its openers (the panel and the
// General window) know it. The mixer itself comes with its own unit and joins
// MixerFactory (uMixerWindows.cpp); until a model's mixer is there, its
// openers keep their mixer buttons disabled (MixerWindowBuilt).
#include "config/uDeviceDialog.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <functional>

class QWidget;
class TCorvane;

namespace corvane::config {

class TMixerWindow : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    using TDeviceDialog::TDeviceDialog;

signals:
    // The user routed a strip to another bus: Kind 1 an input, 2 an output.
    void mixChanged(int Kind);
};

// Makes the mixer of a device, owned by Owner.
using TMixerFactory = std::function<TMixerWindow*(QWidget* Owner, TCorvane* Device)>;

// The model's mixer; empty while it is not built. The one place the openers ask.
TMixerFactory MixerFactory(TCorvaneModel Model);
bool MixerWindowBuilt(TCorvaneModel Model);
// A new mixer owned by Owner; none for a model whose mixer is not built.
TMixerWindow* CreateMixerWindow(QWidget* Owner, TCorvane* Device);

// Tests put a stand-in mixer in a model's place while this lives.
class TScopedMixerWindow {
public:
    TScopedMixerWindow(TCorvaneModel Model, TMixerFactory Factory);
    ~TScopedMixerWindow();
    TScopedMixerWindow(const TScopedMixerWindow&) = delete;
    TScopedMixerWindow& operator=(const TScopedMixerWindow&) = delete;

private:
    TCorvaneModel m_model;
    TMixerFactory m_before;
};

} // namespace corvane::config
