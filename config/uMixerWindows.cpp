#include "config/uMixerWindows.h"

#include "device/uTCorvane.h"

#include <map>

namespace corvane::config {

namespace {

std::map<TCorvaneModel, TMixerFactory>& StandIns()
{
    static std::map<TCorvaneModel, TMixerFactory> standIns;
    return standIns;
}

} // namespace

TMixerFactory MixerFactory(TCorvaneModel Model)
{
    if (auto it = StandIns().find(Model); it != StandIns().end())
        return it->second;
    // No mixer window is built yet: the Nolk's and the Morvik's join here.
    switch (Model) {
    default: return {};
    }
}

bool MixerWindowBuilt(TCorvaneModel Model)
{
    return static_cast<bool>(MixerFactory(Model));
}

TMixerWindow* CreateMixerWindow(QWidget* Owner, TCorvane* Device)
{
    if (!Device)
        return nullptr;
    const TMixerFactory make = MixerFactory(Device->Model());
    return make ? make(Owner, Device) : nullptr;
}

TScopedMixerWindow::TScopedMixerWindow(TCorvaneModel Model, TMixerFactory Factory) : m_model(Model)
{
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
