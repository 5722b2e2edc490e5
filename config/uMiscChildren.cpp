#include "config/uMiscChildren.h"

#include "config/ufmGPIOConfig.h"
#include "device/uTCorvane.h"

#include <map>
#include <vector>

namespace corvane::misc {

namespace {

// One row per child dialog; a dialog not built yet has no Create.
const std::vector<TMiscChildRow>& Rows()
{
    static const std::vector<TMiscChildRow> rows = {
        {TMiscChild::Vumeters, {}},
        {TMiscChild::HeadPhones, {}},
        {TMiscChild::Gpio, Make<TfmGPIOConfig>()},
        {TMiscChild::GpioTalum, Make<TfmGPIOConfigTalum>()},
        {TMiscChild::GpioTalum3, Make<TfmGPIOConfigTalum3>()},
        {TMiscChild::AuxData, {}},
        {TMiscChild::Buzzer, {}},
        {TMiscChild::WebUser, {}},
        {TMiscChild::NolkPermissions, {}},
        {TMiscChild::MorvikPermissions, {}},
        {TMiscChild::Versions, {}},
        {TMiscChild::DateTime, {}},
        {TMiscChild::ConfigManagement, {}},
    };
    return rows;
}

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
