// libFuzzer target of the message assembly: any bytes, split as the input's
// first bytes say, cut as the link cuts them. The cut never depends on the
// split, never crashes and never keeps more than the receive bound; a link in
// each receive mode takes the same bytes without harm. Inputs that once failed
// lie in corpus/fuzz_assembly and run with the tests as well.
#include "AssemblyOracle.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uProgramPaths.h"

#include <QCoreApplication>
#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

TdmNetWorkCorvaneBrisal* g_link = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // One folder per process: parallel workers never share the settings file the link reads and fills.
    const QString dir = QDir::tempPath() + QStringLiteral("/corvane-fuzz-link-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    corvane::SetProgramFilePath(dir + QStringLiteral("/ControlCorvane"));
    QwpVersion = QStringLiteral("1.1");
    g_link = new TdmNetWorkCorvaneBrisal(nullptr, nullptr, 1, 1, QStringLiteral("127.0.0.1"));
    auto ignore = [](TQwpMessageKind, qint32&, const QString&, const QString&) {};
    g_link->OnReply = ignore;
    g_link->OnScreen = ignore;
    g_link->OnNotification = ignore;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const int piece = corvane::test::PieceOf(input);
    const int mode = data[1] % 3;
    const QByteArray stream = corvane::test::StreamOf(input);
    if (!corvane::test::SplitAgreesWithWhole(input))
        std::abort();

    g_link->ReceiveMode = mode;
    g_link->ClearReceiveState();
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        g_link->IPPortCorvaneBrisalDataIn(stream.mid(at, piece));
        QCoreApplication::sendPostedEvents(); // the links' receive turn, which parses what was taken
    }
    g_link->Queue.Clear(); // no event loop runs the queue timer here
    return 0;
}
