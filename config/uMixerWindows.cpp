/*
 * Chooses and runs the function that makes a mixer window for a device model. Each lookup tries a
 * shared map of replacements first and the built-in switch second, so a replacement registered by
 * TScopedMixerWindow affects both the availability test and the creation until its destructor
 * restores the earlier state.
 */
#include "config/uMixerWindows.h"

#include "device/uTCorvane.h"
#include "config/ufmMixerMorvik.h"
#include "config/ufmMixerNolk.h"

#include <map>

namespace corvane::config {

namespace {

std::map<TCorvaneModel, TMixerFactory>& StandIns()
{
    // Built on first use, so it exists however early a caller asks.
    static std::map<TCorvaneModel, TMixerFactory> standIns;
    return standIns;
}

} // namespace

TMixerFactory MixerFactory(TCorvaneModel Model)
{
    if (auto it = StandIns().find(Model); it != StandIns().end())
        return it->second;
    // A model's mixer openers stay disabled until its mixer joins here.
    switch (Model) {
    case modelNolk: return MixerOf<TfmMixerNolk>();
    case modelMorvik: return MixerOf<TfmMixerMorvik>();
    default: return {};
    }
}

bool MixerWindowBuilt(TCorvaneModel Model)
{
    return static_cast<bool>(MixerFactory(Model));
}

corvane::TDeviceDialog* CreateMixerWindow(QWidget* Owner, TCorvane* Device, QObject* Context, TMixChanged MixChanged)
{
    if (!Device)
        return nullptr;
    const TMixerFactory make = MixerFactory(Device->Model());
    return make ? make(Owner, Device, Context, std::move(MixChanged)) : nullptr;
}

TScopedMixerWindow::TScopedMixerWindow(TCorvaneModel Model, TMixerFactory Factory) : m_model(Model)
{
    // Remembers a replacement already in place, so nested scopes on one model unwind correctly
    // when destroyed in reverse order.
    if (auto it = StandIns().find(Model); it != StandIns().end())
        m_before = it->second;
    StandIns()[Model] = std::move(Factory);
}

TScopedMixerWindow::~TScopedMixerWindow()
{
    if (m_before)
        StandIns()[m_model] = std::move(m_before);
    else
        StandIns().erase(m_model);
}

} // namespace corvane::config
