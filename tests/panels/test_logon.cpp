/*
 * Checks the access code prompt in three layers: the loop that asks until a code is settled, the
 * dialog itself, and the queue that shows one dialog at a time. The loop calls Prompt with a name,
 * an attempt number and a callback, and the number handed to the callback decides whether it
 * stops, asks again or gives up. Whether it asks at all depends on the device's verified flag,
 * which the tests clear by hand to start over. The loop runs against a real installation, so
 * stored codes are checked there too.
 */
#include "panels/ufmLogon.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/InstallationFaults.h"
#include "storage/InstallationFixture.h"
#include "storage/cdsIni.h"
#include "storage/uSecretStore.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace corvane;
using namespace corvane::test;

namespace {

// A device whose remote control asks code 1234, and a logon loop whose
// prompt answers from a script.
class LogonLoopTest : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        // The device below is built with this row's id, which is how the loop's stored code can be
        // read back from the same row.
        id = module->AddEquipment(QString(), QStringLiteral("127.0.0.1"), 1, QStringLiteral("Studio <A>"), true, 4422);
        device = CreateCorvaneOfModel(1, module.get(), id, 4422, QStringLiteral("127.0.0.1")).release();
        TConfigRemCtrlItemConf& conf = corvane::test::InfoOf(device).ConfigList.RemoteControl.Conf;
        conf.PasswordEnabled = true;
        conf.Password = 1234;
        // Cleared so that the first Request prompts; with the flag set the loop has nothing to
        // ask.
        TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(device)) = false;
        loop.DeviceName = [] { return QStringLiteral("Studio <A>"); };
        loop.OnGiveUp = [this] { ++giveUps; };
        // Stands in for the dialog. With a code left in answers it replies at once, inside the
        // call; with none it keeps the callback, which leaves the prompt open until the test runs
        // it.
        loop.Prompt = [this](const QString& name, int attempt, TfmLogon::TDone done) {
            names.push_back(name);
            attempts.push_back(attempt);
            if (answers.empty()) {
                held.push_back(std::move(done)); // left open
                return;
            }
            const int code = answers.front();
            // Removed before done runs, because done can call Prompt again for the next attempt.
            // With {1111, 1234} the first call leaves {1234}, and the nested call takes that.
            answers.erase(answers.begin());
            done(code);
        };
    }

    void TearDown() override { device->Free(); }

    // Reads the column as it is stored, so a test can see whether the code is there in plain
    // digits.
    QString storedPass()
    {
        return column(QStringLiteral("SELECT RemotePass FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id}).value(0);
    }
    // Writes the setting as given, without protecting it, like a value typed into the file by
    // hand.
    void setMaster(const QString& value) { TdsIni().WriteString(QStringLiteral("GENERAL"), QStringLiteral("MasterAccessCode"), value); }
    // Returns the raw text of the setting, empty when none is set.
    QString master() { return TdsIni().ReadString(QStringLiteral("GENERAL"), QStringLiteral("MasterAccessCode"), QString()); }

    int id = -1;
    TCorvane* device = nullptr;
    TLogonLoop loop;
    // Codes still to be given, first one next; an empty list leaves the next prompt open.
    std::vector<int> answers;
    // The attempt number of every prompt so far, counted from 1 within a run of the loop.
    std::vector<int> attempts;
    std::vector<QString> names;
    // Callbacks of prompts left open. Running one can add the next, so tests move it out and clear
    // the list first.
    std::vector<TfmLogon::TDone> held;
    int giveUps = 0;
};

} // namespace

TEST_F(LogonLoopTest, WrongCodeThenRightOneIsStoredProtected)
{
    answers = {1111, 1234};
    loop.Request(device);
    // 1111 is wrong and leads to attempt 2, where 1234 matches the device's code and ends the
    // loop.
    EXPECT_EQ(attempts, (std::vector<int>{1, 2}));
    EXPECT_EQ(names.front(), QStringLiteral("Studio <A>"));
    EXPECT_TRUE(corvane::test::DeviceOf(device).RemoteCodeVerified());
    EXPECT_EQ(giveUps, 0);
    EXPECT_FALSE(loop.Running());
    // The stored code can be compared but not read: it matches 1234, while the column does not
    // contain those digits.
    EXPECT_TRUE(corvane::test::DatabaseOf(device).CheckRemotePass(1234));
    EXPECT_FALSE(storedPass().contains(QLatin1String("1234")));
    // The code stays good for the next configuration read: no prompt.
    loop.Request(device);
    EXPECT_EQ(attempts.size(), 2u);
}

TEST_F(LogonLoopTest, TenWrongCodesGiveUpAndARightTenthKeepsTheDevice)
{
    answers = std::vector<int>(10, 1);
    loop.Request(device);
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Ten wrong codes are one give-up, reported after the tenth and not once for each code.
    EXPECT_EQ(giveUps, 1);
    EXPECT_TRUE(corvane::test::DeviceOf(device).RemoteCodeVerified()); // ends the loop
    EXPECT_TRUE(corvane::test::DatabaseOf(device).CheckRemotePass(1)); // every code is stored, a wrong one too

    attempts.clear();
    TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(device)) = false;
    // Nine wrong codes and the right one as the tenth: the last attempt still counts, so the limit
    // applies only after the code has been checked.
    answers = std::vector<int>(9, 1);
    answers.push_back(1234);
    loop.Request(device);
    EXPECT_EQ(attempts.size(), 10u);
    // Still the one from the first half; the second run added none.
    EXPECT_EQ(giveUps, 1);
    EXPECT_TRUE(corvane::test::DeviceOf(device).RemoteCodeVerified());
}

TEST_F(LogonLoopTest, RefusalsGiveUpAtOnce)
{
    // Zero is what the dialog gives for Cancel or an empty field. A negative number other than
    // NoAnswer is treated the same way.
    for (int refusal : {0, -5}) {
        TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(device)) = false;
        attempts.clear();
        answers = {refusal};
        // The count runs on over both passes, so each one is compared with its own starting value.
        const int before = giveUps;
        loop.Request(device);
        EXPECT_EQ(attempts.size(), 1u);
        EXPECT_EQ(giveUps, before + 1) << refusal;
    }
}

TEST_F(LogonLoopTest, NoAnswerKeepsTheDeviceAndTheNextReadAsksAgain)
{
    int noAnswers = 0;
    int finished = 0;
    loop.OnNoAnswer = [&] { ++noAnswers; };
    loop.OnFinished = [&] { ++finished; };
    // NoAnswer is kept apart from a refusal: it ends the loop without giving up the device.
    answers = {TfmLogon::NoAnswer};
    loop.Request(device);
    EXPECT_EQ(noAnswers, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(giveUps, 0);
    EXPECT_FALSE(loop.Running());
    // The flag stays false, and this is what makes the next Request ask again.
    EXPECT_FALSE(corvane::test::DeviceOf(device).RemoteCodeVerified());

    answers = {1234};
    loop.Request(device);
    // The second run starts again at attempt 1, so a timeout does not use up an attempt.
    EXPECT_EQ(attempts, (std::vector<int>{1, 1}));
    EXPECT_TRUE(corvane::test::DeviceOf(device).RemoteCodeVerified());
    EXPECT_EQ(noAnswers, 1);
}

TEST_F(LogonLoopTest, NoPromptWhileTheCodeIsAccepted)
{
    TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(device)) = true;
    loop.Request(device);
    // A null device is accepted and asks nothing.
    loop.Request(nullptr);
    EXPECT_TRUE(attempts.empty());
}

TEST_F(LogonLoopTest, ASecondRequestWaitsForTheOpenPrompt)
{
    // No answers are scripted, so the callback lands in held.
    loop.Request(device); // the prompt stays open
    ASSERT_EQ(held.size(), 1u);
    loop.Request(device);
    loop.Request(device);
    EXPECT_EQ(held.size(), 1u);
    EXPECT_TRUE(loop.Running());

    // Answered wrong: the loop goes on with its own next attempt only.
    TfmLogon::TDone first = std::move(held.front());
    // Emptied before the callback runs, because the wrong code puts the next attempt's callback
    // into the same list.
    held.clear();
    first(1111);
    // One new prompt, although two more requests came in while the first was open.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(attempts.back(), 2);
    TfmLogon::TDone second = std::move(held.front());
    held.clear();
    second(1234);
    EXPECT_TRUE(held.empty());
    EXPECT_FALSE(loop.Running());
    // The accepted code settles the waiting requests as well, so no third prompt follows.
    EXPECT_EQ(attempts.size(), 2u);
}

TEST_F(LogonLoopTest, AnAnswerAfterTheDeviceWasFreedIsIgnored)
{
    loop.Request(device);
    ASSERT_EQ(held.size(), 1u);
    device->Free();
    // The new object has the same row id and host as the freed one, so neither can tell the loop
    // whose answer is coming in.
    device = CreateCorvaneOfModel(1, module.get(), id, 4422, QStringLiteral("127.0.0.1")).release();
    // The remote control settings lived in the freed object and have to be set again on the new
    // one.
    corvane::test::InfoOf(device).ConfigList.RemoteControl.Conf.PasswordEnabled = true;
    corvane::test::InfoOf(device).ConfigList.RemoteControl.Conf.Password = 1234;
    TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(device)) = false;
    loop.Request(device); // the new device object's read waits for the open prompt
    TfmLogon::TDone first = std::move(held.front());
    held.clear();
    first(1234);
    // The late answer is dropped without any verdict: it neither verifies the new object nor gives
    // it up.
    EXPECT_EQ(giveUps, 0);
    EXPECT_FALSE(corvane::test::DeviceOf(device).RemoteCodeVerified()) << "the answer belonged to the freed object";
    ASSERT_EQ(held.size(), 1u) << "the new object is asked afresh";
    // The count starts again at 1, since the new object has had no attempt yet.
    EXPECT_EQ(attempts.back(), 1);
    // Can be called in place: a right code asks nothing more, so the list does not change while
    // its element runs.
    held.front()(1234);
    EXPECT_TRUE(corvane::test::DeviceOf(device).RemoteCodeVerified());
    EXPECT_FALSE(loop.Running());
}

TEST_F(LogonLoopTest, ACodeThatCannotBeStoredIsReportedAndEndsTheLoopKeepingTheDevice)
{
    std::vector<QString> errors;
    int finished = 0;
    loop.OnError = [&](const QString& text) { errors.push_back(text); };
    loop.OnFinished = [&] { ++finished; };
    corvane::test::DatabaseOf(device).SetRemotePass(1); // the key file exists
    // SQLite then waits at most 50 ms for a lock, which keeps the locked case short.
    RunSql(db(), QStringLiteral("PRAGMA busy_timeout = 50"));
    const QString key = SecretKeyFilePath();
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
    // A way to make storing fail. make() sets the fault up and returns a handle, and dropping the
    // handle removes the fault.
    struct Fault {
        const char* name;
        std::function<std::shared_ptr<void>()> make;
    };
    // The first handle holds a null pointer with its own deleter, which shared_ptr still runs when
    // the last owner goes, so the permissions come back. The second holds the lock itself.
    const std::vector<Fault> faults = {
        {"a key file others may read",
         [&] {
             QFile::setPermissions(key, own | QFile::ReadOther);
             return std::shared_ptr<void>(nullptr, [&](void*) { QFile::setPermissions(key, own); });
         }},
        {"a locked installation",
         [&] {
             auto lock = std::make_shared<InstallationLock>(db());
             EXPECT_TRUE(lock->active());
             return std::shared_ptr<void>(lock);
         }},
    };
    for (const Fault& fault : faults) {
        TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(device)) = false;
        attempts.clear();
        errors.clear();
        const int finishedBefore = finished;
        {
            // Held only for this block, so the fault is gone before the checks and before the
            // second request below.
            const std::shared_ptr<void> active = fault.make();
            answers = {1234};
            loop.Request(device);
        }
        // The code was right, so the failed store must not be taken for a wrong code and lead to a
        // second attempt.
        EXPECT_EQ(attempts.size(), 1u) << fault.name;
        EXPECT_FALSE(loop.Running()) << fault.name;
        EXPECT_EQ(finished, finishedBefore + 1) << fault.name;
        // A code that was not stored does not count as verified, which lets the next read ask
        // again.
        EXPECT_FALSE(corvane::test::DeviceOf(device).RemoteCodeVerified()) << fault.name;
        EXPECT_EQ(giveUps, 0) << fault.name << ": a failing store removes no device";
        ASSERT_EQ(errors.size(), 1u) << fault.name;
        // The message has to say which device it is about, but must not give away the code.
        EXPECT_TRUE(errors.front().contains(QStringLiteral("Studio <A>"))) << errors.front().toStdString();
        EXPECT_FALSE(errors.front().contains(QStringLiteral("1234")));

        // The next configuration read asks again, and with the fault gone the code is kept.
        answers = {1234};
        loop.Request(device);
        EXPECT_EQ(attempts.size(), 2u) << fault.name;
        EXPECT_TRUE(corvane::test::DeviceOf(device).RemoteCodeVerified()) << fault.name;
        EXPECT_TRUE(corvane::test::DatabaseOf(device).CheckRemotePass(1234)) << fault.name;
        // Still the one error from the failed run; the successful one adds none.
        EXPECT_EQ(errors.size(), 1u) << fault.name;
    }
}

TEST_F(LogonLoopTest, MasterCodeIsASettingWithoutDefault)
{
    // None set: only the device's own code counts.
    EXPECT_FALSE(MasterAccessCodeMatches(0));
    // 9999 is wrong and leads to a second prompt, where 0 refuses, so there are two attempts and
    // one give-up.
    answers = {9999, 0};
    loop.Request(device);
    EXPECT_EQ(attempts.size(), 2u);
    EXPECT_EQ(giveUps, 1);
    // Comparing codes must not write a master code into the settings when none was set.
    EXPECT_TRUE(master().isEmpty());

    // A plain value in the file is accepted and rewritten protected at once.
    setMaster(QStringLiteral("4321"));
    TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(device)) = false;
    attempts.clear();
    // The device itself expects 1234, so 4321 can be accepted only as the master code.
    answers = {4321};
    loop.Request(device);
    EXPECT_EQ(attempts.size(), 1u);
    EXPECT_TRUE(corvane::test::DeviceOf(device).RemoteCodeVerified());
    // Not empty and without the digits: the value was replaced by its protected form, not deleted.
    EXPECT_FALSE(master().isEmpty());
    EXPECT_FALSE(master().contains(QLatin1String("4321")));
    // The protected form must still match the same number.
    EXPECT_TRUE(MasterAccessCodeMatches(4321));
    EXPECT_FALSE(MasterAccessCodeMatches(1234));
    // Accepted as the master only: the device's own check still fails, so the
    // next configuration read asks again.
    EXPECT_FALSE(corvane::test::DatabaseOf(device).CheckRemotePass(1234));

    setMaster(QStringLiteral("not a code"));
    // In Qt, text that is no number converts to 0, so an unreadable setting must not make 0 a
    // valid master code.
    EXPECT_FALSE(MasterAccessCodeMatches(0));
}

namespace {

// Opens a real dialog that writes its result to *code. The variable must outlive the dialog, and
// its starting value shows whether an answer has come.
TfmLogon* OpenPrompt(int attempt, int* code)
{
    return TfmLogon::AskAccessCode(QStringLiteral("Studio <A>"), attempt, [code](int c) { *code = c; });
}

} // namespace

TEST(TfmLogon, PromptTakesFourDigitsOnly)
{
    int code = -1;
    QPointer<TfmLogon> w = OpenPrompt(1, &code);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Logon"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbDesc"))->text(), QStringLiteral("Studio <A>"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbDesc"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->size(), QSize(264, 120));
    // The warning belongs to later attempts; the first one hides it and uses the lower window.
    EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("Label1"))->isVisible());
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edPassword"))->echoMode(), QLineEdit::Password);
    // Letters, the dash and the blank are dropped, and the field is full after four digits: 1, 2,
    // 3 and 4 stay and the 5 is refused.
    QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("edPassword")), QStringLiteral("1a2-b3 45"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edPassword"))->text(), QStringLiteral("1234"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("B2")), Qt::LeftButton);
    EXPECT_EQ(code, 1234);
    QTest::qWait(1);
    // The closed dialog is deleted later by the event loop; this runs the deletion now so that the
    // pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(TfmLogon, EmptyOrZeroCodesAndCancelRefuse)
{
    int code = -1;
    TfmLogon* w = OpenPrompt(1, &code);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("B2")), Qt::LeftButton); // empty: as Cancel
    EXPECT_EQ(code, 0);

    // Set back before each dialog, so a 0 can only come from the one just closed.
    code = -1;
    w = OpenPrompt(1, &code);
    // Four zeros make the number 0, which is also the value for a refusal, so 0000 cannot be used
    // as a code.
    QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("edPassword")), QStringLiteral("0000"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("B2")), Qt::LeftButton);
    EXPECT_EQ(code, 0);

    code = -1;
    w = OpenPrompt(1, &code);
    // Digits already typed are thrown away by Cancel: the result is 0 and not 12.
    QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("edPassword")), QStringLiteral("12"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BClose")), Qt::LeftButton);
    EXPECT_EQ(code, 0);
}

TEST(TfmLogon, LaterAttemptsShowTheWarningAndTimeOutAfterThirtySeconds)
{
    // A value that neither a code, a refusal nor NoAnswer gives, so the wait below can tell that
    // the callback has run.
    int code = -100;
    QPointer<TfmLogon> w = OpenPrompt(2, &code);
    // The window is 55 pixels higher than on the first attempt, which makes room for the warning.
    EXPECT_EQ(w->size(), QSize(264, 175));
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("Label1"))->isVisible());
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Invalid password. Please try again"));
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 30000);
    QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("edPassword")), QStringLiteral("12"));
    w->Timer1->setInterval(20); // restarts it, shortened
    EXPECT_TRUE(QTest::qWaitFor([&] { return code != -100; }, 2000));
    EXPECT_EQ(code, TfmLogon::NoAnswer); // not a refusal, whatever was typed
}

// Every device's prompt waits in one line: one is shown at a time, the next
// when it closes (a device's next attempt first), and a prompt's owner that
// goes takes its prompts with it.
TEST(TfmLogon, PromptsAreShownOneAtATime)
{
    // Each pointer stands for the owner of some prompts. Resetting the last one ends the owner,
    // which works only because the queue does not keep it alive.
    auto a = std::make_shared<bool>(true);
    auto b = std::make_shared<bool>(true);
    auto c = std::make_shared<bool>(true);
    std::vector<QString> answered;
    // An action for the next answer only, run from inside that answer's callback.
    std::function<void(const QString&, int)> then;
    const auto ask = [&](const std::shared_ptr<bool>& owner, const QString& name, int attempt) {
        TLogonPrompts::Ask(owner, name, attempt, [&answered, &then, name](int code) {
            answered.push_back(name + QLatin1Char('=') + QString::number(code));
            // Taken out before it is called, so it serves one answer and does not run again for
            // the prompts that follow.
            if (auto next = std::exchange(then, nullptr))
                next(name, code);
        });
    };
    // Names the dialog on screen, or gives an empty text when none is shown, so it can be polled
    // while dialogs change.
    const auto shownName = [] {
        TfmLogon* shown = TLogonPrompts::Shown();
        return shown ? shown->findChild<QLabel*>(QStringLiteral("lbDesc"))->text() : QString();
    };
    ask(a, QStringLiteral("A"), 1);
    ask(b, QStringLiteral("B"), 1);
    ask(c, QStringLiteral("C"), 1);
    int visible = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        visible += qobject_cast<TfmLogon*>(w) && w->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(shownName(), QStringLiteral("A"));
    // B and C; the prompt on screen is not counted as waiting.
    EXPECT_EQ(TLogonPrompts::Waiting(), 2);

    // A's wrong code: its second attempt, asked from the answer, goes before B.
    then = [&](const QString& name, int) { ask(a, name, 2); };
    QTest::keyClicks(TLogonPrompts::Shown()->findChild<QLineEdit*>(QStringLiteral("edPassword")), QStringLiteral("12"));
    QTest::mouseClick(TLogonPrompts::Shown()->findChild<QPushButton*>(QStringLiteral("B2")), Qt::LeftButton);
    // Two digits are enough for an answer: the field gives the number 12.
    EXPECT_EQ(answered, (std::vector<QString>{"A=12"}));
    EXPECT_EQ(shownName(), QStringLiteral("A"));
    // Still B and C: A's second attempt took the screen directly and moved neither of them.
    EXPECT_EQ(TLogonPrompts::Waiting(), 2);
    // Its owner goes: the prompt closes unanswered, and B shows.
    a.reset();
    // Resetting the pointer alone tells the queue nothing. This call makes it look for prompts
    // whose owner is gone, here A's second one.
    TLogonPrompts::Withdraw(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownName() == QLatin1String("B"); }, 2000));
    // The withdrawn prompt closed without running its callback, so A's first answer is still the
    // only one.
    EXPECT_EQ(answered.size(), 1u);
    // B times out: C shows, its own time running from now.
    TLogonPrompts::Shown()->Timer1->setInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownName() == QLatin1String("C"); }, 2000));
    EXPECT_EQ(answered.back(), QStringLiteral("B=%1").arg(TfmLogon::NoAnswer));
    EXPECT_GT(TLogonPrompts::Shown()->Timer1->remainingTime(), 29000);
    QTest::mouseClick(TLogonPrompts::Shown()->findChild<QPushButton*>(QStringLiteral("BClose")), Qt::LeftButton);
    // Closing by the button is an answer of 0, unlike B's timeout, which gave NoAnswer.
    EXPECT_EQ(answered.back(), QStringLiteral("C=0"));
    EXPECT_EQ(TLogonPrompts::Shown(), nullptr);
    // Nothing is left shown or waiting, so the shared queue is empty again for whatever test runs
    // next.
    EXPECT_EQ(TLogonPrompts::Waiting(), 0);
}
