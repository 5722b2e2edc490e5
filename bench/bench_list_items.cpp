// The equipment list grid with 1,000 devices: the main thread's CPU while every
// device changes a channel's line state ten times a second (10,000 status
// changes a second through the status table, the model, the filter proxy and a
// shown table view), and the time of one full rebuild of the status table.
#include "protocol/uProgramPaths.h"
#include "shell/uListItemsModel.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "storage/udmListMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace corvane;
using namespace corvane::listitems;

namespace {

constexpr int kDevices = 1000;

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Devices whose channel 1 alternates between two call states.
class Devices : public ListItemDevices {
public:
    std::vector<int> ids;
    std::vector<TCallState> state;
    int Count() const override { return static_cast<int>(ids.size()); }
    ListItemValues ValuesAt(int i) const override
    {
        ListItemValues v;
        v.IdCorvaneDDBB = ids[static_cast<size_t>(i)];
        v.Channel[0] = {callStateOk, QStringLiteral("IDLE"), 0, 0, 0, 0, 0, 1};
        v.Channel[1] = {callStateOk, QStringLiteral("IDLE"), 0, 0, 0, 0, 0, 1};
        return v;
    }
    std::optional<TCallState> CallState(int id, int) const override { return state[static_cast<size_t>(id - 1)]; }
    std::optional<ListItemAudio> Audio(int, int) const override { return ListItemAudio{}; }
    bool ChangeRecallMode(int, int, bool) override { return true; }
    bool ChangeSymRtp(int, int, bool) override { return true; }
    bool ChangeRtpTx(int, int, bool) override { return true; }
};

// An open installation of 1,000 devices with a contact book, and the grid's
// table over its status rows, shown.
struct Rig {
    QTemporaryDir dir;
    TdmADOConnection module;
    Devices devices;
    std::unique_ptr<TdmListMain> list;
    std::unique_ptr<Model> model;
    std::unique_ptr<FilterProxy> proxy;
    std::unique_ptr<QTableView> view;

    Rig()
    {
        QDir(dir.path()).mkpath(QStringLiteral("data/wav"));
        SetProgramFilePath(dir.path() + QStringLiteral("/ControlCorvane"));
        SetRegistryMirrorDir(dir.path() + QStringLiteral("/registry"));
        QFile::copy(QStringLiteral(CORVANE_BUILD_DATA_DIR "/CorvaneBrisal.mdb"),
                    TdmADOConnection::InstallationFilePath(QStringLiteral("Bench")));
        module.OpenInstallation(QStringLiteral("Bench"));
        QSqlDatabase db = module.DDBBAccess();
        DbTransaction unit(db);
        for (int i = 1; i <= kDevices; ++i) {
            RunSql(db, QStringLiteral("INSERT INTO CORVANELIST (IP, Port, Description, IdCorvaneDevice) "
                                      "VALUES (?, 4422, ?, ?)"),
                   {QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250 + 1), QStringLiteral("Device %1").arg(i),
                    QStringLiteral("MAC%1").arg(i)});
            RunSql(db, QStringLiteral("INSERT INTO RELATIONEQUIPMENTTYPE (IdCorvaneDDBB, IdEquipmentType) VALUES (?, 0)"),
                   {i});
            RunSql(db, QStringLiteral("INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description, URI) VALUES (?, ?, ?)"),
                   {i, QStringLiteral("Contact %1").arg(i), QStringLiteral("%1@pbx.example").arg(i)});
            devices.ids.push_back(i);
            devices.state.push_back(callStateOk);
        }
        unit.Commit();
        list = std::make_unique<TdmListMain>(devices, db);
        model = std::make_unique<Model>(*list);
        proxy = std::make_unique<FilterProxy>();
        proxy->setSourceModel(model.get());
        view = std::make_unique<QTableView>();
        view->setHorizontalHeader(new BandedHeader(view.get()));
        view->setItemDelegate(new CellDelegate(view.get()));
        view->setModel(proxy.get());
        view->resize(1300, 800);
        view->show();
        QApplication::processEvents();
    }
    ~Rig()
    {
        view.reset();
        proxy.reset();
        model.reset();
        list.reset();
        SetProgramFilePath(QString());
        SetRegistryMirrorDir(QString());
    }
};

// One status change of a device, as the main window hands it on.
void change(Rig& rig, int id, int n)
{
    const bool calling = n % 2 == 0;
    rig.devices.state[static_cast<size_t>(id - 1)] = calling ? callStateConnected : callStateOk;
    rig.list->UpdateStatus(id, 0, calling ? QStringLiteral("CONNECTED sip:%1@pbx.example").arg(id % 50 + 1)
                                          : QStringLiteral("IDLE"));
}

// Ten changes a second for each device, spread over 10 ms ticks, for three
// seconds of real time; reports the main thread's CPU as a share of one core.
void BM_StatusChanges10PerSecondPerDevice(benchmark::State& state)
{
    Rig rig;
    const int seconds = 3;
    const int perTick = kDevices / 10; // 100 devices every 10 ms
    for (auto _ : state) {
        const double cpu0 = threadCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        int n = 0;
        for (int tick = 0; tick < seconds * 100; ++tick) {
            for (int k = 0; k < perTick; ++k) {
                const int id = (tick * perTick + k) % kDevices + 1;
                change(rig, id, n++ / kDevices);
            }
            const qint64 due = qint64(tick + 1) * 10;
            QApplication::processEvents(); // repaint and the write timer
            if (clock.elapsed() < due) {
                QEventLoop idle;
                QTimer::singleShot(int(due - clock.elapsed()), Qt::PreciseTimer, &idle, &QEventLoop::quit);
                idle.exec();
            }
        }
        const double cpu = threadCpuSeconds() - cpu0;
        state.counters["changes_per_s"] = double(n) / (double(clock.elapsed()) / 1000.0);
        state.counters["main_thread_cpu_percent"] = 100.0 * cpu / (double(clock.elapsed()) / 1000.0);
    }
}
BENCHMARK(BM_StatusChanges10PerSecondPerDevice)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// One full rebuild: clear, 1,000 inserts, the requery and the view's reset.
void BM_Rebuild1000Devices(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state) {
        rig.list->Rebuild();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Rebuild1000Devices)->Iterations(5)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
