// Mutated reference descriptions through every reader: a filled model or an
// error the caller handles, never a crash (run under the sanitizers).
#include "reader_family_support.h"

#include "protocol/uProgramPaths.h"
#include "support/TempProgramFolder.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using corvane::test::ReadFamilyFixture;

namespace {

// The body must not be empty, because the random bounds come from its size; the caller asserts
// that first. The work is done on a copy, so each mutation starts from the intact fixture.
QByteArray Mutate(const QByteArray& body, QRandomGenerator& rnd)
{
    QByteArray m = body;
    switch (rnd.bounded(4)) {
    case 0:  // truncated
        // The new length is 0 to size - 1, so at least one byte is lost and an empty buffer is
        // possible.
        m.truncate(rnd.bounded(int(m.size())));
        break;
    case 1:  // a few bytes changed
        for (int i = 0, n = 1 + rnd.bounded(8); i < n; ++i)
            m[rnd.bounded(int(m.size()))] = char(rnd.bounded(256));
        break;
    case 2: {  // a slice removed
        const int at = rnd.bounded(int(m.size()));
        // Up to 199 bytes; a count that runs past the end removes only what is there.
        m.remove(at, rnd.bounded(200));
        break;
    }
    default: {  // a slice repeated elsewhere
        const int from = rnd.bounded(int(m.size()));
        const QByteArray slice = m.mid(from, rnd.bounded(300));
        m.insert(rnd.bounded(int(m.size())), slice);
        break;
    }
    }
    return m;
}

} // namespace

TEST(ReaderRobustness, MutatedFixturesNeverCrashTheReaders)
{
    corvane::test::TempProgramFolder folder;  // parse-error files land in its "log"
    const char* files[] = {"system_brisal.xml", "system_ostrand.xml", "system_talum.xml", "system_talum3.xml",
                           "system_vastrel.xml", "system_nolk.xml", "system_morvik.xml",
                           "notify_changed_channels.xml", "notify_changed_lines.xml", "notify_changed_devices.xml",
                           "notify_changed_config.xml", "notify_changed_objects.xml", "notify_added.xml", "notify_deleted.xml"};
    // The fixed seed makes a failure repeatable. All files draw from this one generator, so
    // reordering them or changing the 40 rounds alters the later mutations. 14 files give 560
    // mutated bodies, each tried both as a reply and as a notification.
    QRandomGenerator rnd(20240306);
    int read = 0;
    for (const char* file : files) {
        const QByteArray body = ReadFamilyFixture(QString::fromLatin1(file));
        ASSERT_FALSE(body.isEmpty()) << file;
        for (int i = 0; i < 40; ++i) {
            const QByteArray m = Mutate(body, rnd);
            {
                TCorvaneInformation info;
                TdmXMLCorvaneBrisal reader;
                int id = -1;
                if (reader.LoadReply(m, id)) {
                    ++read;
                    // Only exceptions derived from std::exception count as handled; anything else
                    // fails the test.
                    try {
                        corvane::test::ReadSystemReply(reader, info);
                    } catch (const std::exception&) {
                    }
                }
            }
            {
                TCorvaneInformation info;
                TdmXMLCorvaneBrisal reader;
                reader.OnContactsAdded = [](int, TContactList*) {};
                reader.OnCallAdded = [](const TCallItemConf&) {};
                if (reader.LoadNotification(m)) {
                    try {
                        reader.ReadNotification(&info);
                    } catch (const std::exception&) {
                    }
                }
            }
        }
    }
    // Guards against an empty pass: were every mutation refused by LoadReply, ReadSystemReply
    // would never run. Replies whose reading then throws are counted too, notifications are not.
    EXPECT_GT(read, 0);
}
