#pragma once
// Raising one of the device object's events.
#include "device/uTCorvane.h"
#include "protocol/uGuarded.h"

#include <functional>

namespace corvane {

// Calls the handler when one is assigned. The call runs on a copy, so a
// handler that clears or replaces its own event (ClearEvents, Free) does not
// destroy the function it is running in.
template <typename Event, typename... Args>
void Fire(const Event& event, Args&&... args)
{
    if (!event)
        return;
    Event handler = event;
    handler(std::forward<Args>(args)...);
}

} // namespace corvane

template <typename Handler, typename... Params, typename... Args>
void TCorvane::Raise(const Handler& handler, void (TCorvane::*signal)(Params...), const Args&... args)
{
    if (m_freePending)
        return;
    corvane::Guarded("device event handler", [&] { corvane::Fire(handler, args...); });
    // The handler may have freed the object: it goes quiet from then on.
    if (m_freePending)
        return;
    corvane::Guarded("device event subscriber", [&] { (this->*signal)(args...); });
}
