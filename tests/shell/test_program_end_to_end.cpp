// The built program itself, started offscreen on a prepared folder: with one
// fake device the device is asked for its system description and the events
// land in the installation database; SIGTERM ends it as a close whatever box
// of its start is open.
#include "MainWindowFixture.h"

#include "support/FakeDevice.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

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

namespace {

// A program folder of its own for each box of the sweep, copied from the one prepared.
void CopyTree(const QString& From, const QString& To)
{
    QDirIterator it(From, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = To + QLatin1Char('/') + QDir(From).relativeFilePath(src);
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QFile::copy(src, dst);
    }
    QDir(To).mkpath(QStringLiteral("data/wav"));
    // What the test kept in the settings' mirror (the key of stored codes) is where the program looks for it.
    const QString mirror = To + QStringLiteral("/xdg/QVK");
    QDir().mkpath(mirror);
    for (const QFileInfo& f : QDir(From + QStringLiteral("/registry")).entryInfoList(QDir::Files | QDir::Hidden))
        QFile::copy(f.filePath(), mirror + QLatin1Char('/') + f.fileName());
}

QStringList ColumnAt(const QString& File, const QString& Sql)
{
    QStringList out;
    if (!QFileInfo::exists(File))
        return out;
    const QString conn = QStringLiteral("sweep.") + File;
    try {
        QSqlDatabase db = OpenDatabaseFile(conn, File);
        QSqlQuery q = RunSql(db, Sql);
        while (q.next())
            out << q.value(0).toString();
    } catch (const std::exception&) {
        // A table the program makes at its first open of the file: none kept in it yet.
    }
    CloseDatabase(conn);
    return out;
}

// What the user keeps in a folder: devices, names, General contacts, installations listed and their files.
QStringList KeptIn(const QString& Dir)
{
    // The installations list's own file may be made at a first start.
    QStringList kept = QDir(Dir + QStringLiteral("/data")).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    kept.removeAll(QStringLiteral("Projects.mdb"));
    kept << ColumnAt(Dir + QStringLiteral("/data/Projects.mdb"), QStringLiteral("SELECT Description FROM PROJECTLIST ORDER BY 1"));
    const QString studio = Dir + QStringLiteral("/data/Studio.mdb");
    // The devices' own books and profiles are copies of what each device reports.
    for (const char* sql : {"SELECT Description || '@' || IP || ':' || Port FROM CORVANELIST ORDER BY 1",
                            "SELECT DESCRIPTION || '=' || MAC FROM MACNAMES ORDER BY 1",
                            "SELECT Description FROM CONTACTBOOK WHERE IdCorvaneDDBB = 0 ORDER BY 1"})
        kept << ColumnAt(studio, QString::fromLatin1(sql));
    return kept;
}

} // namespace

// SIGTERM with any box of the program open ends it as the user's close without
// the question, within seconds: exit 0, "App closed" stored, no sanitizer
// report, and the box's dismissal taken for no user's answer: nothing recorded
// but the program's start and close and what the devices said, nothing removed
// or added. A probe in the program opens each box as a user would; the
// programs run side by side.
TEST_F(ProgramEndToEnd, SigtermWithAnyBoxOpenEndsTheProgramAsAClose)
{
    struct Case {
        const char* name;
        std::function<void(FakeDevice&)> make; // in the fixture's folder
        const char* steps;
        const char* box; // the class of the box open when the signal comes
        bool installation = true;
    };
    const auto studio = [this](FakeDevice&) {
        prepareFolder();
        makeInstallation(QStringLiteral("Studio"));
    };
    // A device described by its family's reference reply, which protects remote
    // control with 1234; unless that code is stored, the program asks it.
    const auto describedDevice = [this](FakeDevice& fake, bool storeCode) {
        prepareFolder();
        makeInstallation(QStringLiteral("Studio"));
        fake.addReply("<name>system</name>", fake.reply(systemReplyOf(modelBrisal)));
        ASSERT_TRUE(fake.listen());
        const int id = addDevice(QStringLiteral("Studio"), QStringLiteral("Local"), fake.port());
        ASSERT_GT(id, 0);
        if (storeCode) {
            TdmADOConnection module;
            ASSERT_TRUE(module.OpenInstallation(QStringLiteral("Studio")));
            TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, module.DDBBAccess()).SetRemotePass(1234);
        }
    };
    const auto protectedDevice = [&](FakeDevice& fake) { describedDevice(fake, false); };
    const Case cases[] = {
        {"exit question", studio, "wait TfmMain; close", "QMessageBox"},
        {"first-start welcome", [this](FakeDevice&) { prepareFolder(); }, "", "TfmFirstExecution", false},
        {"access code", protectedDevice, "", "TfmLogon"},
        {"access code, then the exit question", protectedDevice, "open TfmLogon; wait TfmMain; close", "QMessageBox"},
        {"import's name prompt",
         [&](FakeDevice&) {
             prepareFolder();
             makeInstallation(QStringLiteral("Studio"));
             QFile csv(folder.path(QStringLiteral("import.csv")));
             ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
             csv.write("IP;Port;Description\r\n10.9.8.7;4422;\r\n");
         },
         "wait TfmMain; trigger Load Equipment List from File; wait TfmLoadFileIPs; click B1; "
         "file {dir}/import.csv; click BInclude",
         "TfmAssigName"},
        {"equipment: delete a device",
         [this](FakeDevice& fake) {
             prepareFolder();
             makeInstallation(QStringLiteral("Studio"));
             ASSERT_TRUE(fake.listen());
             ASSERT_GT(addDevice(QStringLiteral("Studio"), QStringLiteral("Remote"), fake.port()), 0);
         },
         "wait TfmMain; trigger BEquipment; wait TfmNewCorvane01; select cxGridDBTableView Remote; click BDelete",
         "QMessageBox"},
        {"installations: delete one",
         [this](FakeDevice&) {
             prepareFolder();
             makeInstallation(QStringLiteral("Other"), false);
             makeInstallation(QStringLiteral("Studio"));
         },
         "wait TfmMain; trigger InstallationsManagement1; wait TfmProjectsManagement; select ListViewProjects Other; "
         "click BDelete",
         "QMessageBox"},
        {"books: delete contacts",
         [this](FakeDevice&) {
             prepareFolder();
             makeInstallation(QStringLiteral("Studio"));
             runOn(QStringLiteral("Studio"),
                   QStringLiteral("INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (0, 'Radio North')"));
             closeFile(QStringLiteral("Studio"));
         },
         "wait TfmMain; trigger BContacts; wait TfmBooksManagementII; select cxGrid2 *; trigger BDeleteContactANt",
         "QMessageBox"},
        {"profiles: delete one",
         [&](FakeDevice& fake) { describedDevice(fake, true); },
         "wait TfmMain; sleep 3000; trigger Encoding Profile Management (SIP); wait TfmProfilesManagement; "
         "select ListLProfiles #0; "
         "trigger BDeleteContact",
         "QMessageBox"},
        {"events: delete them all", studio, "wait TfmMain; trigger BEvents; wait TfmRegEvents; click Bdelete",
         "QMessageBox"},
    };
    struct Run {
        const Case* c = nullptr;
        std::unique_ptr<FakeDevice> fake;
        std::unique_ptr<QTemporaryDir> dir;
        std::unique_ptr<QProcess> program;
        QStringList kept;
        QByteArray said;
        qint64 msToEnd = -1;
        int framesAtSignal = 0; // what the device had received when the box was open
    };
    std::vector<Run> runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run run;
        run.c = &c;
        run.fake = std::make_unique<FakeDevice>();
        emptyFolder();
        c.make(*run.fake);
        run.dir = std::make_unique<QTemporaryDir>();
        CopyTree(folder.dir(), run.dir->path());
        run.kept = KeptIn(run.dir->path());
        runs.push_back(std::move(run));
    }

    for (Run& run : runs) {
        const QString dir = run.dir->path();
        const QString programFile = dir + QStringLiteral("/ControlCorvane");
        if (::link(CORVANE_PROGRAM_FILE, QFile::encodeName(programFile).constData()) != 0)
            ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_PROGRAM_FILE), programFile));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/xdg"));
        // Leaks are not what this looks at; the probe is loaded before the sanitizer's runtime.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CORVANE_PROBE_FILE));
        const QString steps = QString::fromLatin1(run.c->steps).replace(QStringLiteral("{dir}"), dir);
        env.insert(QStringLiteral("CORVANE_PROBE"), steps + QStringLiteral("; open ") + QLatin1String(run.c->box));
        run.program = std::make_unique<QProcess>();
        run.program->setProcessEnvironment(env);
        run.program->start(programFile, {});
        ASSERT_TRUE(run.program->waitForStarted(10000)) << run.c->name;
    }

    // Each program gets the signal as soon as its box is open.
    const QByteArray openPrefix = "probe: open ";
    QElapsedTimer clock;
    clock.start();
    std::vector<QElapsedTimer> sentAt(runs.size());
    const bool allEnded = QTest::qWaitFor([&] {
        bool all = true;
        for (size_t i = 0; i < runs.size(); ++i) {
            Run& run = runs[i];
            run.said += run.program->readAllStandardError();
            if (run.program->state() == QProcess::NotRunning) {
                if (run.msToEnd < 0 && sentAt[i].isValid())
                    run.msToEnd = sentAt[i].elapsed();
                continue;
            }
            all = false;
            if (run.said.contains("probe: stuck")) {
                run.program->kill();
                continue;
            }
            if (!sentAt[i].isValid() && run.said.contains(openPrefix + run.c->box)) {
                run.framesAtSignal = int(run.fake->frames().size());
                ::kill(pid_t(run.program->processId()), SIGTERM);
                sentAt[i].start();
            }
        }
        return all;
    }, 100000);
    EXPECT_TRUE(allEnded);

    for (size_t i = 0; i < runs.size(); ++i) {
        Run& run = runs[i];
        SCOPED_TRACE(run.c->name);
        if (run.program->state() != QProcess::NotRunning) {
            run.program->kill();
            run.program->waitForFinished(5000);
        }
        run.said += run.program->readAllStandardError();
        const std::string said = run.said.toStdString();
        if (!sentAt[i].isValid()) {
            ADD_FAILURE() << "the box never opened: " << said;
            continue;
        }
        EXPECT_GE(run.msToEnd, 0) << "still running after SIGTERM: " << said;
        EXPECT_LT(run.msToEnd, 5000) << said;
        EXPECT_EQ(run.program->exitStatus(), QProcess::NormalExit) << said;
        EXPECT_EQ(run.program->exitCode(), 0) << said;
        EXPECT_FALSE(run.said.contains("Sanitizer") || run.said.contains("runtime error")) << said;
        std::printf("[ sweep    ] %s: ended %lld ms after SIGTERM\n", run.c->name, run.msToEnd);

        const QString dir = run.dir->path();
        EXPECT_EQ(KeptIn(dir), run.kept);
        const QList<QwpFrame> frames = run.fake->frames();
        for (qsizetype f = run.framesAtSignal; f < frames.size(); ++f)
            EXPECT_FALSE(frames[f].body.contains("type=\"update\"")) << "sent at the end: " << frames[f].body.toStdString();
        if (run.c->installation) {
            const QString file = dir + QStringLiteral("/data/Studio.mdb");
            const QStringList texts =
                ColumnAt(file, QStringLiteral("SELECT EventText FROM REGISTERINGEVENTSTEMPLATE ORDER BY Id"));
            EXPECT_EQ(texts.value(0), QStringLiteral("App started")) << texts.join('|').toStdString();
            EXPECT_EQ(texts.value(texts.size() - 1), QStringLiteral("App closed")) << texts.join('|').toStdString();
            // The program's own start and close, and what the device told: connections, configuration, channels.
            const QSet<int> told = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24};
            for (const QString& id :
                 ColumnAt(file, QStringLiteral("SELECT EventId FROM REGISTERINGEVENTSTEMPLATE ORDER BY Id")))
                EXPECT_TRUE(told.contains(id.toInt())) << "event " << id.toStdString() << ": "
                                                       << texts.join('|').toStdString();
        }
    }
}
