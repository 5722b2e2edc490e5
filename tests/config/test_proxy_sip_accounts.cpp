// The proxy SIP accounts window on a real installation file: its checks in
// order, its key filters, and a password that never reaches the file, the
// grid or the screen in plain.
#include "storage/InstallationFixture.h"

#include "config/uSipAccountRules.h"
#include "config/ufmProxySIPAccounts.h"
#include "device/ui/uMessageService.h"
#include "storage/uInstallationOperations.h"
#include "storage/uProfileOperations.h"
#include "storage/uSecretStore.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QClipboard>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QKeyEvent>
#include <QTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Types text key by key, letters beyond ASCII included.
void typeText(QWidget* widget, const QString& text)
{
    // Goes through the text one UTF-16 unit at a time, so "é" is a single key press. The events
    // carry Qt::Key_unknown and put the character only in their text, so no key code exists for
    // it. sendEvent delivers at once, so the widget has handled each character before the next one
    // is sent.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Looks a widget up by object name at any depth below the window. A child of another class than T
// counts as not found. The failed expectation prints the name but does not stop the test, and the
// null still goes back to the caller.
template <typename T>
T* ch(const QObject* window, const char* name)
{
    T* child = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Builds the window on an open installation and records its messages instead of showing them. The
// tests drive it through its actions and edits, then read the table back with the storage
// functions to compare.
class SipAccountsWindow : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        // Set before the window exists, so a message raised while it is built is recorded too. The
        // same answer goes back for each message, whether it asks something or only informs; the
        // second argument is ignored.
        MessageService::SetResponder([this](const QString& text, bool) {
            messages << text;
            return answer;
        });
        window = std::make_unique<TfmProxySIPAccounts>(nullptr, module.get());
        window->show();
    }
    void TearDown() override
    {
        // The window works on the module through a plain pointer, so it goes first, while the
        // module is still there. The responder captures this fixture and is taken out next, so
        // that no later message can call into a finished test.
        window.reset();
        MessageService::SetResponder(nullptr);
    }
    // Replaces the content instead of appending. The text arrives as key events, not through
    // setText, so that the key filters of the edit see each character.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        typeText(edit, text);
    }
    // Every field of the detail page filled.
    void fillAll()
    {
        type(ch<QLineEdit>(window.get(), "dbEdAccount"), "Main line");
        type(ch<QLineEdit>(window.get(), "EUserNamePRX"), "studio1");
        type(ch<QLineEdit>(window.get(), "EDisplayNamePRX"), "Studio One");
        type(ch<QLineEdit>(window.get(), "EauUSer"), "auth1");
        type(ch<QLineEdit>(window.get(), "EauPwd"), "Typed-Secret-4711");
        type(ch<QLineEdit>(window.get(), "EauRml"), "sip.example.net");
        type(ch<QLineEdit>(window.get(), "dbProviderName"), "Carrier");
    }
    // Returns the raw bytes in which a plain password would be found. SQLite can keep recent
    // changes in the "-wal" file beside the database, so both are read. One that cannot be opened
    // adds nothing.
    QByteArray installationBytes()
    {
        SettleInstallationFile(*module);
        QByteArray bytes;
        const QString path = TdmADOConnection::InstallationFilePath(QStringLiteral("Test"));
        for (const QString& p : {path, path + QStringLiteral("-wal")}) {
            QFile f(p);
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
        }
        return bytes;
    }

    std::unique_ptr<TfmProxySIPAccounts> window;
    QStringList messages;
    // What the responder returns for a question: true agrees, false declines. A test changes it
    // before triggering the action that asks.
    bool answer = true;
};

// Each value in check order, left empty with every value before it filled:
// its label is named and its edit takes the focus; nothing is stored.
TEST_F(SipAccountsWindow, ChecksComeInOrderAndNameTheLabel)
{
    ch<QAction>(window.get(), "bNew")->trigger();
    ASSERT_TRUE(window->OnDetailPage());
    // Pairs in the order the checks must run. The messages are compared exactly, so their uneven
    // spaces and capitals are part of what is expected.
    const std::vector<std::pair<QLineEdit*, QString>> order = {
        {ch<QLineEdit>(window.get(), "dbEdAccount"), "Account Description: required!"}, {ch<QLineEdit>(window.get(), "EUserNamePRX"), "User name : required!"},
        {ch<QLineEdit>(window.get(), "EDisplayNamePRX"), "display name : required!"},  {ch<QLineEdit>(window.get(), "EauUSer"), "User : required!"},
        {ch<QLineEdit>(window.get(), "EauPwd"), "Password : required!"},               {ch<QLineEdit>(window.get(), "EauRml"), "Realm : required!"},
        {ch<QLineEdit>(window.get(), "dbProviderName"), " Proxy Provider  required!"}};
    for (size_t i = 0; i < order.size(); ++i) {
        fillAll();
        // With i = 2 the description and user name stay filled while the display name and the four
        // values after it are empty. Only "display name : required!" may then appear, which shows
        // that checking stops at the first empty value.
        for (size_t k = i; k < order.size(); ++k)
            order[k].first->clear();
        messages.clear();
        QTest::mouseClick(ch<QPushButton>(window.get(), "BEdit1"), Qt::LeftButton);
        // Comparing the whole list also proves that just one message came up.
        EXPECT_EQ(messages, QStringList{order[i].second});
        EXPECT_EQ(window->focusWidget(), order[i].first) << order[i].second.toStdString();
        EXPECT_TRUE(window->OnDetailPage());
    }
    EXPECT_TRUE(ReadSipAccounts(*module).empty());
}

TEST_F(SipAccountsWindow, KeyFiltersDropKeysAndFilterPastes)
{
    ch<QAction>(window.get(), "bNew")->trigger();
    // The space and "é" are dropped, while all the punctuation stays.
    type(ch<QLineEdit>(window.get(), "EUserNamePRX"), "ab c;:&=+$,-_.!~*'()é");
    EXPECT_EQ(ch<QLineEdit>(window.get(), "EUserNamePRX")->text(), "abc;:&=+$,-_.!~*'()");
    type(ch<QLineEdit>(window.get(), "EDisplayNamePRX"), "a b<>");
    EXPECT_EQ(ch<QLineEdit>(window.get(), "EDisplayNamePRX")->text(), "a b");
    // The realm keeps the dot but loses the space and the underscore.
    type(ch<QLineEdit>(window.get(), "EauRml"), "sip example.net_");
    EXPECT_EQ(ch<QLineEdit>(window.get(), "EauRml")->text(), "sipexample.net");
    // This edit takes the same characters that the display name refuses, so the text comes back
    // unchanged.
    type(ch<QLineEdit>(window.get(), "EauUSer"), "any thing<>");
    EXPECT_EQ(ch<QLineEdit>(window.get(), "EauUSer")->text(), "any thing<>");

    // A paste is filtered like typing.
    QApplication::clipboard()->setText(QStringLiteral("a b"));
    // Emptied first, because the text typed above would otherwise stand beside the pasted one. The
    // same clipboard text "a b" then gives "ab" here and stays "a b" in the display name, each by
    // its own filter.
    ch<QLineEdit>(window.get(), "EUserNamePRX")->clear();
    QTest::keyClick(ch<QLineEdit>(window.get(), "EUserNamePRX"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ch<QLineEdit>(window.get(), "EUserNamePRX")->text(), "ab");
    ch<QLineEdit>(window.get(), "EDisplayNamePRX")->clear();
    QTest::keyClick(ch<QLineEdit>(window.get(), "EDisplayNamePRX"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ch<QLineEdit>(window.get(), "EDisplayNamePRX")->text(), "a b");
}

TEST_F(SipAccountsWindow, AnAccountIsStoredOnlyByApplyWithItsPasswordProtected)
{
    // The list page of an empty table offers only "New Account".
    EXPECT_TRUE(ch<QAction>(window.get(), "bNew")->isEnabled());
    EXPECT_FALSE(ch<QAction>(window.get(), "bEdit")->isEnabled());
    EXPECT_FALSE(ch<QAction>(window.get(), "bDelete")->isEnabled());

    ch<QAction>(window.get(), "bNew")->trigger();
    EXPECT_FALSE(ch<QAction>(window.get(), "bNew")->isEnabled());
    EXPECT_EQ(ch<QLineEdit>(window.get(), "EauPwd")->echoMode(), QLineEdit::Password);
    fillAll();
    QTest::mouseClick(ch<QPushButton>(window.get(), "B3"), Qt::LeftButton); // "Close" drops it
    EXPECT_FALSE(window->OnDetailPage());
    EXPECT_TRUE(ReadSipAccounts(*module).empty());
    // Still disabled, as the dropped account left the list empty.
    EXPECT_FALSE(ch<QAction>(window.get(), "bEdit")->isEnabled());

    ch<QAction>(window.get(), "bNew")->trigger();
    fillAll();
    QTest::mouseClick(ch<QPushButton>(window.get(), "BEdit1"), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_FALSE(window->OnDetailPage());
    const std::vector<TSipAccount> stored = ReadSipAccounts(*module);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Description, "Main line");
    // The two checks belong together: the stored text is in protected form, and it still turns
    // back into what was typed.
    EXPECT_TRUE(IsProtectedSecret(stored[0].StoredPwd));
    EXPECT_EQ(SipAccountPassword(stored[0]), "Typed-Secret-4711");
    EXPECT_TRUE(ch<QAction>(window.get(), "bEdit")->isEnabled());
    EXPECT_TRUE(ch<QAction>(window.get(), "bDelete")->isEnabled());

    // The grid masks the column; nothing shown or stored holds the password.
    const QAbstractItemModel* grid = ch<QTableView>(window.get(), "GridAccounts")->model();
    EXPECT_EQ(grid->headerData(TSipAccountsModel::ColAuthPwd, Qt::Horizontal).toString(), "AuthPwd");
    // Eight asterisks stand for a password of 17 characters, so the mask does not give away its
    // length.
    EXPECT_EQ(grid->index(0, TSipAccountsModel::ColAuthPwd).data().toString(), "********");
    for (int c = 0; c < grid->columnCount(); ++c)
        EXPECT_FALSE(grid->index(0, c).data().toString().contains("Secret"));
    EXPECT_FALSE(installationBytes().contains("Typed-Secret-4711"));

    // An edit shows the stored values, the password masked, and keeps the row.
    ch<QAction>(window.get(), "bEdit")->trigger();
    EXPECT_EQ(ch<QLineEdit>(window.get(), "EauRml")->text(), "sip.example.net");
    EXPECT_EQ(ch<QLineEdit>(window.get(), "EauPwd")->echoMode(), QLineEdit::Password);
    type(ch<QLineEdit>(window.get(), "EauPwd"), "Second-Secret-0815");
    QTest::mouseClick(ch<QPushButton>(window.get(), "BEdit1"), Qt::LeftButton);
    // Still one row, so applying an edit updated the account instead of adding a second one.
    ASSERT_EQ(ReadSipAccounts(*module).size(), 1u);
    EXPECT_EQ(SipAccountPassword(ReadSipAccounts(*module)[0]), "Second-Secret-0815");
    EXPECT_FALSE(installationBytes().contains("Second-Secret-0815"));
}

// The list shows every caption and value whole, in sight without scrolling.
TEST_F(SipAccountsWindow, TheListShowsEveryCaptionAndValueWhole)
{
    ch<QAction>(window.get(), "bNew")->trigger();
    fillAll();
    // A realm of 39 characters makes this column the hard case for the width checks.
    type(ch<QLineEdit>(window.get(), "EauRml"), "registrar.outside-broadcast.example.net");
    QTest::mouseClick(ch<QPushButton>(window.get(), "BEdit1"), Qt::LeftButton);
    ASSERT_EQ(ReadSipAccounts(*module).size(), 1u);
    auto* grid = ch<QTableView>(window.get(), "GridAccounts");
    ExpectColumnsShowTheirTexts(grid, "SIP accounts");
    ExpectColumnsInSight(grid, "SIP accounts");
}

TEST_F(SipAccountsWindow, APlainPasswordOfAnOlderVersionIsUsedAndProtectedAtItsNextApply)
{
    // Written by SQL, past SaveSipAccount, so the password column really holds plain text.
    RunSql(db(), "INSERT INTO AccountSIP (Description, DisplayName, UserName, AuthUser, AuthPwd, AuthRealm, "
                 "ProviderName) VALUES ('old', 'Old', 'old', 'old', 'oldplain', 'realm', 'Carrier')");
    // The window was already open when the row was inserted, so it has to read the table again. No
    // row is picked by the test; it relies on the edit action working on the one listed.
    window->Reload();
    ch<QAction>(window.get(), "bEdit")->trigger();
    // text() gives the real content whatever the echo mode, so this shows that the plain value was
    // taken over as it stood.
    EXPECT_EQ(ch<QLineEdit>(window.get(), "EauPwd")->text(), "oldplain");
    QTest::mouseClick(ch<QPushButton>(window.get(), "BEdit1"), Qt::LeftButton);
    const TSipAccount stored = ReadSipAccounts(*module).at(0);
    EXPECT_TRUE(IsProtectedSecret(stored.StoredPwd));
    EXPECT_EQ(SipAccountPassword(stored), "oldplain");
}

// A password kept with another user's key is said plainly; the account is
// never stored with an empty password in its place.
TEST_F(SipAccountsWindow, AnUnreadablePasswordIsToldAndNeverSavedEmpty)
{
    // The other values are all filled, so the password is the only one that can fail the check on
    // apply further down.
    const int id = SaveSipAccount(*module, [] {
        TSipAccount a;
        a.Description = "Foreign";
        a.UserName = a.DisplayName = a.AuthUser = a.AuthRealm = a.ProviderName = "x";
        return a;
    }(), "pw");
    // Taken before the key file is removed, to compare with the row at the end. Without that file
    // the stored text can no longer be turned back into "pw".
    const QString before = ReadSipAccount(*module, id)->StoredPwd;
    QFile::remove(SecretKeyFilePath());
    window->Reload();
    ch<QAction>(window.get(), "bEdit")->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("cannot be read")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("Type the password again"));
    EXPECT_TRUE(ch<QLineEdit>(window.get(), "EauPwd")->text().isEmpty());
    QTest::mouseClick(ch<QPushButton>(window.get(), "BEdit1"), Qt::LeftButton);
    // The first message came on opening the edit page, so the refusal of the empty password is the
    // last one.
    EXPECT_EQ(messages.last(), "Password : required!");
    EXPECT_EQ(ReadSipAccount(*module, id)->StoredPwd, before);
}

TEST_F(SipAccountsWindow, DeleteAsksWithTheDescription)
{
    // Only the description is set. SaveSipAccount takes it like this, since the required values
    // are checked by the window on apply.
    TSipAccount a;
    a.Description = "Backup line";
    SaveSipAccount(*module, a, "pw");
    window->Reload();
    // Declined first: the question must appear and the row must stay. The second trigger, with the
    // answer true, removes it.
    answer = false;
    ch<QAction>(window.get(), "bDelete")->trigger();
    EXPECT_EQ(messages, QStringList{"Do you want to delete SIP Account contact(s) from\nBackup line ?"});
    EXPECT_EQ(ReadSipAccounts(*module).size(), 1u);
    answer = true;
    ch<QAction>(window.get(), "bDelete")->trigger();
    EXPECT_TRUE(ReadSipAccounts(*module).empty());
    EXPECT_FALSE(ch<QAction>(window.get(), "bEdit")->isEnabled());
}

} // namespace
