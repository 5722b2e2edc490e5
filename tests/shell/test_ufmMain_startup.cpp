/*
 * Starts the real main window in a temporary program folder and checks how it opens, refuses,
 * closes and logs to an installation. The usual path is to lay out the folder and its settings,
 * register installations in the list, start, then wait until the program has either loaded or
 * terminated. Questions and notices do not block: their texts collect in messages, and answers
 * queues the replies. Results are read from the window, from the settings and text files, or by
 * SQL from the installation's database. The protocol version is a global that outlives the window,
 * so tests that change it set it back.
 */
#include "MainWindowFixture.h"

#include "protocol/uCorvaneBrisalConstQwp.h"
#include "shell/uEventsListModel.h"
#include "storage/uEventsRecorder.h"
#include "storage/uIniFile.h"
#include "shell/uRegEventBuilders.h"
#include "shell/ufmEventsInfoExceed.h"
#include "shell/ufmFirstExecution.h"
#include "support/FullDiskVfs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <csignal>

using namespace corvane;
using namespace corvane::test;

namespace {
// Compared whole against the message list, so the line break stays CR LF exactly as the program
// writes it.
const QString kNoFolders = QStringLiteral("Folder data or data\\wav do not exists.\r\nPlease, recover init data folder.");
const QString kNoProjects = QStringLiteral("A functional error has occurred.\r\nPlease, recover init databases files.");

// Reads one column as display text from row 0 down, so comparing the result checks the number and
// the order of the rows too. An empty model gives an empty list.
QStringList modelColumn(const TEventsListModel& m, int column)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, column).data().toString();
    return out;
}
} // namespace

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class MainStartup : public MainWindowFixture {};

// The window is checked straight after start(), before the events that load the installation have
// run. That is why it must still be disabled here, and why the wait for the load comes last.
TEST_F(MainStartup, ShowsTheTitleAndTheClockAndStartsDisabled)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("QVK ControlCORVANE"));
    EXPECT_FALSE(m.MainEnabled());
    auto* clock = m.findChild<QLabel*>(QStringLiteral("LTime"));
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->text().size(), 8) << "the clock shows hh:mm:ss before the first tick";
    ASSERT_TRUE(waitLoaded());
}

// The program's own ports, as devices and the discovery answer expect them;
// tests start it on others (MainWindowFixture::start).
TEST_F(MainStartup, TheProgramListensOn4422AndDiscoversOn6633)
{
    // Built directly and not through start(), which would replace the ports this test is about.
    TfmMain m;
    EXPECT_EQ(m.Ports().Inbound, 4422);
    EXPECT_EQ(m.Ports().Discovery, 6633);
}

TEST_F(MainStartup, MissingDataFoldersEndTheProgramWithoutCreatingFolders)
{
    // With "data" present only data\wav is missing, and the same single message is expected:
    // either folder lacking is enough to end the program.
    for (const char* present : {"", "data"}) {
        SCOPED_TRACE(present);
        TempProgramFolder bare(false);
        // Declared before the window of this round is made; main.reset() at the end of the round
        // destroys the window while the folder still exists.
        if (*present)
            QDir(bare.dir()).mkpath(QString::fromLatin1(present));
        messages.clear();
        main = std::make_unique<TfmMain>();
        // The spy is attached before the event loop runs, so an end signalled during the wait is
        // counted. The count must be exactly one.
        QSignalSpy ended(main.get(), &TfmMain::ProgramEnded);
        ASSERT_TRUE(waitTerminated());
        EXPECT_EQ(messages, QStringList{kNoFolders});
        EXPECT_EQ(ended.count(), 1);
        // The folder check comes before img and log are made. Compare the missing installations
        // list below, where the start gets further and both folders do appear.
        EXPECT_FALSE(QFileInfo::exists(bare.path("img")));
        EXPECT_FALSE(QFileInfo::exists(bare.path("log")));
        // Read only after the program has terminated, because the panel height reaches the file at
        // the closing and not at the creation.
        QFile ini(bare.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(ini.readAll());
        // Read at creation with their defaults written back, and the panel setting at closing.
        EXPECT_TRUE(text.contains(QStringLiteral("QWPVERSION=1.1"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("SHOW_EVENT=1"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("IncidencesListHeight=120"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("DateFormatIndicated=dd/mm/yyyy"))) << text.toStdString();
        main.reset();
    }
}

// The folder check passes here and the start stops at the next step, the list of installations. An
// absent list must be reported and not replaced by a new empty one, which would look like a first
// run.
TEST_F(MainStartup, MissingInstallationsListEndsTheProgramWithoutCreatingIt)
{
    TfmMain& m = start();
    ASSERT_TRUE(waitTerminated());
    EXPECT_EQ(messages, QStringList{kNoProjects});
    EXPECT_FALSE(QFileInfo::exists(folder.path("data/Projects.mdb")));
    EXPECT_TRUE(QFileInfo::exists(folder.path("img")));
    EXPECT_TRUE(QFileInfo::exists(folder.path("log")));
    EXPECT_EQ(m.ConnectionModule(), nullptr) << "freed at the closing";
}

// A folder where the settings file should be: the program starts with the
// defaults and says the settings cannot be read.
TEST_F(MainStartup, SettingsPathThatIsAFolderStartsWithTheDefaultsAndSaysSo)
{
    // Only the program data is copied, since prepareFolder() would put a settings file at the path
    // that has to be a folder.
    folder.copyProgramData();
    ASSERT_TRUE(QDir().mkpath(folder.iniPath()));
    // Emptied first, so that the 1.1 seen after the start can only have been set by this start and
    // not left by an earlier test.
    QwpVersion.clear();
    TfmMain& m = start();
    EXPECT_EQ(QwpVersion, QStringLiteral("1.1"));
    // No installation is listed, so a start that survives the settings failure goes on to the
    // first execution dialog. Reaching it shows that the message did not end the program.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.FirstExecutionDialog() != nullptr; }, 5000));
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QLatin1String("The settings cannot be read"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(folder.iniPath())) << messages[0].toStdString();
    EXPECT_FALSE(m.Terminated());
    // The write-back of defaults must not have removed or replaced the folder standing at the
    // settings path.
    EXPECT_TRUE(QFileInfo(folder.iniPath()).isDir());
    main.reset();
    QwpVersion = QStringLiteral("1.1");
}

// A settings file of exactly the bound is read at every start: the program's
// own write-back never takes it over, so the inbound port it closes stays closed.
TEST_F(MainStartup, ASettingsFileAtTheBoundKeepsItsValuesStartAfterStart)
{
    // The lines that prepareFolder() puts before the given text; they are repeated here only to
    // count their bytes. Head has 56 bytes, pad 11 and the last line break 1, so the filler is the
    // bound less 68 and the file comes out at exactly the bound. The size assertion below fails if
    // the fixture's lines change.
    const QByteArray head("[GENERAL]\nAvoidAutoDiscovering=1\nINCOMING_RMT_CONNECT=0\n");
    const QByteArray pad("[PAD]\nBLOB=");
    prepareFolder(pad + QByteArray(int(IniFile::kMaxFileBytes) - head.size() - pad.size() - 1, 'y') + "\n");
    ASSERT_EQ(QFileInfo(folder.iniPath()).size(), IniFile::kMaxFileBytes);
    makeInstallation(QStringLiteral("Studio"));
    // The second round reads what the first one left on disk. A write-back that pushed the file
    // over the bound would show up there as lost settings.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        messages.clear();
        TfmMain& m = start();
        ASSERT_TRUE(waitLoaded());
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        // No server means that INCOMING_RMT_CONNECT=0 was read; with the settings ignored this
        // value would not have counted.
        EXPECT_EQ(m.InboundServer(), nullptr);
        answers.push_back(true);
        m.close();
        main.reset();
        // Settings may still be waiting to be written after the window is gone. They are forced
        // out before the size is measured, and before the next round reads the file.
        TdsIni::FlushPending();
        EXPECT_LE(QFileInfo(folder.iniPath()).size(), IniFile::kMaxFileBytes);
    }
}

TEST_F(MainStartup, SetsTheProtocolVersionFromTheSettings)
{
    prepareFolder("QWPVERSION=1.0\n");
    makeInstallation(QStringLiteral("Studio"));
    // Cleared so that a value left by another test cannot pass for the one read from the settings.
    // The version is expected as soon as start() returns, before the installation loads.
    QwpVersion.clear();
    start();
    EXPECT_EQ(QwpVersion, QStringLiteral("1.0"));
    ASSERT_TRUE(waitLoaded());
    // Puts the global back for the tests that follow in the same process.
    QwpVersion = QStringLiteral("1.1");
}

// With an empty list the program asks for a name, creates the file from it and goes on loading in
// the same run, so the start event must land in the new installation.
TEST_F(MainStartup, FirstRunCreatesTheInstallationAndRecordsTheStart)
{
    prepareFolder();
    TfmMain& m = start();
    // The dialog opens from the event loop some time after start() returns, hence the wait before
    // it is used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.FirstExecutionDialog() != nullptr; }, 5000));
    TfmFirstExecution* dialog = m.FirstExecutionDialog();
    EXPECT_TRUE(dialog->isVisible());
    dialog->findChild<QLineEdit*>(QStringLiteral("e1"))->setText(QStringLiteral("North Studio"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BNew")), Qt::LeftButton);
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.path("data/North Studio.mdb")));
    EXPECT_EQ(m.ProjectsModule()->LastOpenDescription, QStringLiteral("North Studio"));
    EXPECT_FALSE(m.FirstOpen());
    // One row in the list and no more: creating the installation must not record the start twice.
    EXPECT_EQ(modelColumn(*m.EventsModel(), TEventsListModel::ColEvent), QStringList{"App started"});
    EXPECT_EQ(modelColumn(*m.EventsModel(), TEventsListModel::ColDevice), QStringList{"Computer"});
    m.close();
    EXPECT_EQ(storedEvents(QStringLiteral("North Studio")), (QStringList{"App started", "App closed"}));
}

// Without an installation there is no register to hold a closing event. Cancelling therefore ends
// the program with no exit question, and leaves only the template and the list in the data folder.
TEST_F(MainStartup, FirstRunCancelledEndsWithoutRecordingTheClosing)
{
    prepareFolder();
    TfmMain& m = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.FirstExecutionDialog() != nullptr; }, 5000));
    QTest::mouseClick(m.FirstExecutionDialog()->findChild<QPushButton*>(QStringLiteral("BCancel")), Qt::LeftButton);
    ASSERT_TRUE(waitTerminated());
    EXPECT_TRUE(messages.isEmpty()) << "no exit question: " << messages.join('|').toStdString();
    EXPECT_EQ(QDir(folder.path("data")).entryList({"*.mdb"}, QDir::Files),
              (QStringList{"CorvaneBrisal.mdb", "Projects.mdb"}));
}

TEST_F(MainStartup, MissingInstallationFileForgetsTheListAndNeverCreatesTheFile)
{
    prepareFolder();
    // Listed as the installation opened last, but with no file behind it.
    makeInstallation(QStringLiteral("Gone"), true, false);
    TfmMain& m = start();
    ASSERT_TRUE(waitTerminated());
    ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("No file found: Gone. \r\nInstallation will be initialized.")));
    EXPECT_FALSE(QFileInfo::exists(folder.path("data/Gone.mdb")));
    // The list is opened afresh from disk, so the checks see what the program stored and not what
    // it held in memory. An id of -1 means that no installation is marked as last opened.
    TdmADOProjects projects;
    ASSERT_TRUE(projects.OpenProjectsDatabase());
    EXPECT_EQ(projects.LastOpenIdProject, -1);
    EXPECT_FALSE(projects.ProjectExists(QStringLiteral("Gone")));
    (void)m;
}

// The installation opened last is there but cannot be opened: the list
// forgets it as for a missing file, the file stays untouched, and the message
// names the real reason.
TEST_F(MainStartup, UnusableInstallationFileIsKeptAndTheMessageNamesWhy)
{
    prepareFolder();
    struct Case {
        const char* name;
        const char* reason;
    };
    // Each round begins with an empty list, because the round before had its only installation
    // forgotten. That is also why -1 is expected after both.
    for (const Case c : {Case{"ReadOnly", "The file is read-only: ReadOnly. "},
                         Case{"Junk", "The file cannot be read as an installation: Junk. "}}) {
        const QString name = QString::fromLatin1(c.name);
        messages.clear();
        makeInstallation(name);
        const QString path = TdmADOConnection::InstallationFilePath(name);
        if (name == QLatin1String("Junk")) {
            QFile junk(path);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // An SQLite file begins with a fixed header text; 4096 bytes of one letter cannot be
            // taken for a database.
            junk.write(QByteArray(4096, 'j'));
        } else {
            // Readable but not writable, so the file is a sound installation and only the lack of
            // write permission stands in the way.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
        }
        const auto contents = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // The bytes are taken before the start and compared after it: being refused must not
        // change the file, not even by a repair or an upgrade.
        const QByteArray before = contents();
        start();
        ASSERT_TRUE(waitTerminated()) << c.name;
        ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.reason))) << messages[0].toStdString();
        // The text for a missing file would mislead the user, since the file is still there and
        // may be recovered.
        EXPECT_FALSE(messages[0].contains(QLatin1String("No file found"))) << c.name;
        EXPECT_EQ(contents(), before) << c.name;
        main.reset();
        TdmADOProjects projects;
        ASSERT_TRUE(projects.OpenProjectsDatabase());
        EXPECT_EQ(projects.LastOpenIdProject, -1) << c.name;
    }
}

// An installation that lost one of the template's tables is still an
// installation: it opens with the table made again and says so once.
TEST_F(MainStartup, AnInstallationLackingATemplateTableOpensWithTheTableMadeAgain)
{
    prepareFolder();
    // Listed but not the last opened. It is there to show that repairing one installation leaves
    // the other rows of the list alone.
    makeInstallation(QStringLiteral("Other"), false);
    for (const char* table : {"REGISTERINGEVENTSTEMPLATE", "PROFILES"}) {
        SCOPED_TRACE(table);
        // The two names become LostREGI and LostPROF, so each round works on a file of its own.
        const QString name = QStringLiteral("Lost") + QString::fromLatin1(table).left(4);
        makeInstallation(name);
        runOn(name, QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
        // The test's own connection is closed before the start, so that the program opens the file
        // with nobody else holding it.
        closeFile(name);
        messages.clear();
        TfmMain& m = start();
        ASSERT_TRUE(waitLoaded());
        // One message per repair. It must name both the table and the installation, so that the
        // user knows what was lost and where.
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages[0].contains(QLatin1String(table))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(name)) << messages[0].toStdString();
        m.close();
        main.reset();
        EXPECT_EQ(storedEvents(name), (QStringList{"App started", "App closed"}));
        // Both tables come back empty. The events table then receives the start and the closing of
        // this run, which makes 2, while nothing writes to PROFILES. Building a std::string makes
        // the comparison one of text and not of pointers.
        EXPECT_EQ(column(name, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).value(0),
                  table == std::string("PROFILES") ? QStringLiteral("0") : QStringLiteral("2"));
        TdmADOProjects projects;
        ASSERT_TRUE(projects.OpenProjectsDatabase());
        EXPECT_TRUE(projects.ProjectExists(QStringLiteral("Other")));
        EXPECT_TRUE(projects.ProjectExists(name));
        EXPECT_EQ(projects.LastOpenDescription, name);
    }
}

// A file refused as an installation takes only its own row from the list:
// the others stay, and the next start opens one of them.
TEST_F(MainStartup, ARefusedInstallationLeavesTheOthersListed)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Other"), false);
    // Made as the last opened, so this is the one the start tries first.
    makeInstallation(QStringLiteral("Junk"));
    {
        QFile junk(TdmADOConnection::InstallationFilePath(QStringLiteral("Junk")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write(QByteArray(4096, 'j'));
    }
    start();
    ASSERT_TRUE(waitTerminated());
    main.reset();
    {
        // The block closes this view of the list before the program opens the list again. By now
        // the mark of the last opened has moved to the remaining installation, although it has
        // never been opened.
        TdmADOProjects projects;
        ASSERT_TRUE(projects.OpenProjectsDatabase());
        EXPECT_FALSE(projects.ProjectExists(QStringLiteral("Junk")));
        EXPECT_TRUE(projects.ProjectExists(QStringLiteral("Other")));
        EXPECT_EQ(projects.LastOpenDescription, QStringLiteral("Other"));
    }
    messages.clear();
    // The second start has to be silent: the refused file was dealt with once and is no longer
    // listed.
    start();
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(main->ProjectsModule()->LastOpenDescription, QStringLiteral("Other"));
}

// An installation another program holds (a rollback lock, or a log writer
// that keeps the upgrade waiting) is in use, not refused: the user is told so,
// it stays listed and opens at the next start once freed.
TEST_F(MainStartup, AnInstallationInUseIsToldAndStaysListed)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Other"), false);
    makeInstallation(QStringLiteral("Studio"));
    const QString path = TdmADOConnection::InstallationFilePath(QStringLiteral("Studio"));
    // The two journals block differently. With DELETE an exclusive transaction keeps out readers
    // and writers, so the file cannot even be read. With WAL others can still read, and it is the
    // first write that has to wait.
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        const QString holder = QStringLiteral("test.holder");
        {
            QSqlDatabase held = OpenDatabaseFile(holder, path);
            // WAL mode is recorded in the file itself, so the mode set in the last round is still
            // on the file after the holder closes it.
            RunSql(held, QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(journal)));
            RunSql(held, QStringLiteral("BEGIN EXCLUSIVE"));
            // A real change is pending in the holder's transaction. It must survive the program's
            // attempt, which the two rows counted at the end confirm, one for each journal.
            RunSql(held, QStringLiteral("INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (0, 'theirs')"));
            messages.clear();
            start();
            ASSERT_TRUE(waitTerminated());
            ASSERT_FALSE(messages.isEmpty());
            // Only the last message is compared, as others may come before it.
            EXPECT_TRUE(messages.last().contains(QLatin1String("Studio is in use"))) << messages.last().toStdString();
            // The window is gone before the lock is released, so the whole attempt, its closing
            // included, took place while the file was held.
            main.reset();
            RunSql(held, QStringLiteral("COMMIT"));
        }
        // Done after the inner block, when the local QSqlDatabase no longer refers to the
        // connection; Qt wants no copies in use when a connection is removed.
        CloseDatabase(holder);
        TdmADOProjects projects;
        ASSERT_TRUE(projects.OpenProjectsDatabase());
        // The difference from a refused file: it is still marked as the last opened, so the next
        // start tries it again.
        EXPECT_EQ(projects.LastOpenDescription, QStringLiteral("Studio"));
        EXPECT_TRUE(projects.ProjectExists(QStringLiteral("Other")));
    }
    messages.clear();
    start();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(main->ProjectsModule()->LastOpenDescription, QStringLiteral("Studio"));
    EXPECT_EQ(column(QStringLiteral("Studio"), QStringLiteral("SELECT Description FROM CONTACTBOOK")),
              (QStringList{"theirs", "theirs"}));
}

// Events kept through a full disk are stored at the close once there is room
// again, long before the back-off's next try, also when the program is ended
// by SIGTERM; when the disk is still full the close says how many are lost.
TEST_F(MainStartup, EventsKeptThroughAFullDiskAreStoredOrCountedAtTheClose)
{
    // Three rounds: room again with a normal close, room again with SIGTERM, and no room at all.
    // In the first two the kept events must reach the database, in the third they must be counted
    // as lost.
    prepareFolder();
    struct Case {
        const char* name;
        bool roomAgain;
        bool bySignal;
    };
    for (const Case c : {Case{"Closed", true, false}, Case{"Terminated", true, true}, Case{"StillFull", false, false}}) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        makeInstallation(name);
        messages.clear();
        // In place before the program opens its database and removed only after the last query of
        // the round, since SQLite connections go on using the VFS they were opened with.
        auto vfs = std::make_unique<FullDiskVfs>();
        TfmMain& m = start();
        ASSERT_TRUE(waitLoaded());
        TEventsRecorder* recorder = m.EventsRecorder();
        // The waits of this test are far shorter than these 60 seconds, so events found in the
        // file afterwards were stored by the closing and not by the timer.
        recorder->RetryMs = 60000; // the next try lies far beyond the close
        FullDiskVfs::SetFull(true);
        for (int i = 0; i < 20; ++i)
            m.LogTextEvent(QStringLiteral("Kept %1").arg(i), 2);
        // Logging returns before the outcome of the write is known; the disk may change state only
        // once the recorder has noticed the failure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->Failing(); }, 10000));
        FullDiskVfs::SetFull(!c.roomAgain);
        // Drops the notice about the failure itself, so that only what the closing says is left to
        // check.
        messages.clear();
        if (c.bySignal) {
            // No answer is queued on this path, because a signal closes the program without the
            // exit question.
            ASSERT_EQ(std::raise(SIGTERM), 0);
        } else {
            answers = {true};
            m.close();
        }
        ASSERT_TRUE(waitTerminated());
        main.reset();
        // Room is made only after the window is destroyed. Earlier, the StillFull round could
        // still store its events, and its count of lost ones would be wrong.
        FullDiskVfs::SetFull(false);
        const QStringList stored = storedEvents(name);
        const QStringList equipment = column(name, QStringLiteral("SELECT Equipment FROM REGISTERINGEVENTSTEMPLATE"));
        vfs.reset();
        if (c.roomAgain) {
            for (int i = 0; i < 20; ++i)
                EXPECT_TRUE(equipment.contains(QStringLiteral("Kept %1").arg(i))) << i;
            EXPECT_TRUE(std::any_of(stored.begin(), stored.end(),
                                    [](const QString& t) { return t.startsWith(QLatin1String("Events recording resumed")); }))
                << stored.join('|').toStdString();
            // The order matters: first the kept events, then the note that recording resumed, and
            // the closing as the very last entry. Using value() gives an empty string for an empty
            // list instead of reading out of range.
            EXPECT_EQ(stored.value(stored.size() - 1), QStringLiteral("App closed")) << stored.join('|').toStdString();
            EXPECT_FALSE(messages.join('|').contains(QLatin1String("are lost"))) << messages.join('|').toStdString();
        } else {
            EXPECT_FALSE(equipment.contains(QStringLiteral("Kept 0")));
            const QStringList lost = messages.filter(QStringLiteral("are lost"));
            ASSERT_EQ(lost.size(), 1) << messages.join('|').toStdString();
            // One more than the 20 entries logged above, which leaves room for the closing event
            // that the close itself records.
            EXPECT_TRUE(lost[0].startsWith(QLatin1String("21 events could not be stored"))) << lost[0].toStdString();
        }
    }
}

// A session ends the program with a close request, then SIGTERM: the signal
// that comes while the exit question is open closes the program without it.
TEST_F(MainStartup, SigtermWhileTheExitQuestionIsOpenClosesWithoutIt)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    // Real boxes from here on: the question runs a loop of its own.
    MessageService::SetResponder(nullptr);
    // Finds the visible message box among the top-level windows, or returns null when there is
    // none.
    const auto openBox = []() -> QMessageBox* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box;
        return nullptr;
    };
    // Both timers belong to this object. When the test leaves, it is destroyed and a timer that
    // has not fired is dropped, so its lambda cannot touch locals that no longer exist.
    QObject context;
    QString asked;
    // Set before the close, because m.close() does not return while the question is open; the
    // timer fires inside the question's own loop.
    QTimer::singleShot(300, &context, [&] {
        if (QMessageBox* box = openBox())
            asked = box->text();
        // Raised whether or not a box was found. The text saved in asked tells afterwards if the
        // question was really open at that moment.
        std::raise(SIGTERM);
    });
    // Should the signal go unheard, Cancel ends the question so that the test goes on.
    QTimer::singleShot(8000, &context, [&] {
        if (QMessageBox* box = openBox())
            box->reject();
    });
    m.close();
    EXPECT_EQ(asked, QStringLiteral("Do you want to exit?"));
    ASSERT_TRUE(waitTerminated(5000));
    main.reset();
    // A single closing entry: the interrupted close request and the signal together must record
    // the end only once.
    EXPECT_EQ(storedEvents(QStringLiteral("Studio")), (QStringList{"App started", "App closed"}));
}

TEST_F(MainStartup, LeftoverCompactionCopyIsDeletedAtTheOpen)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    // The path is asked from the program's own function, so the test follows its naming. For
    // data/Studio.mdb the copy is called dataTEMPStudio.mdb, with the folder's name run into the
    // file's, and so lies beside the data folder and not in it.
    const QString leftover = TdmADOConnection::CompactionTempPath(TdmADOConnection::InstallationFilePath("Studio"));
    EXPECT_TRUE(leftover.endsWith(QStringLiteral("/dataTEMPStudio.mdb")));
    // A sound database is used as the leftover, so it is deleted for its name and not for being
    // damaged.
    ASSERT_TRUE(QFile::copy(folder.path("data/CorvaneBrisal.mdb"), leftover));
    start();
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(folder.path("data/Studio.mdb")));
}

TEST_F(MainStartup, FullEventsRegisterShowsTheNoticeOncePerLoad)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    // The recursive query counts i from 1 to 10000 and inserts one event for each. The register
    // thus stands at 10000 before the program opens it, and this run's own start comes on top.
    runOn("Studio", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                    "INSERT INTO REGISTERINGEVENTSTEMPLATE (DateTimeEvent, Equipment, EventId, EventText, EquipmentType) "
                    "SELECT '2026-01-01 10:00:00', 'x', 2, 'App started', 'Computer' FROM n");
    closeFile("Studio");
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    const auto notices = m.findChildren<TfmEventsInfoExceed*>();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0]->isVisible());
    // The label holds plain line feeds where the notice text has CR LF, so the text is converted
    // before comparing.
    EXPECT_EQ(notices[0]->findChild<QLabel*>("LInfo")->text(),
              TfmEventsInfoExceed::NoticeText().replace("\r\n", "\n"));
    EXPECT_TRUE(TfmEventsInfoExceed::NoticeText().contains("exceeds 10000.\r\n"));
    EXPECT_EQ(m.findChild<QAction*>("BEvents")->text(), QStringLiteral("Events>10000"));
    // A QPointer turns null when the object is deleted. The wait below is needed because the
    // deletion may come only when the event loop runs again.
    QPointer<TfmEventsInfoExceed> notice = notices[0];
    QTest::mouseClick(notice->findChild<QPushButton*>("BOk"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice.isNull(); }, 2000)) << "frees itself when closed";
}

TEST_F(MainStartup, ExitQuestionCancelKeepsRunningAndOkRecordsTheClosing)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    // One refusal is queued and the first question uses it up. The second close finds the queue
    // empty, and the fixture then accepts, which is what other tests here rely on when they close
    // without queuing an answer.
    answers = {false};
    m.close();
    EXPECT_EQ(messages, QStringList{"Do you want to exit?"});
    EXPECT_FALSE(m.Terminated());
    EXPECT_NE(m.ConnectionModule(), nullptr);
    m.close();
    EXPECT_TRUE(m.Terminated());
    EXPECT_EQ(m.ConnectionModule(), nullptr);
    EXPECT_EQ(storedEvents(QStringLiteral("Studio")), (QStringList{"App started", "App closed"}));
}

TEST_F(MainStartup, DailyTextFileWithDatabaseEventsOff)
{
    // The indicated format writes months as mm, while Qt needs MM because its mm stands for
    // minutes; the expected text below is therefore built with yyyy-MM-dd.
    prepareFolder("[DATEFORMAT]\nDateFormatIndicated=yyyy-mm-dd\n[LOG]\nTEXTEVENTS=1\nDBEVENTS=0\n");
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    const QDate today = QDate::currentDate();
    // The file's name keeps its own date form whatever format is indicated: 5 March 2026 gives
    // events05_03_26.txt, while the line inside starts with 2026-03-05.
    QFile file(folder.path(QStringLiteral("log/events%1.txt").arg(today.toString("dd_MM_yy"))));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QStringList row = m.EventsModel()->RowTexts(0);
    ASSERT_EQ(row.size(), 5);
    EXPECT_EQ(row[0], today.toString("yyyy-MM-dd"));
    EXPECT_TRUE(row[2].endsWith(QLatin1Char(')')));
    // The file holds exactly one line, the five cells of the list's row joined by semicolons and
    // ended by CR LF.
    EXPECT_EQ(text, (row.join(';') + "\r\n").toUtf8());
    EXPECT_TRUE(text.endsWith(";Computer;App started\r\n"));
    main.reset();
    // With DBEVENTS=0 the register stays empty, although the same event went to the list and to
    // the text file.
    EXPECT_TRUE(storedEvents(QStringLiteral("Studio")).isEmpty());
}

// The three destinations of an event are independent: a text file that cannot be opened must not
// keep the event from the list or from the database.
TEST_F(MainStartup, FailedTextFileAppendStillStoresAndShowsTheEvent)
{
    prepareFolder("[LOG]\nTEXTEVENTS=1\n");
    makeInstallation(QStringLiteral("Studio"));
    // A folder where the day's file should be: the append fails.
    QDir(folder.dir()).mkpath(QStringLiteral("log/events%1.txt").arg(QDate::currentDate().toString("dd_MM_yy")));
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(m.EventsModel()->rowCount(), 1);
    m.close();
    EXPECT_EQ(storedEvents(QStringLiteral("Studio")), (QStringList{"App started", "App closed"}));
}

// The day's text file takes no lines for a while (a folder in its place
// stands in for a full disk): the lines are kept and written, in order and
// each once, before the next line it takes.
TEST_F(MainStartup, TextFileLinesKeptWhileItTakesNoneAndWrittenInOrderAfter)
{
    prepareFolder("[LOG]\nTEXTEVENTS=1\n");
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    const QString path = folder.path(QStringLiteral("log/events%1.txt").arg(QDate::currentDate().toString("dd_MM_yy")));
    const QString aside = path + QStringLiteral(".aside");
    // The real file is moved aside and not deleted, so that the start's line is still in it when
    // it comes back and the new lines must be appended after it.
    ASSERT_TRUE(QFile::rename(path, aside));
    ASSERT_TRUE(QDir().mkpath(path));
    for (int i = 0; i < 3; ++i)
        m.LogTextEvent(QStringLiteral("Entry %1").arg(i), 2);
    // rmdir() removes only an empty folder, so this also shows that nothing was written inside it.
    ASSERT_TRUE(QDir().rmdir(path));
    ASSERT_TRUE(QFile::rename(aside, path));
    // This line triggers the writing of the three kept ones, which must go in before it.
    m.LogTextEvent(QStringLiteral("Entry 3"), 2);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QStringList equipment;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(';');
        // The text ends with a line break, so the last piece of the split is empty and has a
        // single field; the check skips it before the third field is read.
        if (fields.size() > 2)
            equipment << QString::fromUtf8(fields[2]);
    }
    // The first entry belongs to the start event and is left out. The exact list then shows that
    // no line was lost, repeated or put out of order.
    EXPECT_EQ(equipment.mid(1), (QStringList{"Entry 0", "Entry 1", "Entry 2", "Entry 3"}))
        << equipment.join('|').toStdString();
}

// The database stops taking entries (its size limit stands in for a full
// disk): the user is told once, in the list and in a message; the entries are
// kept and stored again; the register says when recording resumed.
TEST_F(MainStartup, EventsKeptWhileTheDiskIsFullAndStoredWhenItHasRoom)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(messages.size(), 0);
    // Runs on the program's own connection, because the page limit applies to the connection that
    // sets it and not to the file. A failed statement gives -1, which the assertions on the result
    // catch.
    const auto pragma = [](const QString& sql) {
        QSqlQuery q(dmADOConnection->DDBBAccess());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    };
    // The limit is set to the present number of pages. Free space inside those pages can still be
    // filled, but the file cannot grow, so inserts fail after a while and not at once.
    ASSERT_GT(pragma(QStringLiteral("PRAGMA max_page_count = %1").arg(pragma(QStringLiteral("PRAGMA page_count")))), 0);

    int logged = 0;
    // Bounded at 2000, so that a limit that never takes effect fails the assertion below instead
    // of looping without end.
    while (!m.EventsRecorder()->Failing() && logged < 2000) {
        // The padding fills the pages sooner. The space after the number makes the later prefix
        // check exact: "Entry 1 " does not match "Entry 10 ".
        m.LogTextEvent(QStringLiteral("Entry %1 ").arg(logged) + QString(40, u'x'), 2);
        ++logged;
    }
    ASSERT_TRUE(m.EventsRecorder()->Failing()) << "the size limit never stopped the register";
    for (int i = 0; i < 5; ++i, ++logged)
        m.LogTextEvent(QStringLiteral("Entry %1 ").arg(logged), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 10000));
    // Gives a repeated message time to arrive; the five entries logged after the failure must not
    // each raise one.
    QTest::qWait(50); // and no second one
    ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(messages[0].startsWith(QLatin1String("Events cannot be stored in the database")));
    // The newest event is at row 0. The five entries logged since the failure take rows 0 to 4,
    // which puts the notice at row 5.
    EXPECT_EQ(m.EventsModel()->RowEventId(5), RecordingNoticeEventId); // told in the list, under the 5 kept since
    EXPECT_TRUE(m.EventsModel()->RowTexts(5).last().startsWith(QLatin1String("Events cannot be stored")));

    // Room again: the retry stores every kept entry, in order, then the note.
    ASSERT_GT(pragma(QStringLiteral("PRAGMA max_page_count = 1073741823")), 0);
    // Called directly, so the test does not wait for the back-off timer.
    m.EventsRecorder()->Retry();
    EXPECT_FALSE(m.EventsRecorder()->Failing());
    EXPECT_EQ(m.EventsRecorder()->Kept(), 0);
    EXPECT_EQ(messages.size(), 1) << "told once";
    m.close();
    const QStringList stored = storedEvents(QStringLiteral("Studio"));
    // Picks only this test's entries by event number and prefix, in the order they were stored;
    // the start, the note and the closing are left out.
    const QStringList equipment = column(QStringLiteral("Studio"),
                                         QStringLiteral("SELECT Equipment FROM REGISTERINGEVENTSTEMPLATE "
                                                        "WHERE EventId = 2 AND Equipment LIKE 'Entry %' ORDER BY Id"));
    // As many rows as were logged: none lost and none stored twice. The loop after it then checks
    // that each number stands in its own place.
    ASSERT_EQ(equipment.size(), logged);
    for (int i = 0; i < logged; ++i)
        EXPECT_TRUE(equipment[i].startsWith(QStringLiteral("Entry %1 ").arg(i))) << i;
    ASSERT_GE(stored.size(), 2);
    EXPECT_TRUE(stored[stored.size() - 2].startsWith(QLatin1String("Events recording resumed:"))) << stored.join("|").toStdString();
    EXPECT_EQ(stored.last(), QStringLiteral("App closed"));
}

TEST_F(MainStartup, CloseInstallationThenOpenAgainWorksAsTheFirstTime)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    // Registered without becoming the last opened, so the start still opens Studio.
    makeInstallation(QStringLiteral("Second"), false);
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    // Closes the installation only. The window and its connection module stay alive, but the
    // module is disconnected and the equipment command is off.
    m.findChild<QAction*>("Close1")->trigger();
    EXPECT_FALSE(m.ConnectionModule()->Connected());
    EXPECT_FALSE(m.findChild<QAction*>("BEquipment")->isEnabled());
    EXPECT_EQ(m.findChild<QTabWidget*>("pgc1")->tabText(0), QStringLiteral("No installation selected"));
    m.SelectInstallation(m.ProjectsModule()->GetProjectId(QStringLiteral("Second")));
    EXPECT_TRUE(m.ConnectionModule()->Connected());
    // The connection is open as soon as SelectInstallation() returns, but the commands are enabled
    // only after the load, which needs the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.findChild<QAction*>("BEquipment")->isEnabled(); }, 5000));
    EXPECT_EQ(m.findChild<QTabWidget*>("pgc1")->tabText(0), QStringLiteral("Second"));
    m.CloseWithoutQuestion();
    // Events go to the installation open at the time. The start belongs to the run and is not
    // recorded again for the second installation, which gets only the closing.
    EXPECT_EQ(storedEvents(QStringLiteral("Studio")), QStringList{"App started"}) << "one start per run";
    EXPECT_EQ(storedEvents(QStringLiteral("Second")), QStringList{"App closed"});
}

TEST_F(MainStartup, EventsPanelCommands)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(m.EventsPanelHeight(), 120);
    QAction* eventList = m.findChild<QAction*>("BEventList");
    // The command that brings the panel back is off while the panel is shown, and comes on when
    // the panel is closed.
    EXPECT_FALSE(eventList->isEnabled());

    // The first click is refused and must leave the row in place; the second finds no queued
    // answer and is accepted.
    answers = {false};
    QTest::mouseClick(m.findChild<QPushButton*>("LClearList"), Qt::LeftButton);
    EXPECT_EQ(m.EventsModel()->rowCount(), 1);
    QTest::mouseClick(m.findChild<QPushButton*>("LClearList"), Qt::LeftButton);
    EXPECT_EQ(m.EventsModel()->rowCount(), 0);
    EXPECT_EQ(messages.last(), QStringLiteral("Do you want to clear list ?\r\n(Events will continue stored on database)."));

    m.findChild<QToolButton*>("IClose")->click();
    EXPECT_EQ(m.EventsPanelHeight(), 0);
    EXPECT_TRUE(eventList->isEnabled());
    m.CloseWithoutQuestion();
    // Read after the close, when the hidden state of the panel has reached the settings file.
    EXPECT_TRUE(iniText().contains(QStringLiteral("SHOW_EVENT=0")));
    EXPECT_EQ(storedEvents(QStringLiteral("Studio")), (QStringList{"App started", "App closed"})) << "the list only";

    // The first window must be gone before another starts; from here on m no longer refers to a
    // live object.
    main.reset();
    TfmMain& again = start();
    // The height is 0 straight after start(), so the hidden state comes from the settings and does
    // not wait for the installation to load. Showing the panel again gives back the full 120.
    EXPECT_EQ(again.EventsPanelHeight(), 0);
    EXPECT_TRUE(again.findChild<QAction*>("BEventList")->isEnabled());
    again.findChild<QAction*>("BEventList")->trigger();
    EXPECT_EQ(again.EventsPanelHeight(), 120);
    ASSERT_TRUE(waitLoaded());
}
