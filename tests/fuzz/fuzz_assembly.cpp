// libFuzzer target of the message assembly: any bytes, split as the input's
// first bytes say, cut as the link cuts them. The cut never depends on the
// split, never crashes and never keeps more than the receive bound; a link in
// each receive mode takes the same bytes without harm.
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uProgramPaths.h"

#include <QCoreApplication>
#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

TdmNetWorkCorvaneBrisal* g_link = nullptr;

struct CutSummary {
    QList<QByteArray> parts;
    QByteArray rest;
};

CutSummary CutAll(const QByteArray& stream, int piece)
{
    corvane::QwpMessageCutter cutter;
    CutSummary out;
    QByteArray buffer;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        buffer += stream.mid(at, piece);
        for (;;) {
            TCorvaneMessage m;
            const auto r = cutter.Cut(buffer, m);
            if (r == corvane::QwpMessageCutter::Result::Broken) {
                out.parts << QByteArray("<broken>");
                buffer.clear();
                cutter.Reset();
                break;
            }
            if (r != corvane::QwpMessageCutter::Result::Complete)
                break;
            out.parts << QByteArray::number(m.Kind) + '|' + m.MessageId.toUtf8() + '|'
                    + QByteArray::number(m.ContentKind) + '|' + QByteArray::number(m.ContentLength) + '|' + m.BodyBytes;
        }
        if (buffer.size() > corvane::kMaxReceiveBuffer + piece)
            std::abort();
    }
    out.rest = buffer;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString dir = QDir::tempPath() + QStringLiteral("/corvane-fuzz-link");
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
    const int piece = 1 + data[0] % 97;
    const int mode = data[1] % 3;
    const QByteArray stream(reinterpret_cast<const char*>(data) + 2, qsizetype(size) - 2);

    const CutSummary whole = CutAll(stream, int(qMax<qsizetype>(1, stream.size())));
    const CutSummary split = CutAll(stream, piece);
    if (whole.parts != split.parts || whole.rest != split.rest)
        std::abort();

    g_link->ReceiveMode = mode;
    g_link->ClearReceiveState();
    for (qsizetype at = 0; at < stream.size(); at += piece)
        g_link->IPPortCorvaneBrisalDataIn(stream.mid(at, piece));
    g_link->Queue.Clear(); // no event loop runs the queue timer here
    return 0;
}
