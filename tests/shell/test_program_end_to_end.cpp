// The built program itself, started offscreen on a prepared folder: with one
// fake device the device is asked for its system description and the events
// land in the installation database; SIGTERM ends it as a close whatever box
// of its start is open.
#include "MainWindowFixture.h"

#include "support/FakeDevice.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <functional>

#include <climits>
#include <sys/types.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

class ProgramEndToEnd : public MainWindowFixture {
protected:
    // The program beside its own folder: a hard link where possible, else a copy.
    bool placeProgram()
    {
        const QByteArray from = QByteArrayLiteral(CORVANE_PROGRAM_FILE);
        const QByteArray to = QFile::encodeName(folder.programPath());
        if (::link(from.constData(), to.constData()) == 0)
            return true;
        return QFile::copy(QString::fromLocal8Bit(from), folder.programPath());
    }
    // Offscreen, its settings' mirror in the folder; leaks are not what these tests look at.
    void startProgram(QProcess& program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("xdg")));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(folder.programPath(), {});
    }
    static QString linkTarget(const QString& link)
    {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(QFile::encodeName(link).constData(), target, sizeof target);
        return n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
    }
    // The process has the file open: it is inside the start-up step that opened it.
    static bool holdsFile(qint64 pid, const QString& path)
    {
        const QString wanted = QFileInfo(path).canonicalFilePath();
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (linkTarget(fds.filePath(fd)) == wanted)
                return true;
        return false;
    }
    // Processes running the program file of this test's folder (another start of it).
    QList<pid_t> programInstances() const
    {
        QList<pid_t> out;
        const QString wanted = QFileInfo(folder.programPath()).canonicalFilePath();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (number && linkTarget(QStringLiteral("/proc/%1/exe").arg(entry)) == wanted)
                out << pid;
        }
        return out;
    }
    // The folder as a fresh one: the required folders only.
    void emptyFolder()
    {
        QDir root(folder.dir());
        for (const QFileInfo& e : root.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (e.isDir() && !e.isSymLink())
                QDir(e.filePath()).removeRecursively();
            else
                QFile::remove(e.filePath());
        }
        root.mkpath(QStringLiteral("data/wav"));
        root.mkpath(QStringLiteral("registry"));
    }
    QStringList storedIdsNow()
    {
        try {
            return storedEventIds(QStringLiteral("Studio"));
        } catch (const std::exception&) {
            closeFile(QStringLiteral("Studio"));
            return {};
        }
    }
};

TEST_F(ProgramEndToEnd, StartsQueriesTheDeviceAndStoresTheEvents)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice fake;
    ASSERT_TRUE(fake.listen());
    ASSERT_GT(addDevice(QStringLiteral("Studio"), QStringLiteral("Local"), fake.port()), 0);
    ASSERT_TRUE(placeProgram());

    QProcess program;
    startProgram(program);
    ASSERT_TRUE(program.waitForStarted(10000));

    const bool queried = fake.waitFor([&] {
        for (const QwpFrame& f : fake.framesExceptKeepAlives())
            if (f.isRemoteControl() && f.body.contains("<name>system</name>"))
                return true;
        return false;
    }, 30000);
    EXPECT_TRUE(queried) << "no system query arrived";
    const bool stored = QTest::qWaitFor([&] {
        const QStringList ids = storedIdsNow();
        return ids.contains("2") && ids.contains("12") && ids.contains("0");
    }, 20000);
    const QStringList ids = storedIdsNow();
    EXPECT_TRUE(stored) << ids.join(',').toStdString();
    EXPECT_EQ(ids.mid(0, 3), (QStringList{"2", "12", "0"}));
    EXPECT_EQ(program.state(), QProcess::Running);

    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(5000);
    }
}

// The installation opened last is held by another program (here the test, a
// second process to the program): it is in use, not refused. The program says
// so and the installation stays in the list, marked as opened last.
TEST_F(ProgramEndToEnd, AnInstallationInUseStaysListed)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    ASSERT_TRUE(placeProgram());
    const auto listed = [] {
        TdmADOProjects projects;
        return projects.OpenProjectsDatabase() && projects.LastOpenDescription == QLatin1String("Studio")
               && projects.ProjectExists(QStringLiteral("Studio"));
    };
    ASSERT_TRUE(listed());
    const QString holder = QStringLiteral("test.holder");
    QSqlDatabase held = OpenDatabaseFile(holder, TdmADOConnection::InstallationFilePath(QStringLiteral("Studio")));
    RunSql(held, QStringLiteral("BEGIN EXCLUSIVE"));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("xdg")));
    program.setProcessEnvironment(env);
    program.start(folder.programPath(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray said;
    // The program tells the user (its box waits for an answer) and notes it on its error output.
    const bool decided = QTest::qWaitFor([&] {
        said += program.readAllStandardError();
        return said.contains("is in use") || !listed() || program.state() != QProcess::Running;
    }, 30000);
    EXPECT_TRUE(decided) << said.toStdString();
    EXPECT_TRUE(said.contains("is in use")) << said.toStdString();
    EXPECT_TRUE(listed());

    program.kill();
    program.waitForFinished(5000);
    RunSql(held, QStringLiteral("ROLLBACK"));
    CloseDatabase(holder);
    EXPECT_TRUE(listed()) << "the next start opens it again";
}

// A desktop session ends the program with SIGTERM (then SIGKILL): whatever box
// of the start is open then, the program closes as the user closes it, without
// the question: the closing recorded, the settings written, no crash, and it
// never starts itself again.
TEST_F(ProgramEndToEnd, SigtermWhileAStartUpBoxIsOpenClosesTheProgram)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* heldFile; // open once the box's step runs
        bool installationOpen; // the closing is recorded in "Studio"
    };
    const Case cases[] = {
        {"lacking a table",
         [this] {
             makeInstallation(QStringLiteral("Studio"));
             runOn(QStringLiteral("Studio"), QStringLiteral("DROP TABLE PROFILES"));
             closeFile(QStringLiteral("Studio"));
         },
         "data/Studio.mdb", true},
        {"compaction error",
         [this] {
             makeInstallation(QStringLiteral("Studio"));
             // A leftover copy of the compaction that cannot be deleted.
             const QString leftover =
                 TdmADOConnection::CompactionTempPath(TdmADOConnection::InstallationFilePath(QStringLiteral("Studio")));
             ASSERT_TRUE(QDir().mkpath(leftover + QStringLiteral("/kept")));
         },
         "data/Studio.mdb", true},
        {"repeated address",
         [this] {
             makeInstallation(QStringLiteral("Studio"));
             ASSERT_GT(addDevice(QStringLiteral("Studio"), QStringLiteral("One"), 1), 0);
             runOn(QStringLiteral("Studio"),
                   QStringLiteral("INSERT INTO CORVANELIST (IP, Port, Description, IsTCPIPClient) "
                                  "VALUES ('127.0.0.1', 1, 'Two', 1)"));
             closeFile(QStringLiteral("Studio"));
         },
         "data/Studio.mdb", true},
        {"first run", [] {}, "data/Projects.mdb", false},
        {"missing installation file",
         [this] { makeInstallation(QStringLiteral("Studio"), true, false); }, "data/Projects.mdb",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyFolder();
        prepareFolder();
        c.make();
        ASSERT_TRUE(placeProgram());

        QProcess program;
        startProgram(program);
        ASSERT_TRUE(program.waitForStarted(10000));
        const qint64 pid = program.processId();
        ASSERT_TRUE(QTest::qWaitFor([&] { return holdsFile(pid, folder.path(QLatin1String(c.heldFile))); }, 30000))
            << "the start never opened " << c.heldFile;
        // The box comes next in the same step, before the loop runs again: the signal finds it open.
        ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
        const bool ended = program.waitForFinished(15000);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        EXPECT_TRUE(ended) << "still running 15 s after SIGTERM";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        // Another start of the program would show up within a few seconds.
        QTest::qWait(3000);
        const QList<pid_t> others = programInstances();
        EXPECT_TRUE(others.isEmpty()) << others.size() << " other instances started";
        for (pid_t other : others)
            ::kill(other, SIGKILL);

        EXPECT_TRUE(iniText().contains(QLatin1String("SHOW_EVENT=1"))) << iniText().toStdString();
        if (c.installationOpen) {
            const QStringList stored = storedEvents(QStringLiteral("Studio"));
            EXPECT_EQ(stored.value(stored.size() - 1), QStringLiteral("App closed")) << stored.join('|').toStdString();
        }
    }
}
