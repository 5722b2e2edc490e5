#pragma once
// The one place the openers of a device's analogue mixer (the Nolk panel's
// "Mix", the Nolk General window's "Config Mix") find it. A model's mixer
// joins MixerFactory (uMixerWindows.cpp) with MixerOf<its window class>();
// while it has not, its openers keep their mixer buttons disabled.
#include "config/uDeviceDialog.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QObject>

#include <functional>
#include <utility>

class QWidget;
class TCorvane;

namespace corvane::config {

// A bus choice in the mixer: Kind 1 an input's, 2 an output's.
using TMixChanged = std::function<void(int Kind)>;

// Makes a device's mixer, owned by Owner. MixChanged (may be empty) hears the
// mixer's bus choices for as long as Context exists.
using TMixerFactory =
    std::function<corvane::TDeviceDialog*(QWidget* Owner, TCorvane* Device, QObject* Context, TMixChanged MixChanged)>;

// The factory of a mixer window class made with (Owner, Device) that has the
// signal mixChanged(int Kind).
template <typename TMixer>
TMixerFactory MixerOf()
{
    return [](QWidget* Owner, TCorvane* Device, QObject* Context, TMixChanged MixChanged) -> corvane::TDeviceDialog* {
        auto* mixer = new TMixer(Owner, Device);
        if (Context && MixChanged)
            QObject::connect(mixer, &TMixer::mixChanged, Context, std::move(MixChanged));
        return mixer;
    };
}

// The model's mixer; empty while it has not joined here.
TMixerFactory MixerFactory(TCorvaneModel Model);
bool MixerWindowBuilt(TCorvaneModel Model);
// A new mixer of the device's model owned by Owner; none while there is none.
corvane::TDeviceDialog* CreateMixerWindow(QWidget* Owner, TCorvane* Device, QObject* Context = nullptr,
                                          TMixChanged MixChanged = {});

// Tests put a mixer in a model's place while this lives.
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
