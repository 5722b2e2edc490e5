// The contacts import wizard opening a file, as "Open" does: the file checked,
// read, parsed and shown in the preview grid. The largest files each book
// takes (the General book: 2000 contacts with nine replicas each, 20,001
// lines; a device book: 250 contacts) and files beyond them, which are refused
// before they are read. Reports the time the event loop is held and how far
// the resident set rose above where it stood while opening (peak_MiB; memory
// the allocator kept from an earlier repetition is reused, so the first run of
// a case in a fresh process is the one that shows it).
#include "BenchMainWindow.h"
#include "calls/uContactCsv.h"
#include "calls/ui/ufmBooksExcelImport.h"
#include "device/ui/uFileDialogService.h"
#include "device/ui/uMessageService.h"
#include "protocol/uProgramPaths.h"
#include "storage/uContactBooksStore.h"
#include "storage/udmADOConnection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace corvane;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

struct Installation {
    QTemporaryDir dir;
    TdmADOConnection module;
    std::unique_ptr<TContactBooksStore> store;
    Installation()
    {
        corvane::bench::openBenchInstallation(dir.path(), module);
        store = std::make_unique<TContactBooksStore>(module);
    }
};

Installation& installation()
{
    static Installation once;
    return once;
}

// The resident set's high-water mark, made to start again from now.
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double StatusMiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

QByteArray Field(char c, int size)
{
    return QByteArray(size, c);
}

// A General file at its bounds: every contact with full texts and nine replicas.
QByteArray LargestGeneralFile()
{
    QByteArray bytes = csv::JoinFields(csv::GeneralHeader(), QLatin1Char(';')).toLatin1() + "\r\n";
    for (int i = 0; i < csv::kGeneralImportContacts; ++i) {
        bytes += Field('d', 46) + QByteArray::number(1000 + i) + ';' + Field('1', 50) + ';' + Field('2', 20) + ';'
            + "10.0.0.1:5004" + Field('u', 87) + ";RTP;" + Field('p', 50) + ';' + Field('a', 50)
            + ";format_opus;STEREO;48000;128000;" + Field('l', 50) + ";16\r\n";
        for (int r = 1; r <= 9; ++r)
            bytes += ";;;;;;;;;;;;;" + QByteArray::number(r) + ";10.0.0." + QByteArray::number(r) + ";5004;ON\r\n";
    }
    return bytes;
}

QByteArray LargestDeviceFile()
{
    QByteArray bytes = "Description;Phone 1;Phone 2;URI\r\n";
    for (int i = 0; i < 250; ++i)
        bytes += Field('d', 46) + QByteArray::number(1000 + i) + ';' + Field('1', 50) + ';' + Field('2', 20) + ';'
            + Field('u', 100) + "\r\n";
    return bytes;
}

// Opens the file in a new wizard as "Open" does; the event loop is held for all of it.
void OpenInWizard(benchmark::State& state, const QString& path, std::optional<int> device, size_t expected)
{
    Installation& data = installation();
    FileDialogService::SetResponder([path](bool, const QString&) { return path; });
    QString told;
    MessageService::SetResponder([&told](const QString& text, bool) {
        told = text;
        return true;
    });
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* wizard = new TfmBooksExcelImport(nullptr, device, *data.store, QStringLiteral("Bench"));
        auto* open = wizard->findChild<QPushButton*>(QStringLiteral("B2"));
        told.clear();
        ResetPeak();
        const double before = StatusMiB("VmRSS:");
        state.ResumeTiming();
        open->click();
        state.PauseTiming();
        peak = std::max(peak, StatusMiB("VmHWM:") - before);
        if (wizard->Parsed().Contacts.size() != expected)
            state.SkipWithError("not the contacts expected");
        if (expected == 0 && told.isEmpty())
            state.SkipWithError("not refused");
        delete wizard;
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = double(QFile(path).size()) / kMiB;
    FileDialogService::SetResponder(nullptr);
    MessageService::SetResponder(nullptr);
}

QString WriteFile(const QString& name, const QByteArray& bytes, qint64 sparseSize = 0)
{
    const QString path = installation().dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the bench file");
    f.write(bytes);
    if (sparseSize > 0)
        f.resize(sparseSize);
    return path;
}

void BM_OpenLargestGeneralFile(benchmark::State& state)
{
    static const QString path = WriteFile(QStringLiteral("general.csv"), LargestGeneralFile());
    OpenInWizard(state, path, std::nullopt, size_t(csv::kGeneralImportContacts));
    state.counters["lines"] = double(csv::ImportBound(false).Lines);
}

void BM_OpenLargestDeviceFile(benchmark::State& state)
{
    static const QString path = WriteFile(QStringLiteral("device.csv"), LargestDeviceFile());
    OpenInWizard(state, path, 7, 250);
}

// The hostile files: 2 MiB of blank lines, 100 MiB of separators (sparse: never read).
void BM_RefuseBlankLines2MiB(benchmark::State& state)
{
    static const QString path = WriteFile(QStringLiteral("blank.csv"),
                                          "Description;Phone 1;Phone 2;URI\r\n" + QByteArray(2 * 1024 * 1024, '\n'));
    OpenInWizard(state, path, std::nullopt, 0);
}

void BM_Refuse100MiBFile(benchmark::State& state)
{
    static const QString path =
        WriteFile(QStringLiteral("huge.csv"), "Description;Phone 1;Phone 2;URI\r\n", 100 * 1024 * 1024);
    OpenInWizard(state, path, std::nullopt, 0);
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_OpenLargestGeneralFile)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", minimum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargestDeviceFile)->Iterations(1)->Repetitions(7)->ComputeStatistics("min", minimum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseBlankLines2MiB)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", minimum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refuse100MiBFile)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", minimum)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return corvane::bench::runWindowBenchmarks(argc, argv);
}
