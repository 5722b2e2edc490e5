/*
 * Checks how audio formats are written as XML, shown as text, reset, copied and searched. A small
 * builder makes the formats, and each test then passes them through the writer, the display text
 * or a list and compares the result with literal values. The lists take ownership of what is added
 * and hand back a plain pointer, which the tests use to change or compare the stored entry. No
 * state is shared between the tests, so they can run in any order.
 */
#include "protocol/uCorvaneBrisalClassesAudio.h"

#include <gtest/gtest.h>

namespace {
// Backup and AutoSync are not parameters and keep their initial values, so tests that need them
// set them afterwards.
std::unique_ptr<TAudioFormats> coding(const QString& format, const QString& name, const QString& mode, int rate,
                                      int bitrate, int bits, const QString& law = QString())
{
    auto c = std::make_unique<TAudioFormats>();
    c->format = format;
    c->display_name = name;
    c->mode = mode;
    c->samplerate = rate;
    c->bitrate = bitrate;
    c->samplebits = bits;
    c->law = law;
    return c;
}
} // namespace

// The format decides which fields are written. PCM gives its sample bits but not its bit rate,
// G.711 gives bit rate and law but not its bits, and Opus drops the law even when one is set.
TEST(ModelAudio, GetXmlOfEachKind)
{
    auto pcm = coding("format_pcm", "PCM", "STEREO", 48000, 1536000, 24);
    EXPECT_EQ(pcm->GetXml(), QString("    <audio_format>\r\n"
                                     "      <format>format_pcm</format>\r\n"
                                     "      <mode>STEREO</mode>\r\n"
                                     "      <samplerate>48000</samplerate>\r\n"
                                     "      <samplebits>24</samplebits>\r\n"
                                     "    </audio_format>"));

    auto g711 = coding("format_g711", "G711", "MONO", 8000, 64000, 16, "A_LAW");
    EXPECT_EQ(g711->GetXml(), QString("    <audio_format>\r\n"
                                      "      <format>format_g711</format>\r\n"
                                      "      <mode>MONO</mode>\r\n"
                                      "      <samplerate>8000</samplerate>\r\n"
                                      "      <bitrate>64000</bitrate>\r\n"
                                      "      <law>A_LAW</law>\r\n"
                                      "    </audio_format>"));

    auto opus = coding("format_opus", "OPUS", "MUSIC_STEREO", 48000, 128000, 16, "ignored");
    // The backup flag changes only the enclosing element's name, not the fields inside it.
    opus->SetBackup(true);
    EXPECT_EQ(opus->GetXml(), QString("    <backup_audio_format>\r\n"
                                      "      <format>format_opus</format>\r\n"
                                      "      <mode>MUSIC_STEREO</mode>\r\n"
                                      "      <samplerate>48000</samplerate>\r\n"
                                      "      <bitrate>128000</bitrate>\r\n"
                                      "    </backup_audio_format>"));

    // An untouched format is still written in full: empty strings become empty elements and unset
    // numbers appear as -1 instead of being left out.
    TAudioFormats fresh;
    EXPECT_EQ(fresh.GetXml(), QString("    <audio_format>\r\n"
                                      "      <format></format>\r\n"
                                      "      <mode></mode>\r\n"
                                      "      <samplerate>-1</samplerate>\r\n"
                                      "      <bitrate>-1</bitrate>\r\n"
                                      "    </audio_format>"));
}

// Markup characters in format and mode must be escaped, or the message would no longer be well
// formed. The unknown format is written with a bit rate and without its sample bits.
TEST(ModelAudio, GetXmlEscapesValues)
{
    auto c = coding("format_<x>", "n", "A&B", 1, 2, 3);
    EXPECT_EQ(c->GetXml(), QString("    <audio_format>\r\n"
                                   "      <format>format_&lt;x&gt;</format>\r\n"
                                   "      <mode>A&amp;B</mode>\r\n"
                                   "      <samplerate>1</samplerate>\r\n"
                                   "      <bitrate>2</bitrate>\r\n"
                                   "    </audio_format>"));
}

// The text has two lines joined by CR LF: name with bits or bit rate, then sample rate, mode and
// any law.
TEST(ModelAudio, DisplayText)
{
    struct Case {
        std::unique_ptr<TAudioFormats> c;
        QString text;
    };
    // Rates are divided by 1000 and the remainder is dropped, so 256500 gives 256Kbps and 44100
    // gives 44KHz. Capital MUSIC is shortened to "M." in both name and mode, while lower-case
    // "music" stays whole.
    Case cases[] = {
        {coding("format_pcm", "PCM", "STEREO", 48000, -1, 24), "PCM 24\r\n48KHz STEREO"},
        {coding("format_g711", "G711", "MONO", 8000, 64000, -1, "U_LAW"), "G711 64Kbps\r\n8KHz MONO U_LAW"},
        {coding("format_mp2", "MPEG2", "STEREO", 44100, 256500, -1), "MPEG2 256Kbps\r\n44KHz STEREO"},
        {coding("format_opus", "OPUS MUSIC", "MUSIC_STEREO", 48000, 64000, -1), "OPUS M. 64Kbps\r\n48KHz M._STEREO"},
        {coding("format_x", "music", "x", 0, 0, 0), "music 0Kbps\r\n0KHz x"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.c->DisplayText(), k.text) << qPrintable(k.c->format);

    TAudioFormatsList list;
    // An autosync entry shows its name alone, without rates or a second line.
    EXPECT_EQ(list.AddAutosync()->DisplayText(), QString("AUTOSYNC"));
}

// Resetting clears what describes the coding but keeps what identifies the entry: its format and
// whether it is a backup. Numbers go back to -1, not 0.
TEST(ModelAudio, ResetKeepsFormatAndBackup)
{
    auto c = coding("format_pcm", "PCM", "STEREO", 48000, 1, 24, "law");
    c->SetBackup(true);
    c->AutoSync = "1";
    c->Reset();
    EXPECT_EQ(c->format, QString("format_pcm"));
    EXPECT_TRUE(c->Backup);
    EXPECT_TRUE(c->display_name.isEmpty() && c->mode.isEmpty() && c->AutoSync.isEmpty() && c->law.isEmpty());
    EXPECT_EQ(c->samplerate, -1);
    EXPECT_EQ(c->bitrate, -1);
    EXPECT_EQ(c->samplebits, -1);
}

// Sample rate and sample bits are 0 here, unlike the -1 of a fresh format, while the bit rate
// stays at -1. Code that tests for unset values has to allow for both.
TEST(ModelAudio, AutosyncEntry)
{
    TAudioFormatsList list;
    TAudioFormats* a = list.AddAutosync();
    EXPECT_EQ(a->format, QString("format_autosync"));
    EXPECT_EQ(a->display_name, QString("AUTOSYNC"));
    EXPECT_TRUE(a->mode.isEmpty());
    EXPECT_EQ(a->samplerate, 0);
    EXPECT_EQ(a->samplebits, 0);
    EXPECT_EQ(a->bitrate, -1);
    EXPECT_EQ(list.Count(), 1);
}

TEST(ModelAudio, ContainsCopyIgnoringBackupAndComparingEveryOtherField)
{
    auto backup = coding("format_opus", "OPUS", "STEREO", 48000, 64000, 16);
    backup->SetBackup(true);
    // The copy drops the backup flag, yet the list holding it must still be found to contain the
    // original.
    auto copy = TAudioFormatsList::CreateCopy(*backup);
    EXPECT_FALSE(copy->Backup);
    EXPECT_EQ(copy->display_name, QString("OPUS"));

    TAudioFormatsList list;
    list.Add(std::move(copy));
    EXPECT_TRUE(list.Contains(*backup));
    // One differing field is enough to break the match. It is cleared again below so that the mode
    // is the only difference in the last check.
    backup->AutoSync = "x";
    EXPECT_FALSE(list.Contains(*backup));
    backup->AutoSync.clear();
    backup->mode = "stereo";  // exact comparison
    EXPECT_FALSE(list.Contains(*backup));
}

TEST(ModelAudio, CopyFormatsAppendsInOrderAndClearKeepsAacFlag)
{
    TAudioFormatsList source;
    source.Add(coding("format_a", "A", "", 1, 1, 1));
    // Add returns the stored entry, so the flag is set on the item already in the list.
    source.Add(coding("format_b", "B", "", 2, 2, 2))->SetBackup(true);
    TAudioFormatsList dest;
    dest.Add(coding("format_x", "X", "", 0, 0, 0));
    dest.Add(coding("format_y", "Y", "", 0, 0, 0));
    // Copies go behind the two existing entries, giving x, y, a, b. The backup flag of b is lost
    // on the way.
    TAudioFormatsList::CopyFormats(source, dest);
    ASSERT_EQ(dest.Count(), 4);
    EXPECT_EQ(dest.GetItem(0)->format, QString("format_x"));
    EXPECT_EQ(dest.GetItem(1)->format, QString("format_y"));
    EXPECT_EQ(dest.GetItem(2)->format, QString("format_a"));
    EXPECT_EQ(dest.GetItem(3)->format, QString("format_b"));
    EXPECT_FALSE(dest.GetItem(3)->Backup);
    EXPECT_EQ(dest.GetItem(4), nullptr);
    EXPECT_EQ(dest.GetItem(-1), nullptr);

    // Copying a list into itself must stop at the four entries present at the start. A loop that
    // followed the growing count would never end.
    TAudioFormatsList::CopyFormats(dest, dest);  // into itself: doubles once
    EXPECT_EQ(dest.Count(), 8);

    // The flag lies outside the entries, so emptying the list must not reset it.
    dest.HasAacLc = true;
    dest.Clear();
    EXPECT_EQ(dest.Count(), 0);
    EXPECT_TRUE(dest.HasAacLc);
}

// Ids need not be unique: with two entries of id 7 the earlier one is found. The pointer from the
// first Add is still used after the second, so entries must not move when the list grows.
TEST(ModelAudio, SupportedListFindsFirstOfSharedIdAndClears)
{
    TAudioFormatsAOIPSupportedList list;
    auto first = std::make_unique<TAudioFormatsAOIPSupported>();
    EXPECT_EQ(first->Id, -1);
    first->Id = 7;
    first->Formats.AddAutosync();
    TAudioFormatsAOIPSupported* firstRaw = list.Add(std::move(first));
    auto second = std::make_unique<TAudioFormatsAOIPSupported>();
    second->Id = 7;
    list.Add(std::move(second));
    EXPECT_EQ(list.FindById(7), firstRaw);
    EXPECT_EQ(list.FindById(8), nullptr);

    // Resetting an entry empties its own formats and id but does not take it out of the list.
    firstRaw->Reset();
    EXPECT_EQ(firstRaw->Id, -1);
    EXPECT_EQ(firstRaw->Formats.Count(), 0);

    // The second entry still has id 7 here, so it is Clear() that makes the last lookup fail.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FindById(7), nullptr);
}
