#pragma once
// A fake device on a thread of its own, so that the program's loop under
// measurement does not also serve the device; and the Brisal system reply it
// answers with.
#include "support/FakeDevice.h"

#include <QFile>
#include <QMetaObject>
#include <QThread>

namespace corvane::bench {

class ThreadedFake {
public:
    explicit ThreadedFake(QThread& thread)
        : m_fake(new corvane::test::FakeDevice)
    {
        m_fake->moveToThread(&thread);
    }
    ~ThreadedFake()
    {
        QMetaObject::invokeMethod(m_fake, [f = m_fake] { delete f; }, Qt::BlockingQueuedConnection);
    }
    ThreadedFake(const ThreadedFake&) = delete;
    ThreadedFake& operator=(const ThreadedFake&) = delete;
    // Runs f on the device's thread and hands back its result.
    template <typename F>
    auto run(F f)
    {
        decltype(f(*m_fake)) out{};
        QMetaObject::invokeMethod(m_fake, [&] { out = f(*m_fake); }, Qt::BlockingQueuedConnection);
        return out;
    }
    corvane::test::FakeDevice* raw() const { return m_fake; }

private:
    corvane::test::FakeDevice* m_fake;
};

inline QByteArray brisalSystemReply()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/families/system_brisal.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace corvane::bench
