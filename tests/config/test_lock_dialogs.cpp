// The front-panel lock dialogs of Nolk and Morvik devices, opened from the
// hub on a fake device: each box's bit both ways, the flags rebuilt on "Ok"
// and sent with change 137, nothing stored on "Cancel" or the close box.
#include "MiscFixture.h"

#include "config/ufmMiscelaneousSettings.h"
#include "config/uLinkLabel.h"
#include "config/ufmMorvikPermissions.h"
#include "config/ufmNolkPermissions.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace corvane;
using namespace corvane::config;
using namespace corvane::misc;
using namespace corvane::test;

namespace {

// Ties a check box to its flag. The two kinds have opposite senses: a lock bit that is set leaves
// its box unchecked, since the box grants the operation, while an option bit that is set checks
// its box.
struct BoxRow {
    const char* Name;
    const char* Caption;
    // Picks the word that Bit counts in: false for lock_flags, true for options_flags.
    bool Option;
    int Bit;
};

// The boxes do not follow the bit order: ck7 is bit 10 and ck10 is bit 6. Together the rows cover
// bits 0 to 14, so with every box unchecked the flags are 32767.
const BoxRow kNolk[] = {
    {"ck1", "Change SIP/RTP mode", false, 0},
    {"ck2", "Access AUTO menu", false, 1},
    {"ck3", "Change coding mode / audio profile", false, 2},
    {"ck4", "Change IP configuration", false, 3},
    {"ck5", "Modify communications settings (port, buffer, ...)", false, 4},
    {"ck6", "Modify maintenance values (date, time, ...)", false, 5},
    {"ck7", "Dial using IP / URI", false, 10},
    {"ck8", "Dial using Contacts list / Last calls list", false, 9},
    {"ck9", "Hang up, reject or accept calls", false, 13},
    {"ck10", "Change input routing (PROG/COORD/CUE)", false, 6},
    {"ck11", "Change input adjustments (preamp gain, tone, ...)", false, 7},
    {"ck12", "Modify input level", false, 8},
    {"ck13", "Change output routing (PROG/COORD/CUE)", false, 11},
    {"ck14", "Modify output level", false, 12},
    {"ck15", "Modify output TX/RX mix", false, 14},
};

// Both words start at bit 0, so ck1 and ckA1 share a bit number and differ by Option alone. The
// locks cover bits 0 to 10, 2047 in total, and the options bits 0 and 1.
const BoxRow kMorvik[] = {
    {"ck1", "Dial last call with DIAL Key", false, 0},
    {"ck2", "Hang up, reject or accept calls", false, 1},
    {"ck3", "Change input routing (MIC /  Line in ON AIR)", false, 2},
    {"ck4", "Modify input level", false, 3},
    {"ck5", "Modify output level", false, 4},
    {"ck6", "Modify output TX/RX mix", false, 5},
    {"ck7", "Modify output audio routings (App only)", false, 6},
    {"ck8", "Modify SIP settings (App only)", false, 7},
    {"ck9", "Modify IP settings (App only)", false, 8},
    {"ck10", "Change Mode (RTP/PSIP/DSIP) (App only)", false, 9},
    {"ck11", "Change coding/profile (App only)", false, 10},
    {"ckA1", "LINE IN/BT On Air => left encoder short pressing ", true, 0},
    {"CKA2", "Assign TX/RX Panorama as primary left encoder adjustment ", true, 1},
};

class LockDialogsTest : public MiscFixture {
protected:
    void TearDown() override
    {
        // The hub was built on the device, so it goes before the base fixture's teardown. If it is
        // already gone the QPointer is null and the delete does nothing.
        delete hub.data();
        owner.reset();
        MiscFixture::TearDown();
    }

    // The device describes itself (its family's reply) with these locks.
    void report(int lock, int options)
    {
        QString reply = FamilyFixture(device->Model() == modelMorvik ? QStringLiteral("system_morvik.xml")
                                                                     : QStringLiteral("system_nolk.xml"));
        const QString locks = QStringLiteral("<lock_flags>0</lock_flags>\n            <options_flags>3</options_flags>");
        // The text must match the fixture file down to the line break and the indentation. Without
        // this check a mismatch would make the replacement do nothing, and the device would report
        // the file's own flags.
        ASSERT_TRUE(reply.contains(locks));
        reply.replace(locks, QStringLiteral("<lock_flags>%1</lock_flags><options_flags>%2</options_flags>")
                                 .arg(lock)
                                 .arg(options));
        bool read = false;
        // The connection ends with this object, so the lambda, which holds a reference to the
        // local flag, cannot run after the helper has returned.
        QObject context;
        QObject::connect(device.get(), &TCorvane::systemReceived, &context, [&](int) { read = true; });
        fake.send(fake.reply(reply.toUtf8()));
        ASSERT_TRUE(fake.waitFor([&] { return read; }));
        // Confirms that the device object took the values in before the test builds on them.
        const TConfigLocksItemConf& c = device->Info().ConfigList.Locks.Conf;
        ASSERT_EQ(c.LockFlags, lock);
        ASSERT_EQ(c.OptionsFlags, options);
    }

    // The hub's permissions link: the dialog of the device's model, modal.
    TLocksDialog* openLocks()
    {
        // An open hub is reused, so one test can open the dialog several times from it. Once the
        // hub is deleted the QPointer is null and the next call builds a new one.
        if (!hub) {
            hub = qobject_cast<TfmMiscelaneousSettings*>(CreateMiscellaneousHub(owner.get(), device.get()));
            hub->show();
        }
        QTest::mouseClick(hub->Link(TMiscLink::Permissions), Qt::LeftButton);
        const TMiscChild kind =
            device->Model() == modelMorvik ? TMiscChild::MorvikPermissions : TMiscChild::NolkPermissions;
        auto* dialog = qobject_cast<TLocksDialog*>(hub->Child(kind));
        // A fatal assertion cannot be used in a function that returns a value, so a null dialog is
        // recorded here and returned; the callers stop on it themselves.
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(dialog->isModal());
            EXPECT_TRUE(dialog->isVisible());
        }
        return dialog;
    }
    QCheckBox* box(QWidget* dialog, const char* name) const { return Control<QCheckBox>(dialog, QLatin1String(name)); }
    void toggle(QWidget* dialog, const char* name)
    {
        QCheckBox* b = box(dialog, name);
        // The click lands near the left edge, on the box itself. The default is the widget's
        // centre, which may lie beyond the caption in a wide row, where a check box does not
        // react.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    // Clicks a button and waits until the dialog has gone.
    void press(TLocksDialog* dialog, const char* button)
    {
        QPointer<TLocksDialog> alive(dialog);
        QTest::mouseClick(Control<QPushButton>(dialog, QLatin1String(button)), Qt::LeftButton);
        // A deleteLater() is carried out by the event loop, which does not run here, so the
        // pending deletions are delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    }
    QString locksUpdate()
    {
        // Sending is asynchronous. If nothing arrives within two seconds the result is an empty
        // string, and the caller's search for lock_flags fails on it.
        fake.waitFor([&] { return !update(137).isEmpty(); }, 2000);
        return update(137);
    }

    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    // The owner widget is the hub's parent, so this pointer does not own it; it turns null when
    // the hub is deleted.
    QPointer<TfmMiscelaneousSettings> hub;
};

// Every box shows its own bit when the dialog opens and gives it back on "Ok".
TEST_F(LockDialogsTest, EachBoxShowsAndWritesItsOwnBit)
{
    for (TCorvaneModel model : {modelNolk, modelMorvik}) {
        SCOPED_TRACE(model);
        connected(model);
        // Both arms build a vector so that they have one type although the arrays differ in
        // length. The const reference keeps the temporary alive for the loop.
        const auto& rows = model == modelMorvik ? std::vector<BoxRow>(std::begin(kMorvik), std::end(kMorvik))
                                                : std::vector<BoxRow>(std::begin(kNolk), std::end(kNolk));
        for (const BoxRow& row : rows) {
            SCOPED_TRACE(row.Name);
            // The one operation locked, or the one option set.
            const int lock = row.Option ? 0 : 1 << row.Bit;
            // For ck7 the device reports lock 1 << 10 = 1024 and options 0; for ckA1 it reports
            // lock 0 and options 1.
            const int options = row.Option ? 1 << row.Bit : 0;
            report(lock, options);
            TLocksDialog* dialog = openLocks();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), model == modelMorvik ? QStringLiteral("MORVIK User interface locks & options")
                                                                  : QStringLiteral("NOLK User Interface permissions"));
            // Catches a box on the dialog that the table does not list.
            EXPECT_EQ(dialog->findChildren<QCheckBox*>().size(), qsizetype(rows.size()));
            for (const BoxRow& other : rows) {
                // With one lock set, its box is the unchecked one among the lock boxes and the
                // options are off. With one option set, no lock is, so the lock boxes are checked
                // along with that option. Comparing the name pointers is enough because both rows
                // come from the same vector.
                const bool checked = other.Option ? other.Name == row.Name : other.Name != row.Name;
                EXPECT_EQ(box(dialog, other.Name)->isChecked(), checked) << other.Name;
            }
            EXPECT_EQ(box(dialog, row.Name)->text(), QLatin1String(row.Caption));
            // Drops what the previous row sent, so the update read below belongs to this "Ok".
            fake.clearReceived();
            press(dialog, "bOK");
            const QString sent = locksUpdate();
            EXPECT_TRUE(sent.contains(QStringLiteral("<lock_flags>%1</lock_flags>").arg(lock))) << sent.toStdString();
            if (model == modelMorvik)
                EXPECT_TRUE(sent.contains(QStringLiteral("<options_flags>%1</options_flags>").arg(options)));
            else
                EXPECT_FALSE(sent.contains(QLatin1String("options_flags")));
        }
        // The hub goes before the device it was built on, and the connection last, so the next
        // model starts from nothing.
        delete hub.data();
        device.reset();
        fake.closeConnection();
    }
}

// "Ok" rebuilds the flags from the boxes: bits no box shows are dropped.
TEST_F(LockDialogsTest, OkSendsTheFlagsOfTheBoxesAndStoresThem)
{
    struct Case {
        TCorvaneModel Model;
        int Lock; // as the device reported them
        int Options;
        std::vector<const char*> Toggled;
        int SentLock;
        int SentOptions; // -1: not sent (the model keeps its own)
    };
    // Nolk 65535 has bit 15 set, which no box shows, and becomes 32767. Morvik 0xFFFF shrinks to
    // 2047 for its boxes, and toggling ck1 unlocks bit 0, leaving 2046. Its options 7 lose bit 2,
    // which has no box, and bit 0 through ckA1, leaving 2.
    const Case cases[] = {
        {modelNolk, 0, 0, {}, 0, -1},
        {modelNolk, 0, 0, {"ck7"}, 1024, -1},
        {modelNolk, 0, 0, {"ck15"}, 16384, -1},
        {modelNolk, 65535, 3, {}, 32767, -1},
        {modelMorvik, 0, 0, {"CKA2"}, 0, 2},
        {modelMorvik, 0xFFFF, 7, {"ck1", "ckA1"}, 2046, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Model << " " << c.Lock << " -> " << c.SentLock);
        connected(c.Model);
        report(c.Lock, c.Options);
        TLocksDialog* dialog = openLocks();
        ASSERT_NE(dialog, nullptr);
        for (const char* name : c.Toggled)
            toggle(dialog, name);
        fake.clearReceived();
        press(dialog, "bOK");
        const QString sent = locksUpdate();
        EXPECT_TRUE(sent.contains(QStringLiteral("<change id=\"137\">"))) << sent.toStdString();
        EXPECT_TRUE(sent.contains(QStringLiteral("<lock_flags>%1</lock_flags>").arg(c.SentLock))) << sent.toStdString();
        if (c.SentOptions >= 0)
            EXPECT_TRUE(sent.contains(QStringLiteral("<options_flags>%1</options_flags>").arg(c.SentOptions)))
                << sent.toStdString();
        else
            EXPECT_FALSE(sent.contains(QLatin1String("options_flags"))) << sent.toStdString();
        const TConfigLocksItemConf& stored = device->Info().ConfigList.Locks.Conf;
        EXPECT_EQ(stored.LockFlags, c.SentLock);
        // A model that sends no options keeps the reported ones: Nolk with options 3 still holds 3
        // after "Ok".
        EXPECT_EQ(stored.OptionsFlags, c.SentOptions >= 0 ? c.SentOptions : c.Options);
        delete hub.data();
        device.reset();
        fake.closeConnection();
    }
}

// The device reports new locks while the dialog is open: "Ok" sends the
// boxes the user changed and the device's newer bits for the rest.
TEST_F(LockDialogsTest, OkKeepsNewerReportsOfTheBoxesTheUserLeft)
{
    struct Case {
        TCorvaneModel Model;
        const char* Toggled;
        int ReportedLock; // while the dialog is open
        int ReportedOptions;
        int SentLock;
        int SentOptions;
    };
    // In the first case the newer bit 0 and the user's bit 10 are joined: 1 + 1024 = 1025. In the
    // last, the reported option bit 0 and the user's bit 1 give 3.
    const Case cases[] = {
        // ck7 locks bit 10; the device locked bit 0 meanwhile.
        {modelNolk, "ck7", 1, 0, 1025, -1},
        // The user unlocks ck1 (bit 0) that the device locked too: the user's box holds.
        {modelNolk, "ck1", 1 | 4, 0, 4, -1},
        // CKA2 sets option bit 1; the device set option bit 0 and locked bit 3.
        {modelMorvik, "CKA2", 8, 1, 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Model << " " << c.Toggled);
        connected(c.Model);
        // ck1 must start locked, so that the click unlocks it. The std::string makes this a
        // comparison of text, not of pointers.
        report(c.Toggled == std::string("ck1") ? 1 : 0, 0);
        TLocksDialog* dialog = openLocks();
        ASSERT_NE(dialog, nullptr);
        toggle(dialog, c.Toggled);
        // This has to come after the toggle and before "Ok": the dialog then holds a user's change
        // made against older flags than the device now has.
        report(c.ReportedLock, c.ReportedOptions);
        fake.clearReceived();
        press(dialog, "bOK");
        const QString sent = locksUpdate();
        EXPECT_TRUE(sent.contains(QStringLiteral("<lock_flags>%1</lock_flags>").arg(c.SentLock))) << sent.toStdString();
        if (c.SentOptions >= 0)
            EXPECT_TRUE(sent.contains(QStringLiteral("<options_flags>%1</options_flags>").arg(c.SentOptions)))
                << sent.toStdString();
        delete hub.data();
        device.reset();
        fake.closeConnection();
    }
}

TEST_F(LockDialogsTest, CancelAndTheCloseBoxStoreAndSendNothing)
{
    for (TCorvaneModel model : {modelNolk, modelMorvik}) {
        SCOPED_TRACE(model);
        connected(model);
        // Lock 5 is bits 0 and 2. Toggling ck1 and ck2, bits 0 and 1 on both models, would turn it
        // into 6, so a stored change would show below.
        report(5, 1);
        for (const char* how : {"BClose", "close box"}) {
            SCOPED_TRACE(how);
            TLocksDialog* dialog = openLocks();
            ASSERT_NE(dialog, nullptr);
            toggle(dialog, "ck1");
            toggle(dialog, "ck2");
            fake.clearReceived();
            if (QLatin1String(how) == QLatin1String("BClose")) {
                press(dialog, "BClose");
            } else {
                QPointer<TLocksDialog> alive(dialog);
                // Closing the window directly does not touch the BClose button, so this route is
                // checked apart from it.
                dialog->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(alive.isNull());
            }
            // An update that should not come cannot be waited for, so the test lets things settle
            // before it looks.
            settle();
            EXPECT_TRUE(update(137).isEmpty());
            EXPECT_EQ(device->Info().ConfigList.Locks.Conf.LockFlags, 5);
            EXPECT_EQ(device->Info().ConfigList.Locks.Conf.OptionsFlags, 1);
        }
        delete hub.data();
        device.reset();
        fake.closeConnection();
    }
}

} // namespace
