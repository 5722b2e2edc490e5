// Installation database timings: the open (compaction and whole schema upgrade)
// of an installation of 1,000 devices, registering 10,000 events one by one as
// the main window does, and the rows that 1,000 devices' "system" replies store.
#include "protocol/uProgramPaths.h"
#include "protocol/udmXMLCorvaneBrisal.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmRegEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace corvane;

namespace {

// Also the highest device id: the benchmarks below number the devices 1 to kDevices and take the
// rows to have the same ids.
constexpr int kDevices = 1000;
constexpr int kEvents = 10000;

QString templatePath()
{
    return QStringLiteral(CORVANE_BUILD_DATA_DIR "/CorvaneBrisal.mdb");
}

// A program folder whose data/Prepared.mdb is the template holding 1,000 devices,
// each with its type, a contact book and a profile: nothing of the upgrade is done yet.
struct Folder {
    // Created before the constructor's body needs its path, and removed only after the
    // destructor's body has reset the program's paths.
    QTemporaryDir dir;
    Folder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("data/wav"));
        // Must come before ProgramSubPath, which resolves the prepared file's place in this
        // folder.
        SetProgramFilePath(dir.path() + QStringLiteral("/ControlCorvane"));
        SetRegistryMirrorDir(dir.path() + QStringLiteral("/registry"));
        const QString prepared = ProgramSubPath(QStringLiteral("data/Prepared.mdb"));
        QFile::copy(templatePath(), prepared);
        QSqlDatabase db = OpenDatabaseFile(QStringLiteral("bench.prepare"), prepared);
        // All the rows in one transaction, so that preparing does not commit about 4,000 times.
        db.transaction();
        for (int i = 1; i <= kDevices; ++i) {
            // Six upper-case hex digits after a fixed prefix: device 255 is 0050C20000FF. The
            // describing benchmark builds its ids the same way.
            const QString mac = QStringLiteral("0050C2%1").arg(i, 6, 16, QLatin1Char('0')).toUpper();
            // Quotient and remainder by 250 give each device an address of its own: device 260 is
            // 10.1.10.1. Every tenth device has IsTCPIPClient 0, which makes 100 of the 1,000.
            RunSql(db, QStringLiteral("INSERT INTO CORVANELIST (IP, Port, Description, IdCorvaneDevice, IsTCPIPClient) "
                                      "VALUES (?, 4422, ?, ?, ?)"),
                   {QStringLiteral("10.%1.%2.1").arg(i / 250).arg(i % 250), QStringLiteral("Device %1").arg(i), mac,
                    i % 10 == 0 ? 0 : 1});
            // The rows that belong to a device use i as its id. This fits only if the template's
            // device table starts empty and numbers its rows from 1. The types 0 to 3 go round,
            // 250 devices each.
            RunSql(db, QStringLiteral("INSERT INTO RELATIONEQUIPMENTTYPE (IdCorvaneDDBB, IdEquipmentType) VALUES (?, ?)"),
                   {i, i % 4});
            RunSql(db, QStringLiteral("INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description, URI) VALUES (?, 'c', 'u')"),
                   {i});
            RunSql(db, QStringLiteral("INSERT INTO PROFILES (IdCorvaneDDBB, Description) VALUES (?, 'p')"), {i});
        }
        db.commit();
        // Lets go of the handle first, as Qt regards the connection as in use while a copy of it
        // exists.
        db = QSqlDatabase();
        CloseDatabase(QStringLiteral("bench.prepare"));
    }
    ~Folder()
    {
        // The paths are process-wide and would otherwise still name this folder after its removal.
        SetProgramFilePath(QString());
        SetRegistryMirrorDir(QString());
    }
};

// Every pass starts from a new copy of the prepared file, so the upgrade has its whole work to do
// each time; only the open is timed.
void BM_OpenAndUpgrade1000Devices(benchmark::State& state)
{
    Folder folder;
    const QString target = TdmADOConnection::InstallationFilePath(QStringLiteral("Bench"));
    TdmADOConnection module;
    for (auto _ : state) {
        state.PauseTiming();
        // The old file is closed before it is removed, and removed before the copy, because
        // QFile::copy does not overwrite.
        module.Disconnect();
        QFile::remove(target);
        QFile::copy(ProgramSubPath(QStringLiteral("data/Prepared.mdb")), target);
        state.ResumeTiming();
        if (!module.OpenInstallation(QStringLiteral("Bench")))
            state.SkipWithError("open failed");
    }
    state.counters["devices"] = kDevices;
}

void BM_ReopenUpgraded1000Devices(benchmark::State& state)
{
    Folder folder;
    const QString target = TdmADOConnection::InstallationFilePath(QStringLiteral("Bench"));
    QFile::copy(ProgramSubPath(QStringLiteral("data/Prepared.mdb")), target);
    TdmADOConnection module;
    // This first open does the upgrade outside the timing. The passes then time closing and
    // opening a file that has it already.
    module.OpenInstallation(QStringLiteral("Bench"));
    for (auto _ : state) {
        module.Disconnect();
        if (!module.OpenInstallation(QStringLiteral("Bench")))
            state.SkipWithError("open failed");
    }
}

// One event object is used again for every row, with only its time set anew; the table is emptied
// between passes.
void BM_Register10000Events(benchmark::State& state)
{
    Folder folder;
    QFile::copy(templatePath(), TdmADOConnection::InstallationFilePath(QStringLiteral("Events")));
    TdmADOConnection module;
    if (!module.OpenInstallation(QStringLiteral("Events"))) {
        state.SkipWithError("open failed");
        return;
    }
    const QSqlDatabase db = module.DDBBAccess();
    TRegEvent event;
    event.IdCorvaneDevice = QStringLiteral("0050C2000001");
    // The name holds single quotes, which would end an SQL text early if put into a statement as
    // they are.
    event.Equipment = QStringLiteral("Studio 'A'");
    event.EquipmentType = QStringLiteral("Corvane Brisal");
    event.EventId = 0;
    event.EventText = QStringLiteral("Connected");
    for (auto _ : state) {
        // No event loop runs here: commit as the batch's timer would, and the
        // last batch inside the timing, so every event counted is on disk.
        QElapsedTimer sinceCommit;
        sinceCommit.start();
        for (int i = 0; i < kEvents; ++i) {
            event.DateTimeEvent = QDateTime::currentDateTime();
            // The first argument alternates between 0 and 1, 5,000 events each.
            TdmRegEvents::AddEvent(i % 2, db, event);
            // Checked after each event, so a batch ends with the first event at or past the limit.
            if (sinceCommit.elapsed() >= corvane::kWriteBatchMs) {
                corvane::FlushWrites(db);
                sinceCommit.restart();
            }
        }
        corvane::FlushWrites(db);
        state.PauseTiming();
        TdmRegEvents::IsRegisterFull(db);
        // Done with the timer paused, so that no pass starts with the rows an earlier one left in
        // this table.
        RunSql(db, QStringLiteral("DELETE FROM REGISTERINGEVENTSTEMPLATE"));
        state.ResumeTiming();
    }
    state.counters["events"] = kEvents;
    // The rate turned over: seconds per event, which the console shows with a unit prefix. Three
    // passes of 10,000 events in 1.5 s give 50u.
    state.counters["per_event_us"] =
        benchmark::Counter(kEvents, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}


// The books of one family's reference reply, as the device object reads them.
struct FamilyBooks {
    TContactList contacts;
    TProfileList profiles;
    TCorvaneModel model = 0;
};

// Leaves out a reply that can't be opened or loaded, so the result can be shorter than the table
// or empty; the caller checks for empty before it takes a remainder by the size.
std::vector<std::unique_ptr<FamilyBooks>> ReadFamilyBooks()
{
    const struct {
        const char* file;
        TCorvaneModel model;
    } families[] = {{"system_brisal.xml", 1}, {"system_ostrand.xml", 2}, {"system_talum.xml", 3},
                    {"system_vastrel.xml", 4}, {"system_nolk.xml", 5}, {"system_talum3.xml", 7},
                    {"system_morvik.xml", 8}};
    std::vector<std::unique_ptr<FamilyBooks>> books;
    for (const auto& family : families) {
        QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/families/") + QLatin1String(family.file));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A new reader for each file, so that nothing of the reply before is carried over.
        TdmXMLCorvaneBrisal reader;
        int id = 0;
        if (!reader.LoadReply(file.readAll(), id))
            continue;
        auto b = std::make_unique<FamilyBooks>();
        reader.ReadListContact(&b->contacts);
        reader.ReadListProfile(&b->profiles);
        b->model = family.model;
        books.push_back(std::move(b));
    }
    return books;
}

// What 1,000 devices' first "system" replies store (device id, type, contact
// book, profiles with their formats), each reply in one unit as the device
// object does, with the write batch committed every 250 ms and at the end.
// Arg 0: the books were cleared before (the first connect); arg 1: the stored
// books are the same (a device that connects again).
void BM_DescribeRows1000Devices(benchmark::State& state)
{
    // 0: the first reply of every device (books cleared before); 1: the same
    // books again; 2: the first reply again, every device a member of a group.
    const bool unchanged = state.range(0) == 1;
    // Differs from arg 0 only in the group rows written below; the books are cleared before each
    // pass in both.
    const bool grouped = state.range(0) == 2;
    Folder folder;
    QFile::copy(ProgramSubPath(QStringLiteral("data/Prepared.mdb")),
                TdmADOConnection::InstallationFilePath(QStringLiteral("Describe")));
    TdmADOConnection module;
    if (!module.OpenInstallation(QStringLiteral("Describe"))) {
        state.SkipWithError("open failed");
        return;
    }
    const QSqlDatabase db = module.DDBBAccess();
    const auto books = ReadFamilyBooks();
    if (books.empty()) {
        state.SkipWithError("no family replies");
        return;
    }
    if (grouped) {
        // Group rows carry the same id text that describeAll gives to SetDeviceId, while
        // IDCORVANEDDBB is 0 in all of them.
        for (int i = 1; i <= kDevices; ++i)
            corvane::SqlWrite(db, QStringLiteral("INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) "
                                                 "VALUES (1, 0, ?)"),
                              {QStringLiteral("0050C2%1").arg(i, 6, 16, QLatin1Char('0')).toUpper()});
        // Committed here so that these rows do not end up in the first timed batch.
        corvane::FlushWrites(db);
    }
    // Made once, outside the timing, and kept for all passes.
    std::vector<std::unique_ptr<TdmDDBBCorvaneBrisal>> devices;
    for (int i = 1; i <= kDevices; ++i)
        devices.push_back(std::make_unique<TdmDDBBCorvaneBrisal>(4422, QString(), i, db));
    auto describeAll = [&] {
        QElapsedTimer sinceCommit;
        sinceCommit.start();
        for (size_t i = 0; i < devices.size(); ++i) {
            TdmDDBBCorvaneBrisal& device = *devices[i];
            // The families are dealt out in turn: with all seven read, the eighth device gets the
            // first one's books again. A device gets the same books in every round, which is what
            // makes arg 1 a repeat.
            const FamilyBooks& b = *books[i % books.size()];
            device.InOneCommit([&] {
                // The index counts from 0 and the ids from 1, so index 254 gives 0050C20000FF.
                device.SetDeviceId(QStringLiteral("0050C2%1").arg(int(i) + 1, 6, 16, QLatin1Char('0')).toUpper());
                device.SetEquipmentType(b.model);
                device.SaveContacts(b.contacts, true);
                device.SaveProfiles(b.profiles, true);
            });
            if (sinceCommit.elapsed() >= corvane::kWriteBatchMs) {
                corvane::FlushWrites(db);
                sinceCommit.restart();
            }
        }
        // Commits the last, unfilled batch too, so a round leaves nothing for the next one's
        // timing.
        corvane::FlushWrites(db);
    };
    // An untimed round stores the books first; without it the first timed pass of arg 1 would be a
    // first connect.
    if (unchanged)
        describeAll();
    for (auto _ : state) {
        if (!unchanged) {
            state.PauseTiming();
            // The clearing is committed before the timer goes on, so its cost is not counted as
            // storing.
            for (auto& device : devices)
                device->ClearBooks();
            corvane::FlushWrites(db);
            state.ResumeTiming();
        }
        describeAll();
    }
    // Seconds per device, worked out as for the events: five passes of 1,000 devices in 0.5 s give
    // 100u.
    state.counters["per_device_us"] =
        benchmark::Counter(kDevices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

// The fixed pass counts keep the library from choosing its own, which would repeat the costly
// paused preparation many times.
BENCHMARK(BM_OpenAndUpgrade1000Devices)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReopenUpgraded1000Devices)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Register10000Events)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DescribeRows1000Devices)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // Comes before the benchmarks because Qt needs an application object to load its SQL drivers.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
