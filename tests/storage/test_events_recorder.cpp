// The events register on a full disk: the engine undoes the whole write batch
// when its commit fails, though the connection still seems to be inside it.
// Not one entry may be lost silently: they are kept (within a bound, the
// oldest dropped and counted), retried less and less often, the failure told
// once, and the resumption told with what was kept and what was dropped.
#include "InstallationFixture.h"
#include "support/FullDiskVfs.h"

#include "storage/uEventsRecorder.h"
#include "storage/uEventsTextLog.h"
#include "storage/udmRegEvents.h"

#include <QDir>
#include <QTemporaryDir>

#include <utility>

using namespace corvane;
using namespace corvane::test;

namespace {

TRegEvent entry(int i)
{
    TRegEvent e;
    e.DateTimeEvent = QDateTime(QDate(2026, 12, 17), QTime(12, 0, 0));
    e.Equipment = QStringLiteral("Entry %1").arg(i);
    e.EquipmentType = QStringLiteral("Computer");
    e.EventId = 2;
    e.EventText = QStringLiteral("App started");
    return e;
}

QStringList entries(int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out << QStringLiteral("Entry %1").arg(i);
    return out;
}

} // namespace

class EventsOnAFullDisk : public InstallationFixture {
protected:
    void SetUp() override
    {
        vfs = std::make_unique<FullDiskVfs>();
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        recorder.RetryMs = 20;
        recorder.MaxRetryMs = 80;
        recorder.OnFailed = [this](const QString& error) { failures << error; };
        recorder.OnResumed = [this](int stored, int dropped) { resumed.push_back({stored, dropped}); };
    }
    void TearDown() override
    {
        FullDiskVfs::SetFull(false);
        module.reset();
        vfs.reset();
    }
    void record(int from, int to)
    {
        for (int i = from; i < to; ++i)
            recorder.Record(db(), 1, entry(i));
    }
    QStringList stored() { return column(QStringLiteral("SELECT Equipment FROM REGISTERINGEVENTSTEMPLATE ORDER BY Id")); }

    std::unique_ptr<FullDiskVfs> vfs;
    TEventsRecorder recorder;
    QStringList failures;
    std::vector<std::pair<int, int>> resumed;
};

TEST_F(EventsOnAFullDisk, ABatchTheEngineUndidIsKeptRetriedWithBackOffAndStoredWhenThereIsRoom)
{
    record(0, 5);
    FlushWrites(db());
    ASSERT_EQ(stored(), entries(0, 5));

    // The disk fills: the batch's commit fails and the engine undoes it.
    FullDiskVfs::SetFull(true);
    record(5, 15);
    EXPECT_THROW(FlushWrites(db()), EDatabaseError);
    EXPECT_GT(FullDiskVfs::TakeRefused(), 0);
    EXPECT_TRUE(recorder.Failing());
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(recorder.Kept(), 10);

    // Kept while full; told once; each retry that fails waits longer, up to the ceiling.
    record(15, 20);
    EXPECT_EQ(recorder.Kept(), 15);
    int interval = recorder.RetryInterval();
    EXPECT_EQ(interval, 20);
    for (int expected : {40, 80, 80}) {
        recorder.Retry();
        EXPECT_TRUE(recorder.Failing());
        EXPECT_EQ(recorder.Kept(), 15);
        EXPECT_EQ(recorder.RetryInterval(), expected);
    }
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(resumed.empty());

    // Room again: everything kept is stored, in order, and the resumption counted.
    FullDiskVfs::SetFull(false);
    recorder.Retry();
    EXPECT_FALSE(recorder.Failing());
    EXPECT_EQ(recorder.Kept(), 0);
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0], std::make_pair(15, 0));
    EXPECT_EQ(stored(), entries(0, 20));
    // Recording goes on as before.
    record(20, 21);
    FlushWrites(db());
    EXPECT_EQ(stored(), entries(0, 21));
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(EventsOnAFullDisk, BeyondTheBoundTheOldestKeptGoAndAreCounted)
{
    recorder.MaxKept = 8;
    FullDiskVfs::SetFull(true);
    record(0, 5);
    EXPECT_THROW(FlushWrites(db()), EDatabaseError);
    ASSERT_TRUE(recorder.Failing());
    record(5, 20);
    EXPECT_EQ(recorder.Kept(), 8);
    FullDiskVfs::SetFull(false);
    recorder.Retry();
    EXPECT_FALSE(recorder.Failing());
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0], std::make_pair(8, 12));
    EXPECT_EQ(stored(), entries(12, 20));
}

// A write outside the batch meets the full disk and the engine undoes the
// batch with it: the entries of the batch come back too, before later ones.
TEST_F(EventsOnAFullDisk, ABatchUndoneByAnotherWriteIsNoticedBeforeTheNextEntry)
{
    record(0, 3);
    FullDiskVfs::SetFull(true);
    // A unit of its own commits the batch with it: its commit fails.
    EXPECT_THROW(RunSql(db(), QStringLiteral("UPDATE CORVANELIST SET Port = Port")), EDatabaseError);
    FullDiskVfs::SetFull(false);
    record(3, 4);
    EXPECT_TRUE(recorder.Failing());
    recorder.Retry();
    EXPECT_FALSE(recorder.Failing());
    EXPECT_EQ(stored(), entries(0, 4));
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0], std::make_pair(4, 0));
}

// The text file takes no lines for a while (a folder in its place): the kept
// lines are written in order once it does, the oldest beyond the bound gone.
TEST(EventsTextFileOnAFullDisk, KeptLinesWrittenInOrderBeyondTheBoundTheOldestGo)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("events"));
    TEventsTextLog log;
    log.MaxKept = 3;
    ASSERT_TRUE(log.Append(base, QStringLiteral("line 0")));
    ASSERT_TRUE(QFile::rename(base + QStringLiteral(".txt"), base + QStringLiteral(".aside")));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral(".txt")));
    QString error;
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(log.Append(base, QStringLiteral("line %1").arg(i), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(log.Kept(), 3);
    ASSERT_TRUE(QDir().rmdir(base + QStringLiteral(".txt")));
    ASSERT_TRUE(QFile::rename(base + QStringLiteral(".aside"), base + QStringLiteral(".txt")));
    EXPECT_TRUE(log.Append(base, QStringLiteral("line 5")));
    EXPECT_EQ(log.Kept(), 0);
    QFile file(base + QStringLiteral(".txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("line 0\r\nline 3\r\nline 4\r\nline 5\r\n"));
}
