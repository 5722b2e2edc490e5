/*
 * Picks the bus picture for each analogue strip by looking its item up by name in the device's
 * lists. ApplyMic4LineRule has to run before NolkBusIcons, which only reads the Enabled flags it
 * finds; otherwise microphone 4 and the line input could both show a bus.
 */
#include "config/uMixerBuses.h"

#include "protocol/uCorvaneBrisalClassesRoot.h"

namespace corvane::config {

namespace {

// Values outside the three buses fold into the unused icon: 2 stays 2, while 5 and -1 both give 3.
int BusIcon(int Bus)
{
    return Bus >= 0 && Bus < kBusIconUnused ? Bus : kBusIconUnused;
}

// Enabled: the input counts only while enabled (the two sharing an input).
int InputIcon(const TDeviceLists& Lists, const char* Name, bool WhileEnabled)
{
    const TAnaAudInItem* item = Lists.AnaAudInputs.ItemByName(QLatin1String(Name));
    if (!item || (WhileEnabled && !item->Config.Enabled))
        return kBusIconUnused;
    return BusIcon(item->Config.Bus);
}

int OutputIcon(const TDeviceLists& Lists, const char* Name)
{
    const TAnaAudOutItem* item = Lists.AnaAudOutputs.ItemByName(QLatin1String(Name));
    return item ? BusIcon(item->Config.Bus) : kBusIconUnused;
}

} // namespace

// The line input's flag decides. If either item is absent, nothing changes.
void ApplyMic4LineRule(TDeviceLists& Lists)
{
    const TAnaAudInItem* line = Lists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_line"));
    TAnaAudInItem* mic4 = Lists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_mic4"));
    if (line && mic4)
        mic4->Config.Enabled = !line->Config.Enabled;
}

TNolkBusIcons NolkBusIcons(const TDeviceLists& Lists)
{
    TNolkBusIcons icons;
    // Microphones 1 to 3 pass false, so they show their bus even while disabled.
    icons.Mic = {InputIcon(Lists, "dev_ana_aud_input_mic1", false), InputIcon(Lists, "dev_ana_aud_input_mic2", false),
                 InputIcon(Lists, "dev_ana_aud_input_mic3", false), InputIcon(Lists, "dev_ana_aud_input_mic4", true)};
    icons.LineIn = InputIcon(Lists, "dev_ana_aud_input_line", true);
    icons.Hp1 = OutputIcon(Lists, "dev_ana_aud_output_hp1");
    icons.Hp2 = OutputIcon(Lists, "dev_ana_aud_output_hp2");
    icons.LineOut = OutputIcon(Lists, "dev_ana_aud_output_line");
    return icons;
}

} // namespace corvane::config
