/*
 * Chooses which audio formats a call type can use and turns a format into the texts of a list row.
 * InterfaceFormats finds the list belonging to the interface, AcceptsFormat judges one entry of
 * such a list, and CodingRowTexts renders it. SIP call types get no interface list and are
 * recognised by IsProfileCallType instead.
 */
#include "config/uCodingRules.h"

#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"

namespace corvane {

namespace {
const QString kAutosync = QStringLiteral("format_autosync");
const QString kPcm = QStringLiteral("format_pcm");
const QString kAacLc = QStringLiteral("format_aac_lc");
} // namespace

bool IsProfileCallType(int TypeCode)
{
    return TypeCode == interfaceTypeProxySipLine1 || TypeCode == interfaceTypeDirectSipLine1
        || TypeCode == interfaceTypeProxySipLine2 || TypeCode == interfaceTypeDirectSipLine2;
}

// The pointer refers to a list inside Interfaces, so the caller must not free it or keep it longer
// than Interfaces. Null means that the kind and the type code do not fit together, or that the
// type is a SIP one.
const TAudioFormatsList* InterfaceFormats(const TInterfacesItems& Interfaces, int InterfaceKind, int TypeCode)
{
    switch (InterfaceKind) {
    case interfaceKindAoip:
        if (TypeCode == interfaceTypeRtpLine1 || TypeCode == interfaceTypeRtpLine2
            || TypeCode == interfaceTypeRtmpLine1 || TypeCode == interfaceTypeRtmpLine2)
            return &Interfaces.Aoip.Formats;
        return nullptr;
    case interfaceKindIsdn:
        if (TypeCode >= interfaceTypeIsdn1Both && TypeCode <= interfaceTypeIsdn1Line2)
            return &Interfaces.Isdn1.Formats;
        if (TypeCode >= interfaceTypeIsdn2Both && TypeCode <= interfaceTypeIsdn2Line2)
            return &Interfaces.Isdn2.Formats;
        return nullptr;
    case interfaceKindV35:
        return TypeCode == interfaceTypeV35 ? &Interfaces.V35.Formats : nullptr;
    default:
        return nullptr;
    }
}

bool AcceptsFormat(const TAudioFormats& Format, int InterfaceKind, int TypeCode, int V35Min, int V35Max)
{
    // Comes before the interface rules, so autosync passes for any kind, whatever its bit rate.
    if (Format.format == kAutosync)
        return true;
    switch (InterfaceKind) {
    case interfaceKindAoip:
        if (TypeCode == interfaceTypeRtmpLine1 || TypeCode == interfaceTypeRtmpLine2)
            return Format.format == kAacLc && Format.samplerate != 24000;
        return true;
    case interfaceKindIsdn:
        if (TypeCode == interfaceTypeIsdn1Both || TypeCode == interfaceTypeIsdn2Both)
            return Format.bitrate == 128000;
        // ISDN needs the exact rate: 64000 for a single line, 128000 for both.
        return Format.bitrate == 64000;
    case interfaceKindV35:
        // Two zero limits mean no restriction. Otherwise both ends are included: 64000 to 384000
        // accepts 384000.
        if (V35Min == 0 && V35Max == 0)
            return true;
        return V35Min <= Format.bitrate && Format.bitrate <= V35Max;
    default:
        return false;
    }
}

// Any mode other than "MONO" counts as two channels: 24 bits at 48000 Hz in stereo give 2304. The
// 64-bit product avoids int overflow before the division.
int PcmBitrateKbps(const TAudioFormats& Format)
{
    const qint64 perChannel = qint64(Format.samplebits) * Format.samplerate;
    const qint64 bits = Format.mode == QLatin1String("MONO") ? perChannel : perChannel * 2;
    return static_cast<int>(bits / 1000);
}

TCodingRowTexts CodingRowTexts(const TAudioFormats& Format)
{
    TCodingRowTexts row;
    row.Format = Format.format;
    row.Type = Format.display_name;
    row.Mode = Format.mode;
    // Integer division truncates towards zero, so the autosync entry's -1 reads 0.
    row.SampleRate = QString::number(Format.samplerate / 1000) + QStringLiteral(" Khz");
    // PCM shows a rate computed from its samples instead of the bitrate field; for other formats
    // SampleBits stays empty.
    if (Format.format == kPcm) {
        row.BitRate = QString::number(PcmBitrateKbps(Format)) + QStringLiteral(" Kbps");
        row.SampleBits = QString::number(Format.samplebits);
    } else {
        row.BitRate = QString::number(Format.bitrate / 1000) + QStringLiteral(" Kbps");
    }
    row.Law = Format.law;
    return row;
}

QString CodingInfoText(const QString& CallTypeText, bool ProfileMode)
{
    QString text = QStringLiteral("Audio formats: ") + CallTypeText;
    if (ProfileMode)
        text += QStringLiteral(" (from Encoding Profile list)");
    return text;
}

} // namespace corvane
