#pragma once
// The one switch the panel list holds over every link, without reaching one.
#include <functional>

namespace corvane {

// Whether received data may be handled at all (the panel list's Active flag,
// false during shut-down). Without a gate every link receives.
void SetLinkReceiveGate(std::function<bool()> isActive);

} // namespace corvane
