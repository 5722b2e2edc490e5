/*
 * Clears the information blocks a device has reported and keeps its list of sockets, whose entries
 * are created here and owned by the list.
 */
#include "protocol/uCorvaneBrisalClassesInfo.h"

void TInfoVersionInfo::Reset()
{
    Cpu.clear();
    Dsp.clear();
    Fpga.clear();
    Hw.clear();
    Slot1.clear();
    Slot2.clear();
}

void TInfoVendorInfoX::Reset()
{
    Name.clear();
    Location.clear();
    Telephone.clear();
    Fax.clear();
    Website.clear();
}

void TListInfo::Reset()
{
    Settings.Reset();
    Version.Reset();
    Vendor.Reset();
    Product.Reset();
    Equipment.Reset();
}

TSocketInfo* TSocketInfoList::AddSocket(const QString& value, const QString& localAddress,
                                        const QString& remoteAddress)
{
    FItems.push_back(std::make_unique<TSocketInfo>(TSocketInfo{value, localAddress, remoteAddress}));
    // The pointer stays valid through later additions, because each entry is allocated separately,
    // but not after Clear.
    return FItems.back().get();
}

TSocketInfo TSocketInfoList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return TSocketInfo();
    return *FItems[static_cast<size_t>(index)];
}
