/*
 * Stateless rules that translate between device codes, list positions and display texts, and
 * decide whether an interface choice is accepted, asked about or refused. The conversions come in
 * opposite pairs, so a changed entry or its position must be changed in both directions.
 */
#include "config/uGeneralRules.h"

namespace corvane::config {

QStringList EncoderModeEntries(int CodingSource, const QString& EncoderMemoText)
{
    const QStringList mono{QStringLiteral("Mono L"), QStringLiteral("Mono R"), QStringLiteral("Mono L+ R")};
    if (CodingSource == 0) {
        // Upper case makes the search ignore case: "Dual" in the memo offers only "Stereo", while
        // a text with neither word offers the three mono entries.
        const QString upper = EncoderMemoText.toUpper();
        if (upper.contains(QLatin1String("STEREO")) || upper.contains(QLatin1String("DUAL")))
            return {QStringLiteral("Stereo")};
        return mono;
    }
    if (CodingSource == 1)
        return QStringList{QStringLiteral("Stereo")} + mono;
    return {};
}

QString CodecModeText(TCodecMode Mode)
{
    switch (Mode) {
    case codecModeMonoL: return QStringLiteral("Mono L");
    case codecModeMonoR: return QStringLiteral("Mono R");
    case codecModeMonoLR: return QStringLiteral("Mono L+ R");
    case codecModeStereo: return QStringLiteral("Stereo");
    default: return QString();
    }
}

int CodecModeOfText(const QString& Text)
{
    // Relies on the mode values running without gaps from codecModeMonoL to codecModeStereo. The
    // match is exact, including the space in "Mono L+ R".
    for (TCodecMode m = codecModeMonoL; m <= codecModeStereo; ++m) {
        if (Text == CodecModeText(m))
            return m;
    }
    return -1;
}

// -1 means the source is unknown; -2 means it is known but has no entry in this list, as Dante is
// when the list lacks its third entry.
int InputSourceIndex(TInputSource Source, bool Dante)
{
    switch (Source) {
    case inputSourceAnalog: return 1;
    case inputSourceDigital: return 0;
    case inputSourceDante: return Dante ? 2 : -2;
    case inputSourceUnknown: return -1;
    default: return -2;
    }
}

int InputSourceOfIndex(int Index, bool Dante)
{
    switch (Index) {
    case 0: return inputSourceDigital;
    case 1: return inputSourceAnalog;
    case 2: return Dante ? inputSourceDante : -1;
    default: return -1;
    }
}

int OutputDestIndex(TOutputDest Dest)
{
    switch (Dest) {
    case outputDestAnalogDigital: return 0;
    case outputDestAnalogDante: return 1;
    case outputDestUnknown: return -1;
    default: return -2;
    }
}

int OutputDestOfIndex(int Index)
{
    switch (Index) {
    case 0: return outputDestAnalogDigital;
    case 1: return outputDestAnalogDante;
    default: return -1;
    }
}

TInterfaceDecision DecideInterface(bool CanAssign, int BackupConflict, const TGeneralVariant& Variant)
{
    // Tested first, so a refused assignment outranks any backup conflict.
    if (!CanAssign)
        return TInterfaceDecision::RefuseOther;
    switch (BackupConflict) {
    case 0: return TInterfaceDecision::Accept;
    case 1: return Variant.AskOnBackupConflict1 ? TInterfaceDecision::Ask : TInterfaceDecision::RefuseBackup;
    case 2: return TInterfaceDecision::AskClearBackup;
    default: return TInterfaceDecision::RefuseSilently;
    }
}

bool CodeUsesProfile(int Code) { return Code == 1 || Code == 2 || Code == 4 || Code == 5; }

// Depends on the numeric order of the call states.
bool IsConnectedState(TCallState State) { return State >= 2 && State <= 4; }

TCodecMode CodecModeForChosenCoding(const QString& FormatMode, TCodecMode Current, int Channel)
{
    const bool mono = FormatMode == QLatin1String("MONO") || FormatMode == QLatin1String("MUSIC MONO")
        || FormatMode == QLatin1String("VOICE");
    if (!mono)
        return codecModeStereo;
    // A mono mode already chosen is kept; only a higher value is replaced. Choosing "MONO" while
    // in stereo gives Mono L on channel 0 and Mono R on any other.
    if (Current > codecModeMonoLR)
        return Channel == 0 ? codecModeMonoL : codecModeMonoR;
    return Current;
}

TAnalogOutEnable AnalogOutEnable(const QString& OutputModeText)
{
    if (OutputModeText == QLatin1String("Stereo CH1"))
        return {true, false, false};
    if (OutputModeText == QLatin1String("Stereo CH2"))
        return {false, true, false};
    return {};
}

} // namespace corvane::config
