/*
 * Derives the display texts and flags of one channel from the device object. Only the device
 * pointer and the channel index are kept, so the device must outlive this object. Interface type,
 * kind and call state are asked of the device's virtual methods, which lets a model class such as
 * TCorvaneOstrand answer differently, while plain settings are read straight from the channel item
 * or the AoIP lines.
 */
#include "device/uTCorvaneInfo.h"

#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

TCorvaneInfo::TCorvaneInfo(TCorvane* Device, int ChannelIndex)
    : FDevice(Device)
    , FChannelIndex(ChannelIndex)
{
}

TChannelItem& TCorvaneInfo::Channel() const
{
    // The item is looked up again on each use, so no reference into the device's lists is kept
    // between calls.
    return FDevice->EditInfo().DeviceLists.Channels.GetItem(FChannelIndex);
}

bool TCorvaneInfo::GetTxAudio() const { return Channel().Info.TxAudio; }

bool TCorvaneInfo::IsOnAir() const { return Channel().Config.on_air; }

bool TCorvaneInfo::IsConnected() const
{
    // The state is fetched once, so the three comparisons judge the same value. A connection
    // without sync or without data still counts as connected.
    const TCallState state = FDevice->GetChannelCallState(FChannelIndex);
    return state == callStateConnected || state == callStateConnectedNoSync || state == callStateConnectedNoData;
}

void TCorvaneInfo::GetInterfaceKindText(QString& Text) const
{
    Text = InterfaceKindToText(FDevice->GetChannelInterfaceKind(FChannelIndex));
}

namespace {

// A code of the call-type table, or 15 (none) for anything outside it.
quint8 TypeCodeOf(int code)
{
    // The check comes before the narrowing cast: -1 or 16 becomes 15, where a bare cast would turn
    // 256 into the valid code 0.
    return code >= 0 && code <= interfaceTypeNone ? static_cast<quint8>(code) : interfaceTypeNone;
}

} // namespace

void TCorvaneInfo::GetInterfaceTypeText(bool Short, QString& Text) const
{
    Text = TInterfaceTypeEquipment::InterfaceTypeText(
        TypeCodeOf(FDevice->GetChannelInterfaceType(FChannelIndex)), Short);
}

void TCorvaneInfo::GetBackupInterfaceTypeText(QString& Text) const
{
    Text = TInterfaceTypeEquipment::InterfaceTypeText(
        TypeCodeOf(FDevice->GetChannelBackupInterfaceType(FChannelIndex)), false);
}

void TCorvaneInfo::GetConnectionText(QString& Text) const
{
    QString status;
    FDevice->GetChannelLineStateText(FChannelIndex, status);
    Text = ConnectionStateText(status, FDevice->GetChannelCallState(FChannelIndex));
}

void TCorvaneInfo::GetLineStateWord(QString& Text) const
{
    QString status;
    FDevice->GetChannelLineStateText(FChannelIndex, status);
    // The blank itself is kept: "Abc def" gives "Abc ", while "Abc" has no blank and is returned
    // whole.
    const qsizetype blank = status.indexOf(QLatin1Char(' '));
    Text = blank < 0 ? status : status.left(blank + 1);
}

void TCorvaneInfo::GetCodingText(bool Short, QString& Text) const
{
    // This text remains only when a SIP line names a profile that the device's book does not hold.
    Text = QStringLiteral("Unknown");
    const TChannelItem& channel = Channel();
    switch (FDevice->GetChannelInterfaceType(FChannelIndex)) {
    case interfaceTypeProxySipLine1:
    case interfaceTypeDirectSipLine1:
    case interfaceTypeProxySipLine2:
    case interfaceTypeDirectSipLine2:
        // SIP lines take their coding from the channel's coding profile.
        if (const TProfile* profile = FDevice->Info().Books.Profiles.FindByName(channel.Config.audio_profile))
            Text = profile->Conf.Name;
        return;
    default:
        Text = Short ? channel.Config.audio_format.display_name : channel.Config.audio_format.DisplayText();
        return;
    }
}

void TCorvaneInfo::GetConnectionFormatText(bool Short, QString& Text) const
{
    const TAudioFormats& format = Channel().Info.Format;
    Text = Short ? format.display_name : format.DisplayText();
}

bool TCorvaneInfo::IsTxDisabled() const
{
    const int code = FDevice->GetChannelInterfaceType(FChannelIndex);
    if (code != interfaceTypeRtpLine1 && code != interfaceTypeRtpLine2)
        return false;
    // The line follows the channel's index, not the channel's interface.
    const TDeviceAOIP& aoip = FDevice->Info().DeviceLists.Interfaces.Aoip;
    const TAudioDirection direction = (FChannelIndex == 1 ? aoip.Line2 : aoip.Line1).Config.audio_direction;
    return direction == audioDirectionRecvOnly || direction == audioDirectionInactive;
}
