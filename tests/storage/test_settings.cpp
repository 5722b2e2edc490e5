/*
 * Drives the settings classes against real files in a temporary program folder and compares what
 * they return with what ends up on disk. A test usually lays a file down as raw bytes, reads or
 * writes through TdsIni, TdmDataSettings or the free functions, then inspects the file again.
 * Defaults put back by a read wait in a store that instances share until the event loop turns or
 * TdsIni::FlushPending runs, so the inspecting helpers flush first. A TdsIni also keeps a second
 * file, the mirror, unless SaveInRegistry is off; the UPDATED key under REGISTRY tells which side
 * has been synchronised. Reasons for unreadable files gather in text shared by the instances too,
 * hence the calls to ForgetUnreadableSettings.
 */
#include "protocol/uCorvaneErrors.h"
#include "protocol/uProgramPaths.h"
#include "storage/cdsIni.h"
#include "storage/udmDataSettings.h"
#include "storage/uIniFile.h"
#include "storage/uSecretStore.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using corvane::test::TempProgramFolder;

namespace {

// The file as another program finds it once the event loop turned: the
// defaults that reads put back are saved together then.
QByteArray readAll(const QString& path)
{
    // Without this a default just read would still be waiting in memory, and the bytes compared
    // would be the old ones.
    TdsIni::FlushPending();
    QFile f(path);
    // A file that cannot be opened gives the same empty array as an empty file, so a test that
    // cares about the difference asks QFile::exists itself.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Writes the bytes past TdsIni, as another program would, so no instance is told of the change. It
// has to return void because ASSERT_TRUE leaves the function with a plain return; a failed open
// therefore ends this helper but not the test that called it.
void writeAll(const QString& path, const QByteArray& bytes)
{
    // The mirror's folder may not exist yet when a test lays down a mirror before the first
    // mirrored access.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// googletest builds a new fixture object for each test, so each one starts with its own
// TempProgramFolder and settings left by one test do not reach the next.
class Settings : public ::testing::Test {
protected:
    QString ini() const { return folder.iniPath(); }
    QString mirror() const { return folder.mirrorDir() + QStringLiteral("/ControlCorvane.INI"); }
    // QDir::isEmpty is also true for a folder that does not exist, so this holds whether the
    // mirror's folder was never created or was created and left empty.
    bool mirrorUntouched() const { return QDir(folder.mirrorDir()).isEmpty(); }
    // Loads the file anew through its own IniFile, so the answer is what the disk holds and not
    // what some TdsIni remembers. Pass found to tell a missing key from one with an empty value.
    QString fileValue(const QString& section, const QString& key, bool* found = nullptr) const
    {
        TdsIni::FlushPending();
        corvane::IniFile f(ini());
        f.Load();
        return f.Value(section, key, found);
    }
    QString mirrorValue(const QString& section, const QString& key, bool* found = nullptr) const
    {
        TdsIni::FlushPending();
        corvane::IniFile f(mirror());
        f.Load();
        return f.Value(section, key, found);
    }

    TempProgramFolder folder;
};

// Mirroring is on in a new TdsIni; this switches it off and hands the same instance back so that
// the first read can be chained to it. The setting stays with the instance, which is why later
// calls in a test use it without plain().
TdsIni& plain(TdsIni& ini)
{
    ini.SaveInRegistry = false;
    return ini;
}

} // namespace

// ---- the file and its names ----

TEST_F(Settings, FileNameFollowsTheProgram)
{
    // One instance serves the whole test: the name is worked out again at each call, so a changed
    // program path or field takes effect without a new TdsIni.
    TdsIni ini;
    EXPECT_EQ(ini.GetFileName(), folder.iniPath());
    corvane::SetProgramFilePath(folder.path("ControlCorvane.exe"));
    EXPECT_EQ(ini.GetFileName(), folder.path("ControlCorvane.INI"));
    // The dot belongs to the folder, not to the program's name: prog has no extension to replace,
    // so .INI is appended and my.dir stays whole.
    corvane::SetProgramFilePath(folder.path("my.dir/prog"));
    EXPECT_EQ(ini.GetFileName(), folder.path("my.dir/prog.INI"));
    ini.MyDocumentsDir = QStringLiteral("QVK");
    EXPECT_EQ(ini.GetFileName(), TdsIni::GetCommonAppDataDir() + QStringLiteral("/QVK/prog.INI"));
    // A FileName of blanks counts as unset, so the name made from MyDocumentsDir and the program
    // still holds.
    ini.FileName = QStringLiteral("   ");
    EXPECT_EQ(ini.GetFileName(), TdsIni::GetCommonAppDataDir() + QStringLiteral("/QVK/prog.INI"));
    // A FileName with text in it wins over both the program's path and MyDocumentsDir, and is
    // taken as it stands, with its own extension and letter case.
    ini.FileName = folder.path("other.ini");
    EXPECT_EQ(ini.GetFileName(), folder.path("other.ini"));
    // The mirror takes the last part of the settings file's name and drops its folder.
    EXPECT_EQ(ini.GetRegistryFileName(), folder.mirrorDir() + QStringLiteral("/other.ini"));
}

// The rule behind the rows: a default is written back when the key is missing or its text is no
// valid int, and a value that can be read leaves its line untouched. So " -7 " reads as -7 and
// keeps its spaces, while 99999999999, too big for an int, is replaced by 120.
TEST_F(Settings, ReadWritesBackDefault)
{
    struct Case {
        const char* name;
        QByteArray before;
        std::function<QString(TdsIni&)> read;
        QString result;
        QByteArray after;
    };
    const Case cases[] = {
        {"missing string", "", [](TdsIni& i) { return i.ReadString("GENERAL", "QWPVERSION", "1.1"); },
         "1.1", "[GENERAL]\nQWPVERSION=1.1\n"},
        {"present string kept", "[GENERAL]\nQWPVERSION=1.2\n",
         [](TdsIni& i) { return i.ReadString("GENERAL", "QWPVERSION", "1.1"); }, "1.2",
         "[GENERAL]\nQWPVERSION=1.2\n"},
        {"empty string is a value", "[GENERAL]\nQWPVERSION=\n",
         [](TdsIni& i) { return i.ReadString("GENERAL", "QWPVERSION", "1.1"); }, "",
         "[GENERAL]\nQWPVERSION=\n"},
        {"integer not a number", "[GENERAL]\nIncidencesListHeight=abc\n",
         [](TdsIni& i) { return QString::number(i.ReadInteger("GENERAL", "IncidencesListHeight", 120)); },
         "120", "[GENERAL]\nIncidencesListHeight=120\n"},
        {"integer out of range", "[GENERAL]\nIncidencesListHeight=99999999999\n",
         [](TdsIni& i) { return QString::number(i.ReadInteger("GENERAL", "IncidencesListHeight", 120)); },
         "120", "[GENERAL]\nIncidencesListHeight=120\n"},
        {"integer with spaces", "[GENERAL]\nIncidencesListHeight = -7 \n",
         [](TdsIni& i) { return QString::number(i.ReadInteger("GENERAL", "IncidencesListHeight", 120)); },
         "-7", "[GENERAL]\nIncidencesListHeight = -7 \n"},
        {"boolean 5 is true", "[LOG]\nLogMode=5\n",
         [](TdsIni& i) { return QString::number(i.ReadBool("LOG", "LogMode", false)); }, "1",
         "[LOG]\nLogMode=5\n"},
        {"missing boolean true writes 1", "",
         [](TdsIni& i) { return QString::number(i.ReadBool("LOG", "TX_RX", true)); }, "1",
         "[LOG]\nTX_RX=1\n"},
        {"boolean not a number", "[LOG]\nTX_RX=yes\n",
         [](TdsIni& i) { return QString::number(i.ReadBool("LOG", "TX_RX", false)); }, "0",
         "[LOG]\nTX_RX=0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share one path, so the previous row's file has to go first. A row whose before is
        // empty then starts with no file at all, and the read has to create it.
        QFile::remove(ini());
        if (!c.before.isEmpty())
            writeAll(ini(), c.before);
        TdsIni i;
        EXPECT_EQ(c.read(plain(i)), c.result);
        // The comparison is of whole files, so it also catches a default written under a second
        // line or a value rewritten in another form, such as LogMode=5 turned into 1.
        EXPECT_EQ(readAll(ini()), c.after);
    }
    EXPECT_TRUE(mirrorUntouched());
}

// The default of a missing key becomes its stored value, so two callers that disagree get the
// answer of whoever asked first: a stores 0, and b then reads false although its own default is
// true. The read by b comes before any flush, which shows that waiting defaults are shared between
// instances.
TEST_F(Settings, FirstReaderFixesTheDefault)
{
    TdsIni a, b;
    EXPECT_FALSE(plain(a).ReadBool("GENERAL", "LIST_PERM_SHOW", false));
    EXPECT_FALSE(plain(b).ReadBool("GENERAL", "LIST_PERM_SHOW", true));
    EXPECT_EQ(fileValue("GENERAL", "LIST_PERM_SHOW"), "0");
    // A write through one instance is seen at once by another.
    a.WriteInteger("GENERAL", "DOWN_TIME", 5);
    EXPECT_EQ(b.ReadInteger("GENERAL", "DOWN_TIME", 150000), 5);
}

// An empty section or key gives the caller's default on reads and is ignored on writes. With the
// mirror on this must be decided before the files are synchronised, or the UPDATED marker alone
// would create them.
TEST_F(Settings, EmptySectionOrKeyDoesNothing)
{
    for (bool mirrorOn : {false, true}) {
        TdsIni i;
        i.SaveInRegistry = mirrorOn;
        EXPECT_EQ(i.ReadString("", "K", "d"), "d");
        EXPECT_EQ(i.ReadString("S", "", "d"), "d");
        EXPECT_EQ(i.ReadInteger("", "K", 3), 3);
        EXPECT_TRUE(i.ReadBool("S", "", true));
        i.WriteString("", "K", "v");
        i.WriteInteger("S", "", 1);
        i.WriteBool("", "", true);
    }
    EXPECT_FALSE(QFile::exists(ini()));
    EXPECT_TRUE(mirrorUntouched());
}

// A name found in the file under another letter case is updated in place and keeps the file's
// spelling; a new key takes the spelling of the call. Were the match exact, the first write would
// add a second line for the same setting and the file would hold both 0 and 1.
TEST_F(Settings, NamesMatchAnyCaseAndKeepTheirSpelling)
{
    writeAll(ini(), "[General]\nvisualEquipmentsConnetionList=0\n");
    TdsIni i;
    EXPECT_FALSE(plain(i).ReadBool("GENERAL", "VisualEquipmentsConnetionList", true));
    i.WriteInteger("GENERAL", "VISUALEQUIPMENTSCONNETIONLIST", 1);
    i.WriteInteger("general", "MaxTimeDiscovering", 60);
    EXPECT_EQ(readAll(ini()), "[General]\nvisualEquipmentsConnetionList=1\nMaxTimeDiscovering=60\n");
}

// A new key goes after the last line of its section but before the blank line that closes it, so
// QWPVERSION lands behind the foreign line. A new section goes to the end with a blank line in
// front.
TEST_F(Settings, OtherLinesKeepTheirOrderAndLineEnds)
{
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n")}) {
        SCOPED_TRACE(eol.size());
        QByteArray before = "; settings\n[GENERAL]\nDEMOVERSION=0\nforeign line\n\n[LOG]\n# note\nLogMode=1\n";
        // The texts are spelled with \n and converted, so one pair of before and after serves both
        // kinds of line end.
        before.replace("\n", eol);
        writeAll(ini(), before);
        TdsIni i;
        plain(i).WriteString("GENERAL", "QWPVERSION", "1.2");
        i.WriteBool("LOG", "LogMode", false);
        i.WriteInteger("Vumeters", "MaxVuToShow", 3);
        QByteArray after = "; settings\n[GENERAL]\nDEMOVERSION=0\nforeign line\nQWPVERSION=1.2\n\n[LOG]\n"
                           "# note\nLogMode=0\n\n[Vumeters]\nMaxVuToShow=3\n";
        after.replace("\n", eol);
        EXPECT_EQ(readAll(ini()), after);
        EXPECT_TRUE(i.ReadBool("GENERAL", "DEMOVERSION", true) == false);
    }
}

// Sections nobody looked into are written back in the file's own line ends
// too, whatever ends their lines had, and the last line gets its line end.
TEST_F(Settings, UntouchedSectionsTakeTheFilesLineEnds)
{
    // In these rows the ending of the first line is the one that the saved lines get: the first
    // row turns its single \n into \r\n, the second its single \r\n into \n. The last row shows
    // that a blank line already between sections is not doubled.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"[A]\r\nx=1\r\n[B]\r\ny=2\nz=3\r\n[C]\r\nw=4",
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\nz=3\r\n[C]\r\nw=4\r\n\r\n[GENERAL]\r\nk=1\r\n"},
        {"[A]\nx=1\r\n[B]\ny=2\n", "[A]\nx=1\n[B]\ny=2\n\n[GENERAL]\nk=1\n"},
        {"[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n[GENERAL]\r\nk=1\r\n"},
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before.toStdString());
        writeAll(ini(), before);
        TdsIni i;
        plain(i).WriteInteger("GENERAL", "k", 1);
        EXPECT_EQ(readAll(ini()), after);
    }
}

// A first line that starts with U+FEFF after the byte-order mark is a line of
// text: it survives every save (it used to lose one character per save).
TEST_F(Settings, LeadingZeroWidthCharactersSurviveSaves)
{
    writeAll(ini(), "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF");
    TdsIni i;
    plain(i).WriteString("GENERAL", "DEMOVERSION", "1");
    // Two writes, because a character lost at a save would leave the first line shorter after the
    // second one. The first U+FEFF is the byte-order mark and the other two are the text of a line
    // that stands before any section.
    i.WriteString("GENERAL", "QWPVERSION", "1.2");
    EXPECT_EQ(readAll(ini()), "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF\n\n[GENERAL]\nDEMOVERSION=1\nQWPVERSION=1.2\n");
}

TEST_F(Settings, OddFileContentsDoNotBreakReads)
{
    static const char raw[] =
        "\xEF\xBB\xBF[GENERAL\n=novalue\n[GENERAL]\r\nQWPVERSION=\xE9t\xE9\0x\n[GENERAL]\nQWPVERSION=second\n";
    // The length is given explicitly because the text holds a zero byte, where a C string would
    // end; the minus one leaves out the terminator that the compiler adds.
    const QByteArray junk(raw, sizeof raw - 1);
    writeAll(ini(), junk);
    TdsIni i;
    // Three rules meet here: bytes that are not valid UTF-8 are read as Latin-1, a zero byte stays
    // inside the value, and of two sections with the same name the first one's key wins, so
    // "second" is not returned.
    EXPECT_EQ(plain(i).ReadString("GENERAL", "QWPVERSION", "1.1"), QString::fromLatin1("\xE9t\xE9") + QChar(0) + "x");
    // The unclosed header is not a section that can be asked for: the read finds nothing under
    // that name and gives its default.
    EXPECT_EQ(i.ReadInteger("[GENERAL", "x", 4), 4);
}

// Each line-break character is stored as a space, so \r\n becomes two. Written raw, the second
// half of the value would be a line of its own and DEMOVERSION would read as 1.
TEST_F(Settings, ValueWithLineBreakStaysOneLine)
{
    TdsIni i;
    plain(i).WriteString("GENERAL", "QWPVERSION", "1.1\r\nDEMOVERSION=1");
    EXPECT_FALSE(i.ReadBool("GENERAL", "DEMOVERSION", false));
    EXPECT_EQ(i.ReadString("GENERAL", "QWPVERSION", ""), "1.1  DEMOVERSION=1");
}

TEST_F(Settings, FileThatCannotBeReadGivesTheDefaultsAndSaysWhy)
{
    QDir().mkpath(ini()); // a folder where the file should be
    // The text is shared by the instances and outlives them, so reasons left by an earlier test
    // are cleared before this one checks its own.
    TdsIni::ForgetUnreadableSettings();
    TdsIni i;
    EXPECT_EQ(plain(i).ReadString("GENERAL", "QWPVERSION", "1.1"), "1.1");
    // This form takes a lowest and a highest accepted value after the default; an unreadable file
    // gives the default here as well.
    EXPECT_EQ(i.ReadInteger("CONNECTION_CONTROL", "ReconnectTime", 10000, 1000, 60000), 10000);
    EXPECT_TRUE(i.ReadBool("GENERAL", "SHOW_EVENT", true));
    EXPECT_EQ(i.ReadBools("LOG", {{"TX_RX", true}, {"DBEVENTS", false}}), (QList<bool>{true, false}));
    TdsIni mirrored; // with the registry mirror too
    EXPECT_EQ(mirrored.ReadIntegers("GENERAL", {{"LIST_FONT_SIZE", 3}}), QList<int>{3});
    EXPECT_TRUE(TdsIni::UnreadableSettings().contains(ini())) << TdsIni::UnreadableSettings().toStdString();
    EXPECT_TRUE(QFileInfo(ini()).isDir());
    // A write cannot be kept: it says so.
    EXPECT_THROW(i.WriteString("GENERAL", "QWPVERSION", "1.1"), ECorvaneError);
    // The instance is usable again once the file is.
    QDir().rmdir(ini());
    TdsIni::ForgetUnreadableSettings();
    // The default differs from the 1.1 asked for above on purpose: had the failed read left its
    // default waiting, the answer would be 1.1. The file compared next holds this one key, so the
    // defaults of the other failed reads were not saved either.
    EXPECT_EQ(i.ReadString("GENERAL", "QWPVERSION", "1.0"), "1.0");
    EXPECT_EQ(readAll(ini()), "[GENERAL]\nQWPVERSION=1.0\n");
    EXPECT_TRUE(TdsIni::UnreadableSettings().isEmpty());
}

// ---- the registry mirror ----

TEST_F(Settings, MirrorCopiesFileOnceWhenNeitherIsMarked)
{
    writeAll(ini(), "[GENERAL]\nDEMOVERSION=1\nQWPVERSION=1.2\n[LOG]\nLogMode=1\n");
    TdsIni i;
    // The first mirrored access synchronises before it reads: with neither side marked, the file's
    // keys are copied into the mirror and both get UPDATED=1. Only then is the missing MaxVuToShow
    // given its default, which is why it follows the marker in the expected text.
    EXPECT_EQ(i.ReadInteger("Vumeters", "MaxVuToShow", 2), 2);
    EXPECT_EQ(readAll(mirror()),
              "[GENERAL]\nDEMOVERSION=1\nQWPVERSION=1.2\n\n[LOG]\nLogMode=1\n\n[REGISTRY]\nUPDATED=1\n\n"
              "[Vumeters]\nMaxVuToShow=2\n");
    EXPECT_EQ(fileValue("REGISTRY", "UPDATED"), "1");

    // Marked now: a key added to the file later is not copied by the next access.
    TdsIni plainIni;
    plain(plainIni).WriteString("GENERAL", "LATER", "x");
    EXPECT_EQ(i.ReadString("GENERAL", "QWPVERSION", "1.1"), "1.2");
    // Starts as true so that the check below passes only if the lookup really set it to false.
    bool found = true;
    mirrorValue("GENERAL", "LATER", &found);
    EXPECT_FALSE(found);
}

// A marked mirror beside an unmarked file means that the file is the new one, so the mirror's keys
// are copied over it. SHOW_EVENT stands on both sides and the mirror's 0 replaces the file's 1.
// The file is marked afterwards.
TEST_F(Settings, MirrorFillsFreshFileWhenRegistryIsMarked)
{
    writeAll(mirror(), "[GENERAL]\nQWPVERSION=1.3\nSHOW_EVENT=0\n[REGISTRY]\nUPDATED=1\n");
    writeAll(ini(), "[GENERAL]\nLIST_IP_SHOW=0\nSHOW_EVENT=1\n");
    TdsIni i;
    EXPECT_EQ(i.ReadString("GENERAL", "QWPVERSION", "1.1"), "1.3");
    EXPECT_FALSE(i.ReadBool("GENERAL", "SHOW_EVENT", true));
    EXPECT_FALSE(i.ReadBool("GENERAL", "LIST_IP_SHOW", true)); // the file's own key stays
    EXPECT_EQ(fileValue("REGISTRY", "UPDATED"), "1");
}

// Once both sides are marked the file leads: its 9 replaces the 150000 that the mirror got from
// the first read. The mirror receives the value as it was understood, not the text, so
// ENABLE_RESET=7 read as a boolean arrives there as 1.
TEST_F(Settings, MirrorGetsEveryValueReadAndWritten)
{
    TdsIni i;
    EXPECT_EQ(i.ReadInteger("GENERAL", "DOWN_TIME", 150000), 150000);
    // The replacement carries the marker; without it the file would count as fresh and the
    // mirror's 150000 would overwrite the 9.
    writeAll(ini(), "[REGISTRY]\nUPDATED=1\n[GENERAL]\nDOWN_TIME=9\nLIST_FONT_SIZE=abc\nENABLE_RESET=7\n");
    EXPECT_EQ(i.ReadInteger("GENERAL", "DOWN_TIME", 150000), 9);
    EXPECT_EQ(i.ReadInteger("GENERAL", "LIST_FONT_SIZE", 0), 0);
    EXPECT_TRUE(i.ReadBool("GENERAL", "ENABLE_RESET", false));
    i.WriteString("GENERAL", "NEW", "v");
    EXPECT_EQ(mirrorValue("GENERAL", "DOWN_TIME"), "9");
    EXPECT_EQ(mirrorValue("GENERAL", "LIST_FONT_SIZE"), "0");
    EXPECT_EQ(mirrorValue("GENERAL", "ENABLE_RESET"), "1");
    EXPECT_EQ(mirrorValue("GENERAL", "NEW"), "v");
    EXPECT_EQ(fileValue("GENERAL", "ENABLE_RESET"), "7"); // not the default: the file keeps it
}

// Several booleans in one opening read, write back and mirror each as single reads do.
TEST_F(Settings, SeveralBooleansReadAsSingleReads)
{
    writeAll(ini(), "[REGISTRY]\nUPDATED=1\n[LOG]\nTX_RX=5\nDBEVENTS=abc\n");
    TdsIni i;
    // The results keep the order and number of the requests: the one with an empty key still takes
    // its place, with its own default. 5 reads as true, abc gives the default true, and the
    // missing key gives false.
    EXPECT_EQ(i.ReadBools("LOG", {{"TX_RX", false}, {"DBEVENTS", true}, {"TEXTEVENTS", false}, {"", true}}),
              QList<bool>({true, true, false, true}));
    EXPECT_EQ(fileValue("LOG", "TX_RX"), "5");        // not the default: kept
    EXPECT_EQ(fileValue("LOG", "DBEVENTS"), "1");     // unreadable: the default written back
    EXPECT_EQ(fileValue("LOG", "TEXTEVENTS"), "0");   // missing: created with its default
    EXPECT_EQ(mirrorValue("LOG", "TX_RX"), "1");
    EXPECT_EQ(mirrorValue("LOG", "TEXTEVENTS"), "0");
    // A value edited in the file is seen by the next read.
    writeAll(ini(), "[REGISTRY]\nUPDATED=1\n[LOG]\nTX_RX=0\nDBEVENTS=0\nTEXTEVENTS=1\n");
    EXPECT_EQ(i.ReadBools("LOG", {{"TX_RX", true}, {"DBEVENTS", true}, {"TEXTEVENTS", false}}),
              QList<bool>({false, false, true}));
    EXPECT_EQ(i.ReadBools("", {{"TX_RX", true}}), QList<bool>({true}));
}

// ---- typed settings ----

TEST_F(Settings, EveryGetterStoresItsDefault)
{
    // The order of the calls below matters: keys are added as they are first read, and sections as
    // they are first needed, so moving a line changes the file compared at the end.
    TdmDataSettings s;
    EXPECT_TRUE(s.GetVisualEquipmentsConnetionList());
    EXPECT_EQ(s.GetEquipmentSize(), 0);
    EXPECT_EQ(s.GetIncidencesListHeight(), 120);
    EXPECT_EQ(s.GetAutoRecallMode(), 1);
    EXPECT_FALSE(s.GetAvoidAutoDiscovering());
    EXPECT_FALSE(s.GetDemoVersion());
    EXPECT_EQ(s.GetQWPVersion(), "1.1");
    EXPECT_EQ(s.GetMaxTimeDiscovering(), 50);
    EXPECT_EQ(s.GetMaxTimeListenAutoInsert(), 100);
    EXPECT_EQ(s.GetKeepAliveTimeToSend(), 6000);
    EXPECT_EQ(s.GetReconnectTime(), 10000);
    EXPECT_EQ(s.GetWatchdogKeepAlive(), 12);
    EXPECT_EQ(s.GetTimeGetScreen(), 4);
    EXPECT_EQ(s.GetTimePerformDataIn(), 200);
    EXPECT_EQ(s.GetDataIPMethod(), 1);
    EXPECT_TRUE(s.GetGetScreenTriggeredDelayed());
    // Ten models leave seven keys in the file: models 3, 6 and 7 share CorvaneTalum, and model 9
    // has no key, so its default is returned but not stored.
    for (int m = 0; m <= 9; ++m)
        EXPECT_EQ(s.GetColorType(TCorvaneModel(m)), 9803157);
    EXPECT_FALSE(s.GetLogMode());
    EXPECT_EQ(s.GetMaxTimeWaiting(), 4000);
    EXPECT_EQ(s.GetMaxVuToShow(), 2);
    EXPECT_EQ(s.GetDateFormatIndicated(), "dd/mm/yyyy");

    EXPECT_EQ(readAll(ini()),
              "[GENERAL]\nVisualEquipmentsConnetionList=1\nEquipmentSize=Normal\nIncidencesListHeight=120\n"
              "AutoRecallMode=1\nAvoidAutoDiscovering=0\nDEMOVERSION=0\nQWPVERSION=1.1\nMaxTimeDiscovering=50\n"
              "MaxTimeListenAutoInsert=100\n\n"
              "[CONNECTION_CONTROL]\nKeepAliveTimeToSend=6000\nReconnectTime=10000\nWatchdogKeepAlive=12\n"
              "TimeGetScreen=4\nTimePerformDataIn=200\nDataIPMethod=1\nGetScreenTriggeredDelayed=1\n\n"
              "[COLORTYPES]\nCorvaneUnknown=9803157\nCorvaneBrisal=9803157\nCorvaneOstrand=9803157\n"
              "CorvaneTalum=9803157\nCorvaneVastrel=9803157\nCorvaneNolk=9803157\nCorvaneMorvik=9803157\n\n"
              "[LOG]\nLogMode=0\n\n[Vumeters]\nMaxTimeWaiting=4000\nMaxVuToShow=2\n\n"
              "[DATEFORMAT]\nDateFormatIndicated=dd/mm/yyyy\n");
    EXPECT_TRUE(mirrorUntouched());
}

// The size is stored as a word. A number without one, such as 4 or -1, stores an empty text, which
// reads back as 0, and so does Big although it is written for 2.
TEST_F(Settings, EquipmentSizeTexts)
{
    const struct { int set; const char* stored; int get; } cases[] = {
        {0, "Normal", 0}, {1, "Small", 1}, {2, "Big", 0}, {3, "ListVisual", 3}, {4, "", 0}, {-1, "", 0},
    };
    TdmDataSettings s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        s.SetEquipmentSize(c.set);
        EXPECT_EQ(fileValue("GENERAL", "EquipmentSize"), c.stored);
        EXPECT_EQ(s.GetEquipmentSize(), c.get);
    }
    // The words are matched with their exact letter case, unlike section and key names: small is
    // not Small, so the size reads as 0 and not 1.
    writeAll(ini(), "[GENERAL]\nEquipmentSize=small\n");
    EXPECT_EQ(GetEquipmentSize(), 0);
}

// Modes 1 to 3 are accepted; anything else counts as 1, on reading and on writing alike.
TEST_F(Settings, AutoRecallModeLimits)
{
    const struct { const char* stored; quint8 get; } reads[] = {
        {"2", 2}, {"3", 3}, {"0", 1}, {"4", 1}, {"7", 1}, {"x", 1},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.stored);
        writeAll(ini(), QByteArray("[GENERAL]\nAutoRecallMode=") + r.stored + "\n");
        EXPECT_EQ(GetAutoRecallMode(), r.get);
    }
    const struct { quint8 set; const char* stored; } writes[] = {
        {0, "1"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "1"}, {5, "1"}, {255, "1"},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(int(w.set));
        SetAutoRecallMode(w.set);
        EXPECT_EQ(fileValue("GENERAL", "AutoRecallMode"), w.stored);
    }
    writeAll(ini(), "[GENERAL]\nAutoRecallMode=7\n");
    // 5 counts as 1 and the stored 7 already reads as 1, so the mode does not change and the file
    // keeps its 7.
    SetAutoRecallMode(5);
    EXPECT_EQ(readAll(ini()), "[GENERAL]\nAutoRecallMode=7\n");
}

// Models 3, 6 and 7 share one key, so a colour set for one is seen by the others. It is stored in
// decimal: 0x0000FF becomes 255.
TEST_F(Settings, ColorTypeKeysByModel)
{
    SetColorType(6, 0x0000FF);
    EXPECT_EQ(GetColorType(3), 0x0000FF);
    EXPECT_EQ(GetColorType(7), 0x0000FF);
    EXPECT_EQ(fileValue("COLORTYPES", "CorvaneTalum"), "255");
    SetColorType(8, 1);
    EXPECT_EQ(fileValue("COLORTYPES", "CorvaneMorvik"), "1");
    // Models 9 and 255 have no key: setting them writes nothing, and reading gives the default
    // colour without storing it, as the whole-file comparison shows.
    SetColorType(9, 2);
    SetColorType(255, 2);
    EXPECT_EQ(GetColorType(9), 9803157);
    EXPECT_EQ(readAll(ini()), "[COLORTYPES]\nCorvaneTalum=255\nCorvaneMorvik=1\n");
}

TEST_F(Settings, OneShotRoutinesUseTheFile)
{
    writeAll(ini(), "[GENERAL]\nDEMOVERSION=1\n[LOG]\nLogMode=1\n[CONNECTION_CONTROL]\nDataIPMethod=2\n");
    EXPECT_TRUE(GetDemoVersion());
    EXPECT_TRUE(GetLogMode());
    EXPECT_EQ(GetDataIPMethod(), 2);
    SetQWPVersion("1.2");
    EXPECT_EQ(GetQWPVersion(), "1.2");
    SetVisualEquipmentsConnetionList(false);
    EXPECT_FALSE(GetVisualEquipmentsConnetionList());
    // Zero is a height like any other here; it must not be taken for an unset value and turned
    // into the default 120.
    SetIncidencesListHeight(0);
    EXPECT_EQ(GetIncidencesListHeight(), 0);
    EXPECT_TRUE(mirrorUntouched());
}

// A read repeated while the files stay as they were is answered without
// opening them; whoever changes a file afterwards (another program, with the
// same size and within the same second) is seen by the next read.
TEST_F(Settings, AChangedFileIsReadAgainAfterRepeatedReads)
{
    const auto settle = [] { QThread::msleep(80); }; // file times move in clock ticks
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "file only");
        writeAll(ini(), "[REGISTRY]\nUPDATED=1\n[LOG]\nLogMode=1\n");
        // Long enough for the file's time to lie clearly in the past, so the repeated reads below
        // can be answered from the remembered text.
        settle();
        TdsIni i;
        i.SaveInRegistry = mirrored;
        for (int n = 0; n < 3; ++n) // the first read fills the mirror: then nothing changes
            EXPECT_TRUE(i.ReadBool("LOG", "LogMode", false));
        settle();
        EXPECT_TRUE(i.ReadBool("LOG", "LogMode", false));
        EXPECT_TRUE(i.ReadBool("LOG", "LogMode", false));

        // No settling before the next read: neither the size nor the passing of time gives the
        // change away, so this is the hardest moment to notice it.
        writeAll(ini(), "[REGISTRY]\nUPDATED=1\n[LOG]\nLogMode=0\n"); // same size
        EXPECT_FALSE(i.ReadBool("LOG", "LogMode", false));
        settle();
        EXPECT_FALSE(i.ReadBool("LOG", "LogMode", false));
        EXPECT_FALSE(i.ReadBool("LOG", "LogMode", false));
        writeAll(ini(), "[REGISTRY]\nUPDATED=1\n[LOG]\nLogMode=2\n");
        EXPECT_TRUE(i.ReadBool("LOG", "LogMode", false));
        // The same stored 2 is asked for as a boolean, an integer and a text. What is remembered
        // must be the text and not one converted answer, or the second kind of read would get the
        // first one's result.
        EXPECT_EQ(i.ReadInteger("LOG", "LogMode", 0), 2);
        settle();
        EXPECT_EQ(i.ReadInteger("LOG", "LogMode", 0), 2);
        EXPECT_EQ(i.ReadString("LOG", "LogMode", QString()), QStringLiteral("2"));
        // This program's own write is seen at once.
        i.WriteInteger("LOG", "LogMode", 3);
        EXPECT_EQ(i.ReadInteger("LOG", "LogMode", 0), 3);

        // Several booleans read together follow the same rule.
        const QList<std::pair<QString, bool>> flags{{"DBEVENTS", false}, {"TEXTEVENTS", true}};
        writeAll(ini(), "[REGISTRY]\nUPDATED=1\n[LOG]\nDBEVENTS=1\nTEXTEVENTS=0\n");
        settle();
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(i.ReadBools("LOG", flags), QList<bool>({true, false}));
        settle();
        EXPECT_EQ(i.ReadBools("LOG", flags), QList<bool>({true, false}));
        writeAll(ini(), "[REGISTRY]\nUPDATED=1\n[LOG]\nDBEVENTS=0\nTEXTEVENTS=1\n"); // same size
        EXPECT_EQ(i.ReadBools("LOG", flags), QList<bool>({false, true}));
        settle();
        EXPECT_EQ(i.ReadBools("LOG", flags), QList<bool>({false, true}));
        EXPECT_EQ(i.ReadBools("LOG", flags), QList<bool>({false, true}));
    }
}

// A file this program has just written is read as the file says, whatever
// names went into it (some read back as other names, headers or comments) and
// when another program changes it within the same clock tick.
TEST_F(Settings, AFileJustWrittenReadsAsTheFileSays)
{
    // Everything a load of the file finds, as names, keys and values.
    const auto contents = [](const QString& path) {
        // A new IniFile for each path, so that nothing held by the instance that did the saving
        // can colour the result.
        corvane::IniFile f(path);
        f.Load();
        QStringList out;
        for (const QString& section : f.Sections())
            for (const QString& key : f.Keys(section))
                out << section + QLatin1Char('|') + key + QLatin1Char('=') + f.Value(section, key);
        return out;
    };
    const std::pair<QString, QString> names[] = {
        {"GENERAL", "DEMOVERSION"}, {"Odd", "[Head]"}, {"A]B", "k"}, {" Pad ", "k"},
        {"S", "a=b"},               {"S", ";c"},       {"S", " k "}, {"Line\nBreak", "k"},
    };
    for (const auto& [section, key] : names) {
        SCOPED_TRACE((section + QLatin1Char('|') + key).toStdString());
        writeAll(ini(), "[S]\nx=1\n");
        QThread::msleep(80); // settled: its text is remembered
        corvane::IniFile w(ini());
        w.Load();
        w.SetValue(section, key, QStringLiteral("1"));
        w.Save();
        // The copy holds the same bytes under a path that no IniFile has loaded or saved, so its
        // contents come from parsing alone. If the saved file were answered from the names given
        // to SetValue instead, the two lists would differ.
        const QString copy = ini() + QStringLiteral(".copy");
        // QFile::copy refuses to overwrite, so the previous round's copy has to be removed first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(ini(), copy));
        EXPECT_EQ(contents(ini()), contents(copy));
    }
    // The last case changes the file right after this program's own save, with the same size. An
    // answer taken from the text just saved would be 2; the file says 3.
    corvane::IniFile w(ini());
    w.Load();
    w.SetValue("S", "x", "2");
    w.Save();
    QByteArray other = readAll(ini());
    other.replace("x=2", "x=3"); // same size, at once
    writeAll(ini(), other);
    EXPECT_EQ(fileValue("S", "x"), "3");
}

// Every key of a file copied into an empty one at once (the mirror's first
// filling) makes the same file as copying them one by one.
TEST_F(Settings, CopyingEveryKeyAtOnceIsCopyingThemOneByOne)
{
    // The source is made of awkward cases: names repeated in another letter case, a section that
    // appears twice, a comment that looks like a key, a line without an equals sign and a value
    // with a lone \r inside. Copying in bulk and copying singly have to agree on them.
    QByteArray source = "; foreign\r\n[One]\r\n a = 1 \r\nA=dup\r\n;c=x\r\n\r\n[empty]\r\njust text\r\n"
                        "[ONE]\r\nlater=2\r\n[Two]\r\nv=x\ry\r\n[Many]\r\n";
    for (int k = 0; k < 20; ++k)
        source += "k" + QByteArray::number(k) + "=" + QByteArray::number(k) + "\r\n";
    // Repeats of keys already present, one in another letter case. The first line wins, so K19 is
    // 19 and not "again", as the loop below checks before saving.
    source += "K3=again\r\nk19=again\r\n";
    writeAll(ini(), source);
    corvane::IniFile from(ini());
    from.Load();
    const QString atOnce = ini() + QStringLiteral(".once");
    const QString oneByOne = ini() + QStringLiteral(".each");
    for (const QString& path : {atOnce, oneByOne}) {
        QFile::remove(path);
        corvane::IniFile to(path);
        // The file was just removed, so this load finds nothing and the copy starts empty.
        to.Load();
        if (path == atOnce) {
            to.SetValues(from);
        } else {
            for (const QString& section : from.Sections())
                for (const QString& key : from.Keys(section))
                    to.SetValue(section, key, from.Value(section, key));
        }
        EXPECT_EQ(to.Value("Many", "K19"), "19");
        to.Save();
    }
    EXPECT_EQ(readAll(atOnce), readAll(oneByOne));
    // The copy is a new file and gets \n line ends although its source uses \r\n; the line ends
    // are not copied along with the values.
    EXPECT_TRUE(readAll(atOnce).contains("[Many]\nk0=0\n")) << readAll(atOnce).toStdString();
}

// Each request is settled on its own within the one opening: 500 is kept, x gives 12, the missing
// key gives -1, and the empty name gives its default 7 without storing it. A negative default is
// stored and mirrored like any other.
TEST_F(Settings, SeveralIntegersReadAsSingleReads)
{
    writeAll(ini(), "[REGISTRY]\nUPDATED=1\n[CONNECTION_CONTROL]\nReconnectTime=500\nWatchdogKeepAlive=x\n");
    TdsIni i;
    EXPECT_EQ(i.ReadIntegers("CONNECTION_CONTROL", {{"ReconnectTime", 10000}, {"WatchdogKeepAlive", 12},
                                                    {"DataIPMethod", -1}, {"", 7}}),
              QList<int>({500, 12, -1, 7}));
    EXPECT_EQ(fileValue("CONNECTION_CONTROL", "ReconnectTime"), "500");  // not the default: kept
    EXPECT_EQ(fileValue("CONNECTION_CONTROL", "WatchdogKeepAlive"), "12"); // unreadable: the default written back
    EXPECT_EQ(fileValue("CONNECTION_CONTROL", "DataIPMethod"), "-1");     // missing: created with its default
    EXPECT_EQ(mirrorValue("CONNECTION_CONTROL", "ReconnectTime"), "500");
    EXPECT_EQ(mirrorValue("CONNECTION_CONTROL", "DataIPMethod"), "-1");
    // A value edited in the file is seen by the next read.
    writeAll(ini(), "[REGISTRY]\nUPDATED=1\n[CONNECTION_CONTROL]\nReconnectTime=9\nWatchdogKeepAlive=3\n");
    EXPECT_EQ(i.ReadIntegers("CONNECTION_CONTROL", {{"ReconnectTime", 10000}, {"WatchdogKeepAlive", 12}}),
              QList<int>({9, 3}));
    EXPECT_EQ(i.ReadIntegers("", {{"ReconnectTime", 10000}}), QList<int>({10000}));
}

TEST_F(Settings, LinkSettingsAreTheSingleGettersInOneRead)
{
    // Same values and the same file as the getters one after the other, from
    // a file without them and from one holding other values.
    for (const char* start : {"", "[CONNECTION_CONTROL]\nTimePerformDataIn=50\nDataIPMethod=0\nKeepAliveTimeToSend=7\n"}) {
        writeAll(ini(), start);
        TdmDataSettings single;
        // These five calls are made in the order in which GetLinkSettings has to read, because a
        // missing key is added when it is read and the two files are compared byte for byte. From
        // an empty file, another order would give the same values but fail that comparison.
        const int method = single.GetDataIPMethod();
        const int watchdog = single.GetWatchdogKeepAlive();
        const int keepAlive = single.GetKeepAliveTimeToSend();
        const int reconnect = single.GetReconnectTime();
        const int perform = single.GetTimePerformDataIn();
        const QByteArray bySingles = readAll(ini());

        // The single reads have written their defaults back, so the starting text is laid down
        // again; otherwise the combined read would find nothing left to add.
        writeAll(ini(), start);
        const TdmDataSettings::TLinkSettings s = TdmDataSettings().GetLinkSettings();
        EXPECT_EQ(s.DataIPMethod, method) << start;
        EXPECT_EQ(s.WatchdogKeepAlive, watchdog) << start;
        EXPECT_EQ(s.KeepAliveTimeToSend, keepAlive) << start;
        EXPECT_EQ(s.ReconnectTime, reconnect) << start;
        EXPECT_EQ(s.TimePerformDataIn, perform) << start;
        EXPECT_EQ(readAll(ini()), bySingles) << start;
    }
}

TEST_F(Settings, TimingSettingsOutOfRangeReadAsTheirDefault)
{
    using Getter = int (TdmDataSettings::*)();
    // One row per ranged setting. The getter is held as a member pointer so that the same checks
    // run through the real accessor with its own range and default.
    struct Case {
        const char* section;
        const char* key;
        Getter get;
        int defaultValue;
        corvane::TSettingRange range;
    };
    const Case cases[] = {
        {"CONNECTION_CONTROL", "KeepAliveTimeToSend", &TdmDataSettings::GetKeepAliveTimeToSend, 6000,
         corvane::kKeepAliveTimeToSendRange},
        {"CONNECTION_CONTROL", "WatchdogKeepAlive", &TdmDataSettings::GetWatchdogKeepAlive, 12,
         corvane::kWatchdogKeepAliveRange},
        {"CONNECTION_CONTROL", "ReconnectTime", &TdmDataSettings::GetReconnectTime, 10000, corvane::kReconnectTimeRange},
        {"CONNECTION_CONTROL", "TimePerformDataIn", &TdmDataSettings::GetTimePerformDataIn, 200,
         corvane::kTimePerformDataInRange},
        {"CONNECTION_CONTROL", "TimeGetScreen", &TdmDataSettings::GetTimeGetScreen, 4, corvane::kTimeGetScreenRange},
        {"Vumeters", "MaxTimeWaiting", &TdmDataSettings::GetMaxTimeWaiting, 4000, corvane::kMaxTimeWaitingRange},
        {"GENERAL", "MaxTimeDiscovering", &TdmDataSettings::GetMaxTimeDiscovering, 50, corvane::kMaxTimeDiscoveringRange},
        {"GENERAL", "MaxTimeListenAutoInsert", &TdmDataSettings::GetMaxTimeListenAutoInsert, 100,
         corvane::kMaxTimeListenAutoInsertRange},
    };
    for (const Case& c : cases) {
        // Stores one value in an otherwise empty file and reads it through a new TdmDataSettings,
        // so the rows and values do not influence each other.
        const auto read = [&](const QString& stored) {
            writeAll(ini(), QStringLiteral("[%1]\n%2=%3\n").arg(c.section, c.key, stored).toUtf8());
            return (TdmDataSettings().*c.get)();
        };
        // 0 and -1 stand in the list beside the range's own limits, so a floor has to be at least
        // 1. The ceiling is widened to qint64 before one is added, as the sum could overflow an
        // int, and 3000000000 is beyond an int altogether.
        for (const QString& outside : {QStringLiteral("0"), QStringLiteral("-1"), QString::number(c.range.Floor - 1),
                                       QString::number(qint64(c.range.Ceiling) + 1), QStringLiteral("3000000000")}) {
            EXPECT_EQ(read(outside), c.defaultValue) << c.key << "=" << outside.toStdString();
            EXPECT_EQ(fileValue(c.section, c.key), QString::number(c.defaultValue)) << c.key; // replaced, as a malformed value is
        }
        // Both limits belong to the range: the lowest and the highest value are returned as they
        // are stored.
        EXPECT_EQ(read(QString::number(c.range.Floor)), c.range.Floor) << c.key;
        EXPECT_EQ(read(QString::number(c.range.Ceiling)), c.range.Ceiling) << c.key;
    }
    // The watchdog's seconds always fit a timer's milliseconds.
    EXPECT_LE(qint64(corvane::kWatchdogKeepAliveRange.Ceiling) * 1000, qint64(INT_MAX));

    // The link's own read in one opening follows the same ranges.
    writeAll(ini(), "[CONNECTION_CONTROL]\nKeepAliveTimeToSend=0\nWatchdogKeepAlive=3000000\nReconnectTime=0\n"
                    "TimePerformDataIn=0\n");
    // 3000000 seconds would be 3000000000 milliseconds, more than the 2147483647 an int holds, so
    // the watchdog falls back to 12 just as the zeros fall back to their defaults.
    const TdmDataSettings::TLinkSettings s = TdmDataSettings().GetLinkSettings();
    EXPECT_EQ(s.KeepAliveTimeToSend, 6000);
    EXPECT_EQ(s.WatchdogKeepAlive, 12);
    EXPECT_EQ(s.ReconnectTime, 10000);
    EXPECT_EQ(s.TimePerformDataIn, 200);

    // The equipment list's watchdog, read through a window's own component.
    writeAll(ini(), "[GENERAL]\nDOWN_TIME=0\n");
    TdsIni window;
    EXPECT_EQ(window.ReadInteger("GENERAL", "DOWN_TIME", 150000, corvane::kDownTimeRange.Floor,
                                 corvane::kDownTimeRange.Ceiling),
              150000);
}

// ---- the default remote-control password ----

TEST_F(Settings, DefaultRemotePassIsUnsetUntilSetAndNeverStoredInTheClear)
{
    // An unset code is nullopt and not 0, so the caller can tell "no code" from a number.
    EXPECT_EQ(GetDefaultRemotePass(), std::nullopt);

    SetDefaultRemotePass(42);
    EXPECT_EQ(GetDefaultRemotePass(), 42);
    const QString stored = fileValue(QStringLiteral("GENERAL"), QStringLiteral("DefaultRemotePass"));
    EXPECT_TRUE(corvane::IsProtectedSecret(stored)) << stored.toStdString();
    EXPECT_FALSE(readAll(ini()).contains("=42")) << "the code is not in the file in the clear";
    EXPECT_FALSE(QFile::exists(mirror())) << "no registry copy";

    SetDefaultRemotePass(std::nullopt);
    EXPECT_EQ(GetDefaultRemotePass(), std::nullopt);
    SetDefaultRemotePass(12345); // five digits are no setting
    EXPECT_EQ(GetDefaultRemotePass(), std::nullopt);

    // A value another user's key protected is reported, never read as unset.
    SetDefaultRemotePass(7);
    // Removing the key file leaves a protected value that the present key cannot open, the same
    // situation as another user's key. The getter throws, because returning nullopt would make a
    // stored code look as if none had been set.
    QFile::remove(corvane::SecretKeyFilePath());
    EXPECT_THROW(GetDefaultRemotePass(), corvane::ESecretUnreadable);
}

// A first start reads hundreds of settings, each missing: their defaults go
// into the file together, once, not the whole file once per read (a large
// file made that take seconds). Another reader of the same key meanwhile
// reads what the file will hold.
TEST_F(Settings, DefaultsReadAtAFirstStartAreWrittenOnceTogether)
{
    writeAll(ini(), QByteArray("[OTHER]\nBIG=") + QByteArray(1 << 16, 'x') + "\n");
    TdsIni i;
    i.ReadString("OTHER", "BIG", ""); // the first open marks the file and its mirror as synchronised
    // Reads with a plain QFile, because readAll above would flush the waiting defaults and spoil
    // what is being measured.
    const QByteArray before = [&] { QFile f(ini()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    for (int k = 0; k < 200; ++k)
        EXPECT_EQ(i.ReadInteger("GENERAL", QStringLiteral("KEY%1").arg(k), k), k);
    // A different instance with a different default gets 7: the waiting value answers before it
    // has reached the disk, so a later reader cannot settle on 99 meanwhile.
    EXPECT_EQ(TdsIni().ReadInteger("GENERAL", "KEY7", 99), 7) << "reads what the file will hold";
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "nothing written per read";
    }
    // The loop turns: all of them at once.
    QCoreApplication::processEvents();
    corvane::IniFile f(ini());
    f.Load();
    for (int k = 0; k < 200; ++k)
        EXPECT_EQ(f.Value("GENERAL", QStringLiteral("KEY%1").arg(k)), QString::number(k)) << k;
    // The large value passed through the joint save with its 65536 characters still there.
    EXPECT_EQ(f.Value("OTHER", "BIG").size(), 1 << 16);
    bool found = false;
    mirrorValue("GENERAL", "KEY199", &found);
    EXPECT_TRUE(found) << "the mirror too";
}

// A settings file far beyond any the program writes is not read into memory:
// every read gives its default, the user is told why once, the file stays.
TEST_F(Settings, AFileBeyondTheBoundIsNotReadAndStaysAsItIs)
{
    // The filling alone is as long as the bound, so the text around it takes the file past it.
    // QWPVERSION stands near the start with 1.0, which would show if the file were read in part.
    const QByteArray big = QByteArray("[GENERAL]\nQWPVERSION=1.0\nBLOB=")
                           + QByteArray(int(corvane::IniFile::kMaxFileBytes), 'y') + "\n";
    writeAll(ini(), big);
    TdsIni::ForgetUnreadableSettings();
    TdsIni i;
    EXPECT_EQ(i.ReadString("GENERAL", "QWPVERSION", "1.1"), "1.1");
    EXPECT_TRUE(TdsIni::UnreadableSettings().contains(QLatin1String("larger than 8 MB")))
        << TdsIni::UnreadableSettings().toStdString();
    // Saving would replace contents that were not read, so the write is refused with an error
    // instead of losing them.
    EXPECT_THROW(i.WriteString("GENERAL", "QWPVERSION", "1.2"), ECorvaneError);
    // Had the read above left its default waiting, it would be written now and the size below
    // would change.
    TdsIni::FlushPending();
    EXPECT_EQ(QFileInfo(ini()).size(), big.size());
    TdsIni::ForgetUnreadableSettings();
}

// A file of exactly the bound is read; nothing the program writes back (the
// synchronisation marker, the defaults of missing keys) takes it past the bound,
// so later starts read it too and a port closed in it stays closed.
TEST_F(Settings, AFileAtTheBoundIsNeverWrittenPastIt)
{
    const QByteArray head("[GENERAL]\nINCOMING_RMT_CONNECT=0\n[PAD]\nBLOB=");
    // The minus one leaves room for the closing line break, so that the whole file comes to
    // exactly kMaxFileBytes.
    const QByteArray atBound = head + QByteArray(int(corvane::IniFile::kMaxFileBytes) - head.size() - 1, 'y') + "\n";
    ASSERT_EQ(atBound.size(), corvane::IniFile::kMaxFileBytes);
    writeAll(ini(), atBound);
    TdsIni::ForgetUnreadableSettings();
    // Two rounds stand for two starts of the program: if the first one let the file grow, the
    // second would find it too large and read the port setting as its default, true.
    for (int start = 0; start < 2; ++start) {
        TdsIni mirrored;
        EXPECT_FALSE(mirrored.ReadBool("GENERAL", "INCOMING_RMT_CONNECT", true)) << start;
        TdsIni i;
        // A default that no longer fits is returned but quietly left out of the file, and this
        // does not count as an unreadable file. The explicit write further down is different: the
        // caller asked for it, so it throws.
        EXPECT_EQ(plain(i).ReadString("GENERAL", "QWPVERSION", "1.1"), "1.1");
        EXPECT_EQ(i.ReadInteger("CONNECTION_CONTROL", "ReconnectTime", 10000), 10000);
        EXPECT_THROW(i.WriteString("GENERAL", "EquipmentSize", "Small"), ECorvaneError) << "would pass the bound";
        TdsIni::FlushPending();
        EXPECT_EQ(readAll(ini()), atBound) << start;
        EXPECT_TRUE(TdsIni::UnreadableSettings().isEmpty()) << TdsIni::UnreadableSettings().toStdString();
    }
}

// A file that cannot be read gives the values the user's mirror keeps, as a
// fresh file beside a synchronised mirror would; the file and mirror stay.
TEST_F(Settings, AFileThatCannotBeReadGivesTheMirrorsValues)
{
    // The UPDATED marker is what makes this mirror usable as a source; the end of the test takes
    // it away to show the difference.
    const QByteArray mirrorText("[GENERAL]\nINCOMING_RMT_CONNECT=0\nQWPVERSION=1.0\n[REGISTRY]\nUPDATED=1\n");
    writeAll(mirror(), mirrorText);
    const QByteArray over = QByteArray("[GENERAL]\nINCOMING_RMT_CONNECT=0\nBLOB=")
                            + QByteArray(int(corvane::IniFile::kMaxFileBytes), 'y') + "\n";
    writeAll(ini(), over);
    TdsIni::ForgetUnreadableSettings();
    TdsIni mirrored;
    EXPECT_FALSE(mirrored.ReadBool("GENERAL", "INCOMING_RMT_CONNECT", true));
    TdsIni i;
    // Even an instance with mirroring off falls back to the mirror when the file cannot be read:
    // 1.0 comes from there, and 1.1 would be the default.
    EXPECT_EQ(plain(i).ReadString("GENERAL", "QWPVERSION", "1.1"), "1.0");
    EXPECT_EQ(i.ReadInteger("CONNECTION_CONTROL", "ReconnectTime", 10000), 10000) << "missing there too";
    EXPECT_EQ(i.ReadBools("GENERAL", {{"INCOMING_RMT_CONNECT", true}}), QList<bool>{false});
    EXPECT_TRUE(TdsIni::UnreadableSettings().contains(QLatin1String("larger than 8 MB")));
    TdsIni::FlushPending();
    EXPECT_EQ(QFileInfo(ini()).size(), over.size());
    // The mirror is compared whole, so the default given for the missing ReconnectTime was not
    // added to it.
    EXPECT_EQ(readAll(mirror()), mirrorText);
    // A mirror never synchronised holds nothing to go by: the defaults.
    writeAll(mirror(), "[GENERAL]\nINCOMING_RMT_CONNECT=0\n");
    // The mirror still says 0, but without the marker it is not consulted, and the default true is
    // returned.
    EXPECT_TRUE(TdsIni().ReadBool("GENERAL", "INCOMING_RMT_CONNECT", true));
    TdsIni::ForgetUnreadableSettings();
}
