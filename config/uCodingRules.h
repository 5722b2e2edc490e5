#pragma once
// What the coding picker decides, without a screen: which codings a call
// type accepts, where its list comes from, and the texts of one row.
#include "protocol/uCorvaneBrisalConst.h"

#include <QString>

class TAudioFormats;
class TAudioFormatsList;
class TInterfacesItems;

namespace corvane {

// The SIP call types (proxy based and direct, either channel): the coding
// comes from a coding profile.
bool IsProfileCallType(int TypeCode);

// The interface's supported codings for a call type; none for a code the
// kind does not list (the picker then stays empty).
const TAudioFormatsList* InterfaceFormats(const TInterfacesItems& Interfaces, int InterfaceKind, int TypeCode);

// The row filter. V35Min and V35Max are the V.35 interface's reported bit
// rate limits (both 0: no limit). The autosync entry always passes.
bool AcceptsFormat(const TAudioFormats& Format, int InterfaceKind, int TypeCode, int V35Min, int V35Max);

// PCM has no bit rate of its own: sample bits x rate x 2, or x 1 in "MONO", in kbit/s.
int PcmBitrateKbps(const TAudioFormats& Format);

struct TCodingRowTexts {
    QString Format;     // the token, kept in the hidden column
    QString Type;
    QString Mode;
    QString SampleRate; // "48 Khz"
    QString BitRate;    // "128 Kbps"
    QString SampleBits; // only for PCM
    QString Law;
};
TCodingRowTexts CodingRowTexts(const TAudioFormats& Format);

// "Audio formats: " and the call type's text; profile mode says where they come from.
QString CodingInfoText(const QString& CallTypeText, bool ProfileMode);

} // namespace corvane
