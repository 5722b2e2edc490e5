#pragma once
// The one place where an error stops at a boundary: a handler of an outside
// event (a received text, a timer, a user's hook) must not let an exception
// travel into the event loop, and one failing step must not skip the next.
#include <QtDebug>

#include <exception>

namespace corvane {

// Runs the work; an exception it throws is logged with where it happened and
// goes no further. True when the work ran to its end.
template <typename Work>
bool Guarded(const char* where, Work&& work) noexcept
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        qWarning("%s: %s", where, e.what());
    } catch (...) {
        qWarning("%s: unknown error", where);
    }
    return false;
}

} // namespace corvane
