// libFuzzer target of the level datagrams: any bytes, cut into datagrams as
// the input says (each datagram's length is its first byte modulo 24), handed
// to one receiver as the device's own. Every datagram is either shown or
// counted as dropped, a shown one is a whole level datagram whose levels a
// meter sends, and its sequence is the one the receiver goes on from.
#include "device/udmVumeter.h"
#include "protocol/uProgramPaths.h"

#include <QCoreApplication>
#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QHostAddress kDevice(QStringLiteral("127.0.0.1"));

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // One folder per process: parallel workers never share the settings file the receiver reads.
    const QString dir =
        QDir::tempPath() + QStringLiteral("/corvane-fuzz-vumeter-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    corvane::SetProgramFilePath(dir + QStringLiteral("/ControlCorvane"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    corvane::VumeterDevice device;
    device.Host = [] { return kDevice.toString(); };
    TdmVumeter receiver(nullptr, device);
    qint64 shown = 0;
    QByteArray current;
    receiver.OnLevels = [&](qint32 sequence, const TVumeterLevels& levels) {
        ++shown;
        for (int level : levels) {
            if (level > 30)
                std::abort();
        }
        if (current.size() != 12 || qint8(current[4]) != levels[0] || qint8(current[11]) != levels[7])
            std::abort();
        if (sequence < 0)
            std::abort(); // a stream never starts or goes on with a negative sequence
    };
    qint64 datagrams = 0;
    for (size_t at = 0; at < size;) {
        const size_t length = std::min<size_t>(data[at] % 24, size - at - 1);
        current = QByteArray(reinterpret_cast<const char*>(data + at + 1), qsizetype(length));
        at += 1 + length;
        const qint32 before = receiver.LastSequence;
        const qint64 shownBefore = shown;
        receiver.ipwUDPPort1DataIn(current, kDevice);
        ++datagrams;
        if (shown == shownBefore && receiver.LastSequence != before)
            std::abort(); // a dropped datagram moved the stream
        if (receiver.Busy)
            std::abort();
    }
    if (shown + receiver.DroppedDatagrams != datagrams)
        std::abort();
    return 0;
}
