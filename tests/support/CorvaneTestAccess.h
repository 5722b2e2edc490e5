#pragma once
// Tests reach a device object's link, which no window may.
#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"

struct TCorvaneTestAccess {
    static std::unique_ptr<TdmNetWorkCorvaneBrisal>& Link(TCorvane& Device) { return Device.Link; }
};

namespace corvane::test {
inline std::unique_ptr<TdmNetWorkCorvaneBrisal>& LinkOf(TCorvane* Device) { return TCorvaneTestAccess::Link(*Device); }
inline std::unique_ptr<TdmNetWorkCorvaneBrisal>& LinkOf(TCorvane& Device) { return TCorvaneTestAccess::Link(Device); }
template <typename Owner>
inline auto& LinkOf(const Owner& Pointer) requires requires { Pointer.get(); }
{
    return TCorvaneTestAccess::Link(*Pointer.get());
}
} // namespace corvane::test
