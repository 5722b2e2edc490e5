// The coding picker's and level dialogs' decisions, without a screen.
#include "config/uCodingRules.h"
#include "config/uDialogKit.h"
#include "config/uLevelRules.h"
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"

#include <QLineEdit>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

// These tests check the decision functions behind the coding picker and the level dialogs by
// calling them directly. Coding and Autosync build the formats that go through the filter and the
// row texts, while the interface lists are compared by address. Mostly each test walks a table of
// inputs with the expected answer, so a new rule is usually a new row. The last test also drives
// real line edits, because the way they treat typed keys is part of what it checks.
TAudioFormats Coding(const QString& token, int rate, int bitrate, const QString& mode = QStringLiteral("STEREO"),
                     int bits = -1)
{
    TAudioFormats f;
    f.format = token;
    // The prefix "format_" is seven characters long, so "format_mp2" gets the display name "MP2"
    // and "format_aac_lc" gets "AAC_LC".
    f.display_name = token.mid(7).toUpper();
    f.samplerate = rate;
    f.bitrate = bitrate;
    f.mode = mode;
    f.samplebits = bits;
    return f;
}

// Builds the autosync entry through the list's own AddAutosync, so the tests use the same values
// the list produces. It is returned by value and so outlives the local list.
TAudioFormats Autosync()
{
    TAudioFormatsList list;
    return *TAudioFormatsList::CreateCopy(*list.AddAutosync());
}

// One row of the filter table. In the rows below, kind 0 is AoIP, 1 is ISDN, 2 is V.35 and 3 is no
// interface, and code is the call type within that kind. The V.35 bounds are in bits per second:
// -1/-1 stands for a range never reported and 0/0 for one without limits.
struct FilterCase {
    const char* what;
    int kind;
    int code;
    TAudioFormats format;
    int v35Min;
    int v35Max;
    bool accepted;
};

TEST(CodingRules, FilterByCallType)
{
    const QString aac = QStringLiteral("format_aac_lc");
    const QString g722 = QStringLiteral("format_g722");
    const QString mp2 = QStringLiteral("format_mp2");
    // Autosync is accepted in each row that offers it, even with no interface or with an
    // unreported V.35 range. The bounds count only for kind 2: the RTMP, RTP and ISDN rows pass
    // -1/-1 and can still accept a coding.
    const std::vector<FilterCase> cases = {
        {"RTMP takes AAC-LC at 48 kHz", 0, 13, Coding(aac, 48000, 128000), -1, -1, true},
        {"RTMP refuses AAC-LC at 24 kHz", 0, 14, Coding(aac, 24000, 64000), -1, -1, false},
        {"RTMP refuses G.722", 0, 13, Coding(g722, 16000, 64000), -1, -1, false},
        {"RTMP takes autosync", 0, 13, Autosync(), -1, -1, true},
        {"RTP takes anything", 0, 3, Coding(g722, 16000, 64000), -1, -1, true},
        {"ISDN 128k takes 128000", 1, 6, Coding(mp2, 48000, 128000), -1, -1, true},
        {"ISDN 128k refuses 64000", 1, 9, Coding(g722, 16000, 64000), -1, -1, false},
        {"ISDN 64k takes 64000", 1, 7, Coding(g722, 16000, 64000), -1, -1, true},
        {"ISDN 64k refuses 128000", 1, 11, Coding(mp2, 48000, 128000), -1, -1, false},
        {"ISDN takes autosync", 1, 10, Autosync(), -1, -1, true},
        {"V.35 0/0 takes everything", 2, 12, Coding(mp2, 48000, 384000), 0, 0, true},
        {"V.35 lower bound included", 2, 12, Coding(mp2, 48000, 64000), 64000, 128000, true},
        {"V.35 inside", 2, 12, Coding(mp2, 48000, 96000), 64000, 128000, true},
        {"V.35 upper bound included", 2, 12, Coding(mp2, 48000, 128000), 64000, 128000, true},
        {"V.35 below", 2, 12, Coding(mp2, 48000, 56000), 64000, 128000, false},
        {"V.35 above", 2, 12, Coding(mp2, 48000, 192000), 64000, 128000, false},
        {"V.35 never reported refuses codings", 2, 12, Coding(mp2, 48000, 64000), -1, -1, false},
        {"V.35 never reported takes autosync", 2, 12, Autosync(), -1, -1, true},
        {"no interface takes nothing", 3, 15, Coding(mp2, 48000, 64000), 0, 0, false},
        {"no interface still takes autosync", 3, 15, Autosync(), 0, 0, true},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(AcceptsFormat(c.format, c.kind, c.code, c.v35Min, c.v35Max), c.accepted) << c.what;
}

TEST(CodingRules, SourceListByCallType)
{
    // Empty lists are enough here, because the result is compared by address: InterfaceFormats has
    // to return the very list inside this object, not a copy.
    TInterfacesItems interfaces;
    struct Case {
        int kind, code;
        const TAudioFormatsList* list;
    };
    // Codes 1 and 5 are of kind 0 and still give no interface list, as they are profile call
    // types. For ISDN the code picks the line: 6 and 8 lead to Isdn1, 9 and 11 to Isdn2.
    const Case cases[] = {
        {0, 0, &interfaces.Aoip.Formats},  {0, 3, &interfaces.Aoip.Formats},  {0, 13, &interfaces.Aoip.Formats},
        {0, 14, &interfaces.Aoip.Formats}, {0, 1, nullptr},                    {0, 5, nullptr},
        {1, 6, &interfaces.Isdn1.Formats}, {1, 8, &interfaces.Isdn1.Formats}, {1, 9, &interfaces.Isdn2.Formats},
        {1, 11, &interfaces.Isdn2.Formats}, {2, 12, &interfaces.V35.Formats}, {3, 15, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterfaceFormats(interfaces, c.kind, c.code), c.list) << c.kind << "/" << c.code;
    // Runs through the codes 0 to 15, so that a code wrongly counted as a profile type shows up as
    // well as a missing one.
    for (int code = 0; code <= 15; ++code)
        EXPECT_EQ(IsProfileCallType(code), code == 1 || code == 2 || code == 4 || code == 5) << code;
}

TEST(CodingRules, RowTexts)
{
    const TCodingRowTexts opus = CodingRowTexts(Coding(QStringLiteral("format_opus"), 48000, 128000));
    EXPECT_EQ(opus.Format, "format_opus");
    EXPECT_EQ(opus.SampleRate, "48 Khz");
    EXPECT_EQ(opus.BitRate, "128 Kbps");
    // Coding leaves the sample bits at -1 by default, which must show as an empty text and not as
    // a number.
    EXPECT_EQ(opus.SampleBits, "");

    EXPECT_EQ(CodingRowTexts(Coding(QStringLiteral("format_mp2"), 44100, 256000)).SampleRate, "44 Khz");

    // With a bitrate of -1 the PCM rate is worked out from the other fields: 48000 × 16 bits × 2
    // channels = 1536000, shown as 1536 Kbps.
    const TCodingRowTexts stereo = CodingRowTexts(Coding(QStringLiteral("format_pcm"), 48000, -1, "STEREO", 16));
    EXPECT_EQ(stereo.BitRate, "1536 Kbps");
    EXPECT_EQ(stereo.SampleBits, "16");
    EXPECT_EQ(CodingRowTexts(Coding(QStringLiteral("format_pcm"), 48000, -1, "MONO", 16)).BitRate, "768 Kbps");
    // Only the exact mode text halves the rate.
    EXPECT_EQ(CodingRowTexts(Coding(QStringLiteral("format_pcm"), 48000, -1, "mono", 16)).BitRate, "1536 Kbps");
    // 44100 × 24 × 1 = 1058400, which is shown in whole kilobits as 1058.
    EXPECT_EQ(CodingRowTexts(Coding(QStringLiteral("format_pcm"), 44100, -1, "MONO", 24)).BitRate, "1058 Kbps");

    const TCodingRowTexts sync = CodingRowTexts(Autosync());
    EXPECT_EQ(sync.Type, "AUTOSYNC");
    EXPECT_EQ(sync.SampleRate, "0 Khz");
    EXPECT_EQ(sync.BitRate, "0 Kbps");

    EXPECT_EQ(CodingInfoText("RTP raw", false), "Audio formats: RTP raw");
    EXPECT_EQ(CodingInfoText("DIRECT SIP", true), "Audio formats: DIRECT SIP (from Encoding Profile list)");
}

TEST(LevelRules, Texts)
{
    // Levels are passed as positive attenuations and get their minus sign in the text; zero must
    // stay "0", not "-0".
    EXPECT_EQ(GainText(0), "0");
    EXPECT_EQ(GainText(20), "-20");
    EXPECT_EQ(GainText(40), "-40");
    // The dBFS figure lies 22 below the dBV one: 20 gives -20 and -42, 60 gives -60 and -82.
    EXPECT_EQ(ThresholdText(20), "-20 dBV/-42 dBFS");
    EXPECT_EQ(ThresholdText(35), "-35 dBV/-57 dBFS");
    EXPECT_EQ(ThresholdText(60), "-60 dBV/-82 dBFS");
}

TEST(DialogKit, Edits)
{
    struct Case {
        const char* text;
        bool ip, blank;
    };
    const Case cases[] = {
        {"192.168.1.10", true, false}, {"0.0.0.0", true, true},     {"255.255.255.255", true, false},
        {"256.1.1.1", false, false},   {"1.2.3", false, false},     {"01.2.3.4", false, false},
        {"", false, true},             {"   .   .   .   ", false, true}, {"1.2.3.4.5", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsIPv4Text(QString::fromLatin1(c.text)), c.ip) << c.text;
        EXPECT_EQ(IsBlankIPv4(QString::fromLatin1(c.text)), c.blank) << c.text;
    }

    QLineEdit number;
    // The limits are 1 to 30. The texts below are set by the program and not typed, so
    // NumericValue itself has to refuse 31 and "x".
    MakeNumericEdit(&number, 1, 30);
    int value = 0;
    number.setText("12");
    EXPECT_TRUE(NumericValue(&number, value));
    EXPECT_EQ(value, 12);
    number.setText("31");
    EXPECT_FALSE(NumericValue(&number, value));
    number.setText("x");
    EXPECT_FALSE(NumericValue(&number, value));

    // What is typed stays in the edit, a mistake included, for "Apply" to name it.
    QLineEdit ip, blank;
    MakeIPv4Edit(&ip);
    MakeIPv4Edit(&blank);
    // The keys are sent one by one because a validator that answers "invalid" would swallow them,
    // which setText would not show. The empty edit comes first in the list and must be passed
    // over, so that the one with the mistake is returned.
    for (const char* typed : {"999.1.1.1x", "10.1.1.300", "1.2.3.4.5"}) {
        ip.clear();
        QTest::keyClicks(&ip, typed);
        EXPECT_EQ(ip.text(), QString::fromLatin1(typed));
        EXPECT_FALSE(ip.hasAcceptableInput()) << typed;
        EXPECT_EQ(FirstBadIPv4Edit({&blank, &ip}), &ip) << typed;
    }
    ip.clear();
    // The edit is more lenient than IsIPv4Text, which refuses "1.2.3": three parts or parts padded
    // with blanks are acceptable input here.
    for (const char* typed : {"10.1.1.30", "10.0.3", " 10. 1. 1. 7"}) { // blank parts read as 0
        ip.clear();
        QTest::keyClicks(&ip, typed);
        EXPECT_TRUE(ip.hasAcceptableInput()) << typed;
        EXPECT_EQ(FirstBadIPv4Edit({&blank, &ip}), nullptr) << typed;
    }
}

} // namespace
} // namespace corvane::test
