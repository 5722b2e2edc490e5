/*
 * Checks how audio codings are read from device XML. LoadNotification parses the text, after which
 * ReadAudioFormats flattens a capability tree into a TAudioFormatsList with one entry per usable
 * combination, and ReadAudioFormat copies a single block into an existing coding. Nodes come from
 * the reader's XMLDocument, so loading has to come first. The helpers turn codings into text
 * lines, so a failed comparison shows the whole list. Much of the rest deals with what a reused
 * list or coding may keep from earlier contents.
 */
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneErrors.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

using corvane::XmlNode;

namespace {

// Loads `body` and reads its document element as a capability tree.
void readTree(TAudioFormatsList& list, const char* body, bool autosync)
{
    // The reader ends with this function while callers go on using list, so the codings must own
    // or share their texts, not point into the document.
    TdmXMLCorvaneBrisal reader;
    // A failed ASSERT leaves this helper only; the calling test goes on with whatever the list
    // held.
    ASSERT_TRUE(reader.LoadNotification(QString::fromLatin1(body)));
    reader.ReadAudioFormats(reader.XMLDocument.documentElement(), &list, autosync);
}

QString entry(const TAudioFormats* f)
{
    // The fields are format, display name, mode, sample rate, bit rate, sample bits and law. A
    // number the XML did not give shows as -1. AutoSync and Backup are not included; exactEntries
    // covers them.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(f->format, f->display_name, f->mode)
        .arg(f->samplerate)
        .arg(f->bitrate)
        .arg(f->samplebits)
        .arg(f->law);
}

QStringList entries(const TAudioFormatsList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << entry(list.GetItem(i));
    return out;
}

} // namespace

TEST(ReaderAudioFormats, TreeFlattensInDocumentOrderWithLaws)
{
    TAudioFormatsList list;
    // A bitrate yields one entry for each law it lists, or a single entry when it lists none, and
    // elements with other names are skipped. PCM has no bitrate, so its entries come from
    // samplebits and keep -1 there. The 48000 rate lists 24 bits twice but gives one entry for it.
    // In total that makes 3 + 4 + 1 = 8 entries.
    readTree(list, R"(<audio_formats>
        <coding_format name="format_g711"><information><display_name>G.711</display_name>
          <mode value="MONO"><samplerate value="8000">
            <bitrate value="64000"><law value="A_LAW"/><other value="x"/><law value="U_LAW"/></bitrate>
            <bitrate value="56000"/>
          </samplerate></mode></information></coding_format>
        <coding_format name="format_pcm"><information><display_name>PCM</display_name>
          <mode value="STEREO">
            <samplerate value="32000"><samplebits value="16"/><samplebits value="24"/></samplerate>
            <samplerate value="48000"><samplebits value="16"/><samplebits value="24"><x/></samplebits><samplebits value="24"/></samplerate>
          </mode></information></coding_format>
        <coding_format name="format_opus"><information><display_name>OPUS</display_name>
          <mode value="MONO"><samplerate value="48000"><bitrate value="32000"/></samplerate></mode>
        </information></coding_format>
      </audio_formats>)", false);
    EXPECT_EQ(entries(list), (QStringList{
                                 "format_g711|G.711|MONO|8000|64000|-1|A_LAW",
                                 "format_g711|G.711|MONO|8000|64000|-1|U_LAW",
                                 "format_g711|G.711|MONO|8000|56000|-1|U_LAW",  // the last law read
                                 "format_pcm|PCM|STEREO|32000|-1|16|",
                                 "format_pcm|PCM|STEREO|32000|-1|24|",
                                 "format_pcm|PCM|STEREO|48000|-1|16|",
                                 "format_pcm|PCM|STEREO|48000|-1|24|",
                                 "format_opus|OPUS|MONO|48000|32000|-1|",  // a new format starts without law
                             }));
    EXPECT_FALSE(list.HasAacLc);
}

TEST(ReaderAudioFormats, AacLcMarkStaysAndAutosyncComesFirst)
{
    TAudioFormatsList list;
    readTree(list, R"(<audio_formats><coding_format name="format_aac_lc"><information><display_name>AAC-LC</display_name>
        <mode value="STEREO"><samplerate value="48000"><bitrate value="128000"/></samplerate></mode>
        </information></coding_format></audio_formats>)", false);
    EXPECT_TRUE(list.HasAacLc);
    EXPECT_EQ(list.Count(), 1);
    // Reading into a filled list replaces its codings: the AAC-LC entry goes, and one autosync
    // entry plus three bitrates make 4.
    readTree(list, R"(<audio_formats><coding_format name="format_g722"><information><display_name>G.722</display_name>
        <mode value="MONO"><samplerate value="16000"><bitrate value="48000"/><bitrate value="56000"/><bitrate value="64000"/>
        </samplerate></mode></information></coding_format></audio_formats>)", true);
    EXPECT_TRUE(list.HasAacLc);  // only ever set
    ASSERT_EQ(list.Count(), 4);
    // The autosync entry has 0, not -1, for sample rate and sample bits, while its bitrate stays
    // at -1.
    EXPECT_EQ(entry(list.GetItem(0)), "format_autosync|AUTOSYNC||0|-1|0|");
    EXPECT_EQ(entry(list.GetItem(3)), "format_g722|G.722|MONO|16000|64000|-1|");
}

TEST(ReaderAudioFormats, ABadCodingFormatEndsItselfOnly)
{
    TAudioFormatsList list;
    // An error ends the coding format it occurs in, keeps the entries already made and lets the
    // next format start. OPUS keeps 32000, fails on 6k and so loses the valid 64000 behind it.
    // G.722 fails on a samplerate without a value, and its second mode is not read either. The
    // others lack a name, an information element or a usable display name. PCM comes last to prove
    // that reading went on.
    readTree(list, R"(<audio_formats>
        <coding_format name="format_opus"><information><display_name>OPUS</display_name>
          <mode value="MONO"><samplerate value="48000"><bitrate value="32000"/><bitrate value="6k"/><bitrate value="64000"/></samplerate></mode>
        </information></coding_format>
        <coding_format name="format_aac_lc"><information><mode value="MONO"/></information></coding_format>
        <coding_format name="format_he_aac"><display_name>x</display_name></coding_format>
        <coding_format><information><display_name>no name</display_name></information></coding_format>
        <coding_format name="format_mp2"><information><display_name><b/></display_name>
          <mode><samplerate value="48000"><bitrate value="64000"/></samplerate></mode></information></coding_format>
        <coding_format name="format_g722"><information><display_name>G.722</display_name>
          <mode value="MONO"><samplerate><bitrate value="64000"/></samplerate></mode>
          <mode value="STEREO"><samplerate value="16000"><bitrate value="64000"/></samplerate></mode></information></coding_format>
        <other name="format_x"/>
        <coding_format name="format_pcm"><information><display_name>PCM</display_name>
          <mode value="MONO"><samplerate value="48000"><samplebits value="16"/></samplerate></mode></information></coding_format>
      </audio_formats>)", false);
    EXPECT_EQ(entries(list), (QStringList{
                                 "format_opus|OPUS|MONO|48000|32000|-1|",
                                 "format_pcm|PCM|MONO|48000|-1|16|",
                             }));
    EXPECT_TRUE(list.HasAacLc);  // set before its missing display name ended it
}

TEST(ReaderAudioFormats, FormatBlockChangesOnlyWhatItHolds)
{
    TdmXMLCorvaneBrisal reader;
    // One document holds three blocks that are read into the same coding in turn: a partial one, a
    // complete one and one with a bad number.
    ASSERT_TRUE(reader.LoadNotification(QStringLiteral(
        "<x><connection_audio_format><bitrate>96000</bitrate><mode/><law><b/></law></connection_audio_format>"
        "<audio_format><format>format_g711</format><display_name>G.711</display_name><mode>MONO</mode>"
        "<samplerate>8000</samplerate><bitrate>64000</bitrate><law>U_LAW</law><samplebits>8</samplebits></audio_format>"
        "<bad><samplerate>48 kHz</samplerate></bad></x>")));
    const XmlNode root = reader.XMLDocument.documentElement();
    TAudioFormats coding;
    coding.format = QStringLiteral("format_opus");
    coding.mode = QStringLiteral("STEREO");
    coding.law = QStringLiteral("A_LAW");
    coding.samplerate = 48000;
    reader.ReadAudioFormat(root.firstChildElement("connection_audio_format"), &coding);
    // Only the bitrate changes. The empty mode element and the law that holds an element instead
    // of text leave STEREO and A_LAW as they were.
    EXPECT_EQ(entry(&coding), "format_opus||STEREO|48000|96000|-1|A_LAW");
    reader.ReadAudioFormat(root.firstChildElement("audio_format"), &coding);
    EXPECT_EQ(entry(&coding), "format_g711|G.711|MONO|8000|64000|8|U_LAW");
    // Unlike the tree reader, which contains such errors, a single block passes the conversion
    // error to its caller. The sample rate stays at the 8000 from the block before.
    EXPECT_THROW(reader.ReadAudioFormat(root.firstChildElement("bad"), &coding), EConvertError);
    EXPECT_EQ(coding.samplerate, 8000);
}

namespace {
// Every field of every coding, null texts told apart from empty ones.
QStringList exactEntries(const TAudioFormatsList& list)
{
    // QString compares null and empty as equal, so the two are written differently here to make a
    // difference visible.
    auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("<null>") : QLatin1Char('"') + s + QLatin1Char('"'); };
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) {
        const TAudioFormats* f = list.GetItem(i);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(text(f->format), text(f->display_name), text(f->mode))
                   .arg(f->samplerate)
                   .arg(f->bitrate)
                   .arg(f->samplebits)
                   .arg(text(f->law), text(f->AutoSync))
                   .arg(f->Backup);
    }
    return out;
}
} // namespace

TEST(ReaderAudioFormats, AListReadAgainHoldsWhatAFreshListReads)
{
    // Codings used again after a clear must hold what new ones would, whatever
    // they held before: other trees, an empty display name, codings edited by hand.
    const char* trees[] = {
        "<audio_formats><coding_format name=\"format_g711\"><information><display_name>G711</display_name>"
        "<mode value=\"MONO\"><samplerate value=\"8000\"><bitrate value=\"64000\"><law value=\"A_LAW\"/>"
        "<law value=\"U_LAW\"/></bitrate><bitrate value=\"56000\"/></samplerate></mode></information></coding_format>"
        "<coding_format name=\"format_pcm\"><information><display_name>PCM</display_name><mode value=\"STEREO\">"
        "<samplerate value=\"48000\"><samplebits value=\"16\"/><samplebits value=\"24\"/></samplerate></mode>"
        "</information></coding_format></audio_formats>",
        "<audio_formats><coding_format name=\"format_aac_lc\"><information><display_name/>"
        "<mode value=\"\"><samplerate value=\"32000\"><bitrate value=\"96000\"/></samplerate></mode></information>"
        "</coding_format></audio_formats>",
        "<audio_formats/>",
        "<audio_formats><coding_format name=\"format_g722\"><information><display_name>G\xc3\xa9</display_name>"
        "<mode value=\"MONO\"><samplerate value=\"16000\"><bitrate value=\"64000\"/></samplerate></mode>"
        "</information></coding_format></audio_formats>",
    };
    // The held list lives through both rounds, so in the second round the first tree is also read
    // after the last one. The fresh list is made anew for each tree and serves as the reference.
    for (bool autosync : {false, true}) {
        TAudioFormatsList held;
        for (int round = 0; round < 2; ++round) {
            for (const char* tree : trees) {
                TAudioFormatsList fresh;
                readTree(fresh, tree, autosync);
                // As an interface reset leaves it, and a hand edit of a held coding.
                held.Clear();
                if (autosync)
                    held.AddAutosync();
                // After Clear there is an item only when autosync was just added. Its AutoSync and
                // Backup are spoiled by hand, and the next read has to undo both.
                if (held.Count() > 0) {
                    held.GetItem(0)->AutoSync = QStringLiteral("x");
                    held.GetItem(0)->Backup = true;
                }
                readTree(held, tree, autosync);
                EXPECT_EQ(exactEntries(held), exactEntries(fresh)) << tree;
            }
        }
    }
    TAudioFormatsList fresh;
    fresh.AddAutosync();
    // Builds the autosync entry from a new coding by setting four fields. The others, bitrate
    // among them, must equal the defaults of TAudioFormats, so a change to those defaults has to
    // reach AddAutosync as well.
    TAudioFormats made;
    made.format = QStringLiteral("format_autosync");
    made.display_name = QStringLiteral("AUTOSYNC");
    made.samplerate = 0;
    made.samplebits = 0;
    TAudioFormatsList expected;
    // The list takes ownership of a copy; made itself stays on the stack.
    expected.Add(std::make_unique<TAudioFormats>(made));
    EXPECT_EQ(exactEntries(fresh), exactEntries(expected));
}

TEST(ReaderAudioFormats, FormatBlockTextsEqualTheirTextWhateverTheCodingHeld)
{
    // Texts shared with other codings, or kept when the coding holds them already,
    // are exactly the block's texts: same, other, longer, empty and null before.
    TdmXMLCorvaneBrisal reader;
    // The second block is chosen for near misses: format_g7 is the start of format_g711, and MONO2
    // extends MONO, so a check that compared just a prefix would keep the wrong text. The empty
    // CDATA section gives a text that is present but empty.
    ASSERT_TRUE(reader.LoadNotification(QStringLiteral(
        "<x><a><format>format_g711</format><display_name>G.711</display_name><mode>MONO</mode><law>U_LAW</law></a>"
        "<a><format>format_g7</format><display_name><![CDATA[]]></display_name><mode>MONO2</mode><law>\u00c5_LAW</law></a>"
        "</x>")));
    const QString before[] = {QString(), QStringLiteral(""), QStringLiteral("format_g711"), QStringLiteral("MONO"),
                              QStringLiteral("U_LAW"), QStringLiteral("G.711x")};
    for (XmlNode block = reader.XMLDocument.documentElement().firstChild(); !block.isNull(); block = block.nextSibling()) {
        for (const QString& held : before) {
            TAudioFormats coding;
            // The four fields share one string through Qt's implicit sharing. Changing one of them
            // must not show in the others.
            coding.format = coding.display_name = coding.mode = coding.law = held;
            reader.ReadAudioFormat(block, &coding);
            const std::pair<const char*, const QString*> fields[] = {
                {"format", &coding.format}, {"display_name", &coding.display_name}, {"mode", &coding.mode}, {"law", &coding.law}};
            for (const auto& [name, value] : fields) {
                // The expected text is taken from the same node the reader saw, so the check holds
                // for both blocks without a table of results.
                const QString want = block.firstChildElement(name).singleText();
                EXPECT_EQ(*value, want) << name;
                // Equality alone would let a null string pass for an empty one, so the empty
                // display name needs this second check.
                EXPECT_FALSE(value->isNull()) << name;
            }
        }
    }
}
