/*
 * Gives tests a way into the private parts of a TCorvane. The struct hands out references to the
 * members, and the free functions accept whatever form of device a test holds, reduce it to a
 * reference through DeviceOf and pass it on.
 */
#pragma once
// Tests reach a device object's link, database module, model and panel hooks,
// which no window may.
#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmDDBBCorvaneBrisal.h"

// Returns references, not copies, so a test can also replace the link or set a flag in the live
// device.
struct TCorvaneTestAccess {
    static std::unique_ptr<TdmNetWorkCorvaneBrisal>& Link(TCorvane& Device) { return Device.Link; }
    static std::unique_ptr<TdmDDBBCorvaneBrisal>& Database(TCorvane& Device) { return Device.Database; }
    static std::unique_ptr<TCorvaneInformation>& Information(TCorvane& Device) { return Device.Information; }
    static TCorvaneHooks& Hooks(TCorvane& Device) { return Device; }
    static bool& RemotePasswordOk(TCorvane& Device) { return Device.RemotePasswordOk; }
    static TCorvaneModel& ModelType(TCorvane& Device) { return Device.ModelType; }
    static bool& FullQueryOnConnect(TCorvane& Device) { return Device.FullQueryOnConnect; }
    static QString& LogFileName(TCorvane& Device) { return Device.LogFileName; }
    static QString& LastSystemXml(TCorvane& Device) { return Device.LastSystemXml; }
    static TCorvaneConnectionState& ConnectionState(TCorvane& Device) { return Device.ConnectionState; }
};

namespace corvane::test {
// Each takes the device as a pointer, a reference or an owning pointer.
template <typename D>
inline TCorvane& DeviceOf(D&& Device)
{
    // The get() check comes first and catches owning pointers; raw pointers come next, and what
    // remains is taken as the device itself. A null pointer is not checked for.
    if constexpr (requires { Device.get(); })
        return *Device.get();
    else if constexpr (std::is_pointer_v<std::remove_cvref_t<D>>)
        return *Device;
    else
        return Device;
}
template <typename D>
inline std::unique_ptr<TdmNetWorkCorvaneBrisal>& LinkOf(D&& Device)
{
    return TCorvaneTestAccess::Link(DeviceOf(Device));
}
// Dereferences the owner, so the device must already have its database; LinkOf returns the owner
// itself, which may be empty or be replaced.
template <typename D>
inline TdmDDBBCorvaneBrisal& DatabaseOf(D&& Device)
{
    return *TCorvaneTestAccess::Database(DeviceOf(Device));
}
template <typename D>
inline TCorvaneInformation& InfoOf(D&& Device)
{
    return *TCorvaneTestAccess::Information(DeviceOf(Device));
}
template <typename D>
inline TCorvaneHooks& HooksOf(D&& Device)
{
    return TCorvaneTestAccess::Hooks(DeviceOf(Device));
}
} // namespace corvane::test
