// The built program itself, started offscreen on a prepared folder with one
// fake device: the device is asked for its system description and the events
// land in the installation database.
#include "MainWindowFixture.h"

#include "support/FakeDevice.h"

#include <QProcess>
#include <QProcessEnvironment>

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("xdg")));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(folder.programPath(), {});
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
