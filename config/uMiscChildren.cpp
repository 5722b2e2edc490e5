#include "config/uMiscChildren.h"

#include "config/ufmAncillaryDataConfig.h"
#include "config/ufmBuzzer.h"
#include "config/ufmConfigManagement.h"
#include "config/ufmGPIOConfig.h"
#include "config/ufmHeadPhonesConfig.h"
#include "config/ufmMorvikPermissions.h"
#include "config/ufmNolkPermissions.h"
#include "config/ufmSyncronizeDateTime.h"
#include "config/ufmVersionsInfo.h"
#include "config/ufmVumetersConfig.h"
#include "config/ufmWebUser.h"
#include "device/uTCorvane.h"

#include <map>
#include <vector>

namespace corvane::misc {

namespace {

// One row per child dialog; a dialog not built yet has no Create.
const std::vector<TMiscChildRow>& Rows()
{
    // Built on first use and searched by the Child value, so row order has no effect.
    static const std::vector<TMiscChildRow> rows = {
        {TMiscChild::Vumeters, Make<TfmVumetersConfig>()},
        {TMiscChild::HeadPhones, Make<TfmHeadPhonesConfig>()},
        {TMiscChild::Gpio, Make<TfmGPIOConfig>()},
        {TMiscChild::GpioTalum, Make<TfmGPIOConfigTalum>()},
        {TMiscChild::GpioTalum3, Make<TfmGPIOConfigTalum3>()},
        {TMiscChild::AuxData, Make<TfmAncillaryDataConfig>()},
        {TMiscChild::Buzzer, Make<TfmBuzzer>()},
        {TMiscChild::WebUser, Make<TfmWebUser>()},
        {TMiscChild::NolkPermissions, Make<TfmNolkPermissions>()},
        {TMiscChild::MorvikPermissions, Make<TfmMorvikPermissions>()},
        {TMiscChild::Versions,
         [](QWidget* Hub, TCorvane* Device, const TMiscChildOptions& How) -> TDeviceDialog* {
             // Written out because Make ignores the options, and this dialog must honour HideFpga
             // before the hub gets it.
             auto* versions = new TfmVersionsInfo(Hub, Device);
             if (How.HideFpga)
                 versions->HideFpga();
             return versions;
         }},
        {TMiscChild::DateTime, Make<TfmSyncronizeDateTime>(), ClockTo<TfmSyncronizeDateTime>()},
        {TMiscChild::ConfigManagement, Make<TfmConfigManagement>()},
    };
    return rows;
}

// One map shared by the whole program and changed without locking.
std::map<TMiscChild, TMiscChildRow>& StandIns()
{
    static std::map<TMiscChild, TMiscChildRow> standIns;
    return standIns;
}

} // namespace

TMiscChildRow ChildRow(TMiscChild Child)
{
    if (auto it = StandIns().find(Child); it != StandIns().end())
        return it->second;
    for (const TMiscChildRow& row : Rows()) {
        if (row.Child == Child)
            return row;
    }
    // No row found: the empty Create marks the child as not built.
    return {Child, {}};
}

TScopedMiscChild::TScopedMiscChild(TMiscChildRow Row)
    : m_child(Row.Child)
{
    StandIns()[m_child] = std::move(Row);
}

TScopedMiscChild::~TScopedMiscChild()
{
    StandIns().erase(m_child);
}

} // namespace corvane::misc
