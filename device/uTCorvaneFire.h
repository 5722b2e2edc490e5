#pragma once
// Raising one of the device object's events.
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
