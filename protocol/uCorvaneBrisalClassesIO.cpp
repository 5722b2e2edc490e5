/*
 * Clears the settings of the device's inputs, outputs, headphones, buzzer and clock, and writes
 * them as device elements. An item joins a name, given at construction or fixed in the writer, to
 * a config object; GetXml reads the config and passes name, tags and texts to Element. For
 * analogue audio the model number decides which tags are written. The groups of binary and virtual
 * items build their numbered members in the constructor and join the XML of the first few or of
 * all, so list order is message order.
 */
#include "protocol/uCorvaneBrisalClassesIO.h"

#include "protocol/uCorvaneBrisalConstBaseXMLMessages.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uItemXmlWriter.h"

using corvane::itemxml::Element;
using corvane::itemxml::Join;

namespace {

const QString kDevice = QStringLiteral("device");

QString Num(int value)
{
    return QString::number(value);
}

// A bus number outside the table writes an empty value rather than reading past it.
QString BusText(quint8 bus)
{
    // The number is unsigned, so the upper test is enough: 2 reads the last permitted entry and 3
    // already gives an empty text.
    return bus < 3 ? BusNames[bus] : QString();
}

// Stops at count or at the end of the list, whichever comes first: from four items a count of 2
// takes the first two, and a count of 6 takes all four. The pointers are followed without a test,
// so the list must not hold null ones.
template <typename T>
QString JoinFirst(const std::vector<std::unique_ptr<T>>& items, size_t count)
{
    QStringList parts;
    for (size_t i = 0; i < count && i < items.size(); ++i)
        parts << items[i]->GetXml();
    return Join(parts);
}

} // namespace

// ---------------------------------------------------------------- analogue input

qint16 TAnaAudInConfig::GetEq(int index) const
{
    // Bands count from 1 and the array from 0, so band 1 reads Eq[0] and band 3 reads Eq[2]. An
    // index outside that range reads as 0, which a caller cannot tell from a stored 0.
    return index >= 1 && index <= 3 ? Eq[index - 1] : qint16(0);
}

void TAnaAudInConfig::SetEq(int index, qint16 value)
{
    // An index outside 1 to 3 is dropped without any sign to the caller.
    if (index >= 1 && index <= 3)
        Eq[index - 1] = value;
}

TAnaAudInItem::TAnaAudInItem(const QString& name)
    : Name(name)
{
}

void TAnaAudInItem::Reset()
{
    // Gain and status are the only things cleared; the reference gain, bus, phantom and equaliser
    // settings keep their values.
    Config.Gain = 0;
    Status.clear();
}

QString TAnaAudInItem::GetXml(TCorvaneModel model) const
{
    const TAnaAudInConfig& c = Config;
    // The longest form. Band 1 goes out as bass and band 2 as treble, while band 3 is not written.
    if (model == 5)
        return Element(kDevice, Name,
                       {{QStringLiteral("gain"), Num(c.Gain)},
                        {QStringLiteral("reference_gain"), Num(c.ReferenceGain)},
                        {QStringLiteral("bus"), BusText(c.Bus)},
                        {QStringLiteral("enabled"), BoolToYesNo(c.Enabled)},
                        {QStringLiteral("phantom"), BoolToYesNo(c.Phantom)},
                        {QStringLiteral("eq_bass"), Num(c.GetEq(1)), 6},
                        {QStringLiteral("eq_treble"), Num(c.GetEq(2)), 6}});
    // Here on_air takes part, and the bus, reference gain, enabled switch and equaliser do not.
    if (model == 8)
        return Element(kDevice, Name,
                       {{QStringLiteral("gain"), Num(c.Gain)},
                        {QStringLiteral("phantom"), BoolToYesNo(c.Phantom)},
                        {QStringLiteral("on_air"), BoolToYesNo(c.OnAir)}});
    // Any other model gets the gain alone; one that needs more tags must have its own branch above
    // this line.
    return Element(kDevice, Name, {{QStringLiteral("gain"), Num(c.Gain)}});
}

// --------------------------------------------------------------- analogue output

void TAnaAudOutConfig::Reset()
{
    *this = TAnaAudOutConfig();
}

TAnaAudOutItem::TAnaAudOutItem(const QString& name)
    : Name(name)
{
}

void TAnaAudOutItem::Reset()
{
    // Goes further than the input item's Reset: the config is replaced by a newly made one, so its
    // settings return to their defaults.
    Config.Reset();
    Status.clear();
}

QString TAnaAudOutItem::GetXml(TCorvaneModel model) const
{
    const TAnaAudOutConfig& c = Config;
    // Attenuation and Gain are separate fields. This model and the fallback send Attenuation,
    // model 8 sends Gain, so a change to one does not show in a message built from the other.
    if (model == 5)
        return Element(kDevice, Name,
                       {{QStringLiteral("attenuation"), Num(c.Attenuation)},
                        {QStringLiteral("bus"), BusText(c.Bus)}});
    if (model == 8)
        return Element(kDevice, Name,
                       {{QStringLiteral("gain"), Num(c.Gain)},
                        {QStringLiteral("prog"), BoolToYesNo(c.Prog)},
                        {QStringLiteral("mic"), BoolToYesNo(c.Mic)},
                        {QStringLiteral("line_bt"), BoolToYesNo(c.LineBt)}});
    return Element(kDevice, Name, {{QStringLiteral("attenuation"), Num(c.Attenuation)}});
}

// GetXml does not write the level for any model, so a changed level has to go out through this
// message.
QString TAnaAudOutItem::GetLevelXml() const
{
    return Element(kDevice, Name, {{QStringLiteral("level"), Num(Config.Level)}});
}

// ---------------------------------------------------------------------- routing

void TDevAnaAudRoutingConfig::SetMode(TAudioRouting mode)
{
    // The mode and its display text change together here; assigning Mode directly would leave the
    // old text behind. GetXml makes its own wire text from Mode and does not use ModeText.
    Mode = mode;
    ModeText = AudioRoutingToDisplayText(mode);
}

TDevAnaAudRouting::TDevAnaAudRouting(const QString& name)
    : Name(name)
{
}

QString TDevAnaAudRouting::GetXml() const
{
    return Element(kDevice, Name, {{QStringLiteral("mode"), AudioRoutingToText(Config.Mode)}});
}

// -------------------------------------------------------------------- vu-meter

TVUmetersItem::TVUmetersItem(const QString& name)
    : Name(name)
{
}

QString TVUmetersItem::GetXml() const
{
    return Element(kDevice, Name, {{QStringLiteral("mode"), VumeterModeToText(Conf.Mode)}});
}

// ------------------------------------------------------------------- headphones

void THeadPhoneOutItemConf::Reset()
{
    // The two sides start on different sources, so a Reset does not leave the same source on both.
    LeftSource = 0;
    RightSource = 1;
}

THeadPhoneOutItem::THeadPhoneOutItem(const QString& name)
    : Name(name)
{
}

void THeadPhoneOutItem::Reset()
{
    Conf.Reset();
}

QString THeadPhoneOutItem::GetXml() const
{
    return Element(kDevice, Name,
                   {{QStringLiteral("left_source"), HeadphSourceToText(Conf.LeftSource)},
                    {QStringLiteral("right_source"), HeadphSourceToText(Conf.RightSource)}});
}

void THeadPhoneOutItems::Reset()
{
    Item.Reset();
}

// ----------------------------------------------------------------------- buzzer

void TBuzzersItemConf::Reset()
{
    RingOnCall = false;
    Test = false;
}

void TBuzzersItem::Reset()
{
    Conf.Reset();
}

QString TBuzzersItem::GetXml() const
{
    // The name is written here and not held by the item, so a second buzzer would need a name
    // member like the items above.
    return Element(kDevice, QStringLiteral("dev_buzzer_1"),
                   {{QStringLiteral("ring_on_call"), BoolToYesNo(Conf.RingOnCall)},
                    {QStringLiteral("test"), BoolToYesNo(Conf.Test)}});
}

void TBuzzersItems::Reset()
{
    Item.Reset();
}

// ------------------------------------------------------------------------ clock

void TRtcItemConf::Reset()
{
    // Goes back to the zero date-time, not to the current time, so a message written right after a
    // Reset carries that zero value.
    Time = corvane::ZeroDateTime();
}

void TRtcItem::Reset()
{
    Conf.Reset();
}

QString TRtcItem::GetXml() const
{
    // Always "/" and ":", whatever the computer's regional settings.
    return Element(kDevice, QStringLiteral("dev_rtc_1"),
                   {{QStringLiteral("time"), FormatDateTimeText(QStringLiteral("mm/dd/yyyy hh:nn:ss"), Conf.Time)}});
}

void TRtcItems::Reset()
{
    Item.Reset();
}

// ------------------------------------------------------------------------- GPIs

void TDigBinInputItemConfig::Reset()
{
    Mode = 2;
    Function = 3;
}

TDigBinInputItem::TDigBinInputItem(const QString& name)
    : Name(name)
{
}

// The name comes from the constructor and is left alone, so a cleared item still writes to the
// same device input.
void TDigBinInputItem::Reset()
{
    Config.Reset();
}

QString TDigBinInputItem::GetXml() const
{
    return Element(kDevice, Name,
                   {{QStringLiteral("mode"), GpiModeToText(Config.Mode)},
                    {QStringLiteral("function"), GpiFunctionToText(Config.Function)}});
}

TDigBinInputItems::TDigBinInputItems()
{
    // Names count from 1 and positions from 0, so FItems[0] is dev_dig_bin_input_1. The writers
    // take items from the front and so depend on this order.
    for (int i = 1; i <= 4; ++i)
        FItems.push_back(std::make_unique<TDigBinInputItem>(QStringLiteral("dev_dig_bin_input_%1").arg(i)));
}

// Inputs 3 and 4 still exist and keep their settings; they are just not part of this message.
QString TDigBinInputItems::GetXmlTwo() const
{
    return JoinFirst(FItems, 2);
}

QString TDigBinInputItems::GetXmlFour() const
{
    // Four is also the number the constructor makes, so the whole list is written.
    return JoinFirst(FItems, 4);
}

// ------------------------------------------------------------------------- GPOs

void TDigBinOutputItemConfig::Reset()
{
    Function = 6;
}

TDigBinOutputItem::TDigBinOutputItem(const QString& name)
    : Name(name)
{
}

void TDigBinOutputItem::Reset()
{
    Config.Reset();
}

// An output has no mode element, and its function number is turned into text by GpoFunctionToText,
// not by the function the inputs use.
QString TDigBinOutputItem::GetXml() const
{
    return Element(kDevice, Name, {{QStringLiteral("function"), GpoFunctionToText(Config.Function)}});
}

TDigBinOutputItems::TDigBinOutputItems()
{
    // Six are made whatever number is sent later; the choice between two, four and six falls to
    // the caller when the XML is written.
    for (int i = 1; i <= 6; ++i)
        FItems.push_back(std::make_unique<TDigBinOutputItem>(QStringLiteral("dev_dig_bin_output_%1").arg(i)));
}

QString TDigBinOutputItems::GetXmlTwo() const
{
    return JoinFirst(FItems, 2);
}

// Outputs 5 and 6 keep their settings but stay out of this message.
QString TDigBinOutputItems::GetXmlFour() const
{
    return JoinFirst(FItems, 4);
}

QString TDigBinOutputItems::GetXmlSix() const
{
    return JoinFirst(FItems, 6);
}

// --------------------------------------------------------- virtual GPIs and GPOs

void TDigVirtualItemConfig::Reset()
{
    *this = TDigVirtualItemConfig();
}

// One class serves both directions. The direction is given at creation, and GetXml goes by it, not
// by the name.
TDigVirtualtem::TDigVirtualtem(const QString& name, bool isInput)
    : Name(name)
    , IsInput(isInput)
{
}

void TDigVirtualtem::Reset()
{
    Config.Reset();
}

QString TDigVirtualtem::GetXml() const
{
    // The direction picks the function field and the tag of the address: the same Ip goes out as
    // filter_ip for an input and as dest_ip for an output. The function field of the other
    // direction is ignored.
    if (IsInput)
        return Element(kDevice, Name,
                       {{QStringLiteral("virt_id"), Num(Config.VirtId)},
                        {QStringLiteral("function"), GpiFunctionToText(Config.InputFunction)},
                        {QStringLiteral("filter_ip"), Config.Ip}});
    return Element(kDevice, Name,
                   {{QStringLiteral("virt_id"), Num(Config.VirtId)},
                    {QStringLiteral("function"), GpoFunctionToText(Config.OutputFunction)},
                    {QStringLiteral("dest_ip"), Config.Ip}});
}

TDigVirInputItems::TDigVirInputItems()
{
    for (int i = 1; i <= 4; ++i)
        FItems.push_back(std::make_unique<TDigVirtualtem>(QStringLiteral("dev_virt_bin_input_%1").arg(i), true));
}

QString TDigVirInputItems::GetXml() const
{
    // Passes the full size, so the virtual inputs go out as a whole, while the GPIs above leave a
    // choice of two or four.
    return JoinFirst(FItems, FItems.size());
}

TDigVirOutputItems::TDigVirOutputItems()
{
    // The false argument sends these six through the output branch of GetXml; with true they would
    // be written with input functions and filter_ip.
    for (int i = 1; i <= 6; ++i)
        FItems.push_back(std::make_unique<TDigVirtualtem>(QStringLiteral("dev_virt_bin_output_%1").arg(i), false));
}

QString TDigVirOutputItems::GetXml() const
{
    return JoinFirst(FItems, FItems.size());
}

// ------------------------------------------------------------ AES sync output

TSyncOutputItem::TSyncOutputItem(const QString& name)
    : Name(name)
{
}

QString TSyncOutputItem::GetXml() const
{
    return Element(kDevice, Name, {{QStringLiteral("source"), SyncSourceToText(Conf.Source)}});
}

// ------------------------------------------------------- digital audio output

TDigAudOutputItem::TDigAudOutputItem(const QString& name)
    : Name(name)
{
}

QString TDigAudOutputItem::GetXml() const
{
    return Element(kDevice, Name, {{QStringLiteral("sync_mode"), SyncModeToText(Conf.SyncMode)}});
}

// ------------------------------------------------------------------ help button

void THelpsItemConf::Reset()
{
    Activate = false;
}

void THelpsItem::Reset()
{
    Conf.Reset();
}

// The call runs down from group to item to config, so clearing the group is enough to lower
// Activate.
void THelpsItems::Reset()
{
    Item.Reset();
}
