// What the settings dialogs, the mixer, the help notice and the profile
// windows send or store is what the user chose: each opened through its real
// opener in the main window, on devices of several families, and checked on
// the bytes each fake device received (or the rows stored).
#include "shell/FamiliesFixture.h"

#include "calls/ui/ufmProfilesManagement.h"
#include "calls/ui/ufmProfilesNew.h"
#include "calls/uProfileModels.h"
#include "config/uAoipRules.h"
#include "config/ufmChannelAdvanced.h"
#include "config/ufmChannelIFAOIP.h"
#include "config/ufmChannelIFAOIPSIPParams.h"
#include "config/ufmChannelIFV35.h"
#include "config/ufmCorvaneConfiguration.h"
#include "config/ufmProviders.h"
#include "config/ufmProvidersAdd.h"
#include "config/ufmProxySIPAccounts.h"
#include "config/ufmReplicas.h"
#include "config/ufmReplicasAdd.h"
#include "panels/ufmCorvaneNolkVisual01.h"
#include "shell/uMainCommands.h"
#include "storage/uSecretStore.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDropEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

using namespace corvane;
using namespace corvane::test;

namespace {

// Finds a child at any depth by object name and type. A wrong name or type is reported with
// EXPECT, since ASSERT cannot be used in a function that returns a value, and null comes back;
// callers that use the result at once rely on the child being there.
template <typename T = QWidget>
T* ch(const QObject* window, const char* name)
{
    T* child = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The row of a profile by its object name on the device; -1 when none.
int rowOfObject(const TfmProfilesManagement& m, const QString& objectName)
{
    // The object name stays with a profile while its row changes as others come and go, so tests
    // look the row up again after each report.
    for (int r = 0; r < m.Profiles().rowCount(); ++r)
        if (m.Profiles().Profile(r)->Name == objectName)
            return r;
    return -1;
}

// A message that says the item edited is gone.
bool saysGone(const QStringList& messages)
{
    for (const QString& m : messages)
        if (m.contains(QLatin1String("no longer exists")))
            return true;
    return false;
}

void click(QWidget* w)
{
    // A failed ASSERT leaves only this helper, and the calling test goes on. The enabled check is
    // here because a disabled widget ignores the click, and the test would then fail later at a
    // wait that says nothing of the cause.
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
}

// The configuration of one line as an update carries it.
QString lineXml(const QString& body, const QString& line)
{
    // The result runs from the line's opening tag to just before the next closing tag, so a check
    // on it cannot match a value of another line. It is empty when the update does not carry the
    // line, which makes a contains check fail.
    const qsizetype from = body.indexOf(QStringLiteral("<line name=\"%1\">").arg(line));
    if (from < 0)
        return QString();
    return body.mid(from, body.indexOf(QLatin1String("</line>"), from) - from);
}

// Replaces the last occurrence of What.
QByteArray replaceLast(QByteArray Text, const QByteArray& What, const QByteArray& With)
{
    // When the text is not found the test is marked failed, but the reply goes back unchanged so
    // that the start can carry on.
    const qsizetype at = Text.lastIndexOf(What);
    EXPECT_GE(at, 0) << What.constData();
    if (at >= 0)
        Text.replace(at, What.size(), With);
    return Text;
}

// Within the element that opens with Open, the first What becomes With.
QByteArray replaceIn(QByteArray Text, const QByteArray& Open, const QByteArray& What, const QByteArray& With)
{
    // The search runs from Open to the end of the text, so the named element must itself hold
    // What; otherwise a later element's value would be the one replaced.
    const qsizetype from = Text.indexOf(Open);
    const qsizetype at = from < 0 ? -1 : Text.indexOf(What, from);
    EXPECT_GE(at, 0) << Open.constData() << " " << What.constData();
    if (at >= 0)
        Text.replace(at, What.size(), With);
    return Text;
}

// Inner is the changed or deleted element. The result is still passed through the fake's own
// notification() before it is sent.
QByteArray notification(const QByteArray& Inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\">" + Inner + "</message>";
}

// Opens each dialog along the user's path: General window, AoIP dialog, SIP parameters, accounts.
// Each step calls the one before it and hands on its null, so a test needs to check only the last
// pointer. Members are numbered in the order given to startOnFamilies, and both members and
// channels count from 0.
class DialogValues : public FamiliesFixture {
protected:
    // The panel's General window of member i.
    TfmCorvaneConfiguration* general(int i)
    {
        auto* p = panel(i);
        EXPECT_NE(p, nullptr);
        if (!p)
            return nullptr;
        p->BGeneralClick();
        return qobject_cast<TfmCorvaneConfiguration*>(p->General.data());
    }
    // The AoIP dialog of a channel, from the General window's "I/F Setup".
    TfmChannelIFAOIP* aoip(int i, int channel)
    {
        TfmCorvaneConfiguration* g = general(i);
        if (!g)
            return nullptr;
        // Buttons count from 1 and channels from 0: channel 1 is opened by BIFSetup2.
        click(g->findChild<QPushButton*>(QStringLiteral("BIFSetup%1").arg(channel + 1)));
        return qobject_cast<TfmChannelIFAOIP*>(g->FChannelIFAOIP.data());
    }
    // The SIP parameters of a channel's line, from its AoIP dialog.
    TfmChannelIFAOIPSIPParams* sipParams(int i, int channel)
    {
        TfmChannelIFAOIP* a = aoip(i, channel);
        if (!a)
            return nullptr;
        click(ch<QPushButton>(a, "BSipParams"));
        return qobject_cast<TfmChannelIFAOIPSIPParams*>(a->FSipParams.data());
    }
    // The proxy SIP accounts window, from a line's SIP parameters.
    TfmProxySIPAccounts* accounts(int i, int channel)
    {
        TfmChannelIFAOIPSIPParams* s = sipParams(i, channel);
        if (!s)
            return nullptr;
        click(ch<QPushButton>(s, "bSIPAccounts"));
        return qobject_cast<TfmProxySIPAccounts*>(s->FAccounts.data());
    }
    // Writes the row straight into the database, past the key filters of the dialog, which is how
    // a text such as "Studio #2" gets in. The tests call it before they open an accounts window,
    // and the password is stored only in its protected form.
    void storeAccount(const QString& Description, const QString& DisplayName)
    {
        QSqlQuery q = runOn(
            QStringLiteral("Studio"),
            QStringLiteral("INSERT INTO AccountSIP (Description, DisplayName, UserName, AuthUser, AuthPwd, "
                           "AuthRealm, ProviderName) VALUES (?, ?, 'studio2', 'studio2', ?, 'sip.example', "
                           "'SIP Provider A')"),
            {Description, DisplayName, ProtectSecret(QStringLiteral("pw"))});
        (void)q;
        closeFile(QStringLiteral("Studio"));
    }
    // The column name goes into the SQL text, as a name cannot be a bound value, so pass literals
    // only. Values come in the order of their ids.
    QStringList accountColumn(const char* Column)
    {
        return column(QStringLiteral("Studio"),
                      QStringLiteral("SELECT %1 FROM AccountSIP ORDER BY IdAccountSIP").arg(QLatin1String(Column)));
    }
    void selectFirstRow(QAbstractItemView* view)
    {
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->model()->rowCount(), 0);
        // An item view takes its mouse events on the viewport, and visualRect() is in the
        // viewport's coordinates, so the click is sent there and not to the view.
        const QModelIndex index = view->model()->index(0, 1);
        view->setCurrentIndex(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    // Keys go in one at a time after End, so an edit that filters its input can refuse one
    // character and still take the next; setText() would not go through that path.
    void typeAtEnd(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, text);
    }
    // No update reached any member but those listed.
    void expectNoUpdatesBut(std::initializer_list<int> Members)
    {
        // With an empty list no device at all may have received an update. The failure text counts
        // units from 1, the loop from 0.
        for (int i = 0; i < int(members.size()); ++i) {
            if (std::find(Members.begin(), Members.end(), i) == Members.end())
                EXPECT_TRUE(updates(i).isEmpty()) << "unit " << i + 1 << ": " << updates(i).join('\n').toStdString();
        }
    }
};

// ---------------------------------------------------------------- SIP parameters

// Two provider slots of one name: the line stays on its own slot.
TEST_F(DialogValues, SipParametersSelectAndSendTheLinesProviderSlot)
{
    // The start passes each family's system reply through this function before the fake uses it.
    // Slot 2 gets the shown name of slot 1, and the last line that named its provider by that text
    // is made to refer to the slot by its object name instead.
    startOnFamilies({modelBrisal, modelNolk}, [](TCorvaneModel model, QByteArray reply) {
        if (model == modelBrisal) {
            reply = replaceIn(reply, "name=\"obj_provider_2\"", "<name>Backup Proxy</name>",
                              "<name>SIP Provider A</name>");
            reply = replaceLast(reply, "<provider>SIP Provider A</provider>", "<provider>obj_provider_2</provider>");
        }
        return reply;
    });
    TfmChannelIFAOIPSIPParams* s = sipParams(0, 1);
    ASSERT_NE(s, nullptr);
    auto* providers = ch<QComboBox>(s, "CProviders1");
    EXPECT_EQ(providers->count(), 2);
    EXPECT_EQ(providers->currentText(), QStringLiteral("SIP Provider A"));
    // Both entries read "SIP Provider A", so the text proves nothing; only the item's data tells
    // the slots apart. A lookup by text would stop at the first of them.
    EXPECT_EQ(providers->currentData().toString(), QStringLiteral("obj_provider_2"));
    click(ch<QPushButton>(s, "BOk"));
    ASSERT_TRUE(waitUpdates(0, 1));
    // The update must carry the object name too: the shared shown name would leave open which slot
    // is meant.
    EXPECT_TRUE(lineXml(updates(0).first(), QStringLiteral("dev_aoip_1_2"))
                    .contains(QLatin1String("<provider>obj_provider_2</provider>")))
        << updates(0).first().toStdString();
    expectNoUpdatesBut({0});
}

// ---------------------------------------------------------------- description filters

// Typing refuses only the typed key; text loaded from the database stays whole.
TEST_F(DialogValues, ProfileDescriptionKeepsItsLoadedTextAndRefusesOnlyTheTypedKey)
{
    startOnFamilies({modelBrisal, modelVastrel}, [](TCorvaneModel model, QByteArray reply) {
        if (model == modelBrisal)
            reply = replaceIn(reply, "name=\"obj_profile_2\"", "<name>G722</name>", "<name>Opus-48 HQ</name>");
        return reply;
    });
    main->Commands()->EncodingProfiles->trigger();
    TfmProfilesManagement* m = main->ProfilesManager();
    ASSERT_NE(m, nullptr);
    auto* tree = ch<QTreeView>(m, "Tv1");
    // The device is selected before the row is looked up, because the list holds the profiles of
    // the selected device.
    tree->setCurrentIndex(m->Devices().index(m->Devices().RowOfDevice(members[0].Id)));
    auto* list = ch<QListView>(m, "ListLProfiles");
    const int row = rowOfObject(*m, QStringLiteral("obj_profile_2"));
    ASSERT_GE(row, 0);
    list->setCurrentIndex(m->Profiles().index(row));
    ch<QAction>(m, "BEditProfile")->trigger();
    TfmProfilesEdit* edit = m->EditDialog();
    ASSERT_NE(edit, nullptr);
    auto* desc = ch<QLineEdit>(edit, "EDesc1");
    EXPECT_EQ(desc->text(), QStringLiteral("Opus-48 HQ"));
    // Of the two keys the hyphen is refused and the 2 is taken, so "Opus-48 HQ" becomes "Opus-48
    // HQ2". The hyphen that was loaded stays, which it would not if the filter cleaned the whole
    // text at each key.
    typeAtEnd(desc, QStringLiteral("-2"));
    EXPECT_EQ(desc->text(), QStringLiteral("Opus-48 HQ2"));
    click(ch<QPushButton>(edit, "BAdd"));
    ASSERT_TRUE(waitUpdates(0, 1));
    EXPECT_TRUE(updates(0).first().contains(QLatin1String("Opus-48 HQ2"))) << updates(0).first().toStdString();
    expectNoUpdatesBut({0});
}

TEST_F(DialogValues, AccountDetailKeepsItsLoadedTextAndRefusesOnlyTheTypedKey)
{
    // Takes text into the edits in three ways, loaded, typed and pasted, and then checks the row
    // that was stored.
    startOnFamilies({modelBrisal, modelTalum});
    storeAccount(QStringLiteral("Line two"), QStringLiteral("Studio #2"));
    TfmProxySIPAccounts* a = accounts(0, 1);
    ASSERT_NE(a, nullptr);
    selectFirstRow(ch<QTableView>(a, "GridAccounts"));
    ch<QAction>(a, "bEdit")->trigger();
    auto* display = ch<QLineEdit>(a, "EDisplayNamePRX");
    EXPECT_EQ(display->text(), QStringLiteral("Studio #2"));
    // The # is refused as a key although the loaded text already has one; the b that follows is
    // accepted.
    typeAtEnd(display, QStringLiteral("#b"));
    EXPECT_EQ(display->text(), QStringLiteral("Studio #2b"));
    // A paste (the edit's own menu) keeps only what the set takes, and nothing else changes.
    auto* user = ch<QLineEdit>(a, "EUserNamePRX");
    // setText() keeps the space, as loaded text would. The paste of "a b" then loses its own space
    // and adds "ab", giving "st udioab": the filter applies to what comes in, not to what is
    // there.
    user->setText(QStringLiteral("st udio"));
    QGuiApplication::clipboard()->setText(QStringLiteral("a b"));
    user->end(false);
    user->paste();
    EXPECT_EQ(user->text(), QStringLiteral("st udioab"));
    typeAtEnd(ch<QLineEdit>(a, "EauPwd"), QStringLiteral("pw"));
    click(ch<QPushButton>(a, "BEdit1"));
    EXPECT_EQ(accountColumn("DisplayName"), QStringList{QStringLiteral("Studio #2b")});
    EXPECT_EQ(accountColumn("UserName"), QStringList{QStringLiteral("st udioab")});
    // The account goes to the database alone, so neither device may see an update.
    expectNoUpdatesBut({});
}

// ---------------------------------------------------------------- accounts in two windows

TEST_F(DialogValues, AccountDeletedInAnotherWindowIsNotStoredAgainAndTheUserIsTold)
{
    startOnFamilies({modelBrisal, modelNolk});
    storeAccount(QStringLiteral("Shared"), QStringLiteral("Studio"));
    // One window is opened from each device's panel, and both work on the same stored row: the
    // first holds it in its editor while the second deletes it.
    TfmProxySIPAccounts* editing = accounts(0, 1);
    TfmProxySIPAccounts* deleting = accounts(1, 1);
    ASSERT_NE(editing, nullptr);
    ASSERT_NE(deleting, nullptr);
    // If both were one window, the deletion would happen in the editing window itself and there
    // would be no conflict to test.
    ASSERT_NE(editing, deleting);
    selectFirstRow(ch<QTableView>(editing, "GridAccounts"));
    ch<QAction>(editing, "bEdit")->trigger();
    selectFirstRow(ch<QTableView>(deleting, "GridAccounts"));
    ch<QAction>(deleting, "bDelete")->trigger();
    // The row must be gone from the database before the save is tried, or the save could still
    // find it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return accountColumn("Description").isEmpty(); }, 5000));
    typeAtEnd(ch<QLineEdit>(editing, "EDisplayNamePRX"), QStringLiteral(" B"));
    typeAtEnd(ch<QLineEdit>(editing, "EauPwd"), QStringLiteral("pw"));
    // Drops whatever the deletion showed, so that the check below sees only the messages of the
    // save.
    messages.clear();
    click(ch<QPushButton>(editing, "BEdit1"));
    settle();
    EXPECT_TRUE(saysGone(messages)) << messages.join('|').toStdString();
    // Saving must not bring the row back by inserting it: the table stays empty.
    EXPECT_TRUE(accountColumn("Description").isEmpty());
    // What was typed is still there.
    EXPECT_EQ(ch<QLineEdit>(editing, "EDisplayNamePRX")->text(), QStringLiteral("Studio B"));
    expectNoUpdatesBut({});
}

// ---------------------------------------------------------------- RTMP

// The media panel of an RTMP line is hidden: its fields are neither checked nor written.
TEST_F(DialogValues, RtmpLineAppliesWithoutItsHiddenBufferFields)
{
    startOnFamilies({modelTalum, modelBrisal}, [](TCorvaneModel model, QByteArray reply) {
        if (model == modelTalum) {
            // Line 2 (RTMP) with no buffer mode.
            const qsizetype line = reply.indexOf("<line name=\"dev_aoip_1_2\">");
            const qsizetype at = reply.indexOf("<rx_buffer_mode>", line);
            const qsizetype end = reply.indexOf("</rx_buffer_mode>", at);
            EXPECT_TRUE(line >= 0 && at >= 0 && end >= 0);
            reply.remove(at, end + int(strlen("</rx_buffer_mode>")) - at);
        }
        return reply;
    });
    TfmChannelIFAOIP* a = aoip(0, 1);
    ASSERT_NE(a, nullptr);
    // Confirms the premise: with the media panel shown, its fields would rightly take part in the
    // update.
    EXPECT_FALSE(ch<QWidget>(a, "paAoip")->isVisible());
    messages.clear();
    click(ch<QPushButton>(a, "BOk"));
    ASSERT_TRUE(waitUpdates(0, 1)) << messages.join('|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const QString line = lineXml(updates(0).first(), QStringLiteral("dev_aoip_1_2"));
    EXPECT_TRUE(line.contains(QLatin1String("<mode>RTMP</mode>"))) << line.toStdString();
    // The device reported no buffer mode for this line, so either value here could only have come
    // from the hidden fields.
    EXPECT_FALSE(line.contains(QLatin1String("<rx_buffer_mode>FIXED</rx_buffer_mode>"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QLatin1String("<rx_buffer_mode>ADAPTIVE</rx_buffer_mode>"))) << line.toStdString();
    expectNoUpdatesBut({0});
}

// ---------------------------------------------------------------- reloads

// The V.35 dialog follows the device's interface report: an untouched Apply sends the device's mode.
TEST_F(DialogValues, V35DialogReloadsOnTheDevicesReportOfItsInterface)
{
    startOnFamilies({modelVastrel, modelBrisal});
    TfmCorvaneConfiguration* g = general(0);
    ASSERT_NE(g, nullptr);
    click(ch<QPushButton>(g, "BIFSetup2"));
    // A QPointer turns null if the report closes the dialog, so the later checks fail plainly
    // instead of using a deleted window.
    QPointer<TfmChannelIFV35> v35 = qobject_cast<TfmChannelIFV35*>(g->FChannelIFV35.data());
    ASSERT_FALSE(v35.isNull());
    EXPECT_TRUE(ch<QRadioButton>(v35, "RControlled")->isChecked());
    // The device's interface list again, its V.35 now DCD controlled.
    QByteArray reply = systemReplyOf(modelVastrel);
    const qsizetype from = reply.indexOf("<list name=\"list_interface\"");
    // The end of the list is sought behind the last mention of dev_v35_1 and the items element
    // that closes after it, so that no earlier closing tag cuts the list short. The 7 below is the
    // length of that closing tag.
    const qsizetype to = reply.indexOf("</list>", reply.indexOf("</items>", reply.lastIndexOf("dev_v35_1")));
    ASSERT_TRUE(from >= 0 && to > from);
    QByteArray list = reply.mid(from, to + 7 - from);
    list = replaceIn(list, "name=\"dev_v35_1\"", "<mode>PERMANENT</mode>", "<mode>DCD_CONTROLLED</mode>");
    // Sent as a query's result with the whole interface list, unlike the notifications of the
    // other tests, which carry only what changed.
    fake(0).send(fake(0).reply("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"query-results\">"
                               "<results id=\"4\" status=\"ok\">" + list + "</results></message>"));
    // Waits until the device model holds the new mode, where 1 stands for DCD controlled, and then
    // lets the window catch up before its buttons are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device(0)->Info().DeviceLists.Interfaces.V35.Config.mode == 1; }));
    settle();
    ASSERT_FALSE(v35.isNull());
    EXPECT_TRUE(ch<QRadioButton>(v35, "RDCD")->isChecked());
    // Nothing was touched in the dialog. Had it kept the mode it opened with, this would send
    // PERMANENT and set the device back.
    click(ch<QPushButton>(v35, "BOk"));
    ASSERT_TRUE(waitUpdates(0, 1));
    EXPECT_TRUE(updates(0).first().contains(QLatin1String("<mode>DCD_CONTROLLED</mode>"))) << updates(0).first().toStdString();
    expectNoUpdatesBut({0});
}

// The interface dialogs of a General window reload on every report that
// refreshes the window's interface lines: any line's configuration, and a
// provider copied in. What the user typed goes; Apply sends the device's values.
TEST_F(DialogValues, InterfaceDialogsReloadOnEveryLineAndProviderReport)
{
    struct Case {
        const char* name;
        int member; // 0 the Brisal, 1 the Vastrel
        const char* button;
        // A pointer to member lets one loop serve three dialogs that the General window keeps in
        // different fields; it is read only after the click that opens the dialog.
        QPointer<QDialog> TfmCorvaneConfiguration::*child;
        std::function<void(QDialog*)> edit;
        std::function<bool(QDialog*)> showsStored;
        QByteArray report;
        const char* sent;
    };
    // Neither this report nor the provider's below carries a value that the cases look at. If the
    // stored value shows again, it is because the dialog reloaded, not because the report brought
    // it.
    const QByteArray isdnLine = "<changed><line name=\"dev_isdn_1_1\"><configuration><recall_time>30</recall_time>"
                                "</configuration></line></changed>";
    const QByteArray provider = "<changed><object type=\"obj_provider\" name=\"obj_provider_1\"><configuration>"
                                "<port>5062</port></configuration></object></changed>";
    const auto typeInto = [](const char* name, const char* text) {
        // The captures are by value: the lambda runs long after typeInto has returned, and the
        // pointers stay good because they point to literals.
        return [name, text](QDialog* d) {
            // A spin box is typed into through its own edit.
            auto* spin = d->findChild<QSpinBox*>(QLatin1String(name));
            auto* edit = spin ? spin->findChild<QLineEdit*>() : d->findChild<QLineEdit*>(QLatin1String(name));
            ASSERT_NE(edit, nullptr) << name;
            edit->setFocus();
            // Selects the old text so that the keys replace it; typed at the cursor they would mix
            // with the stored value.
            edit->selectAll();
            QTest::keyClicks(edit, QLatin1String(text));
        };
    };
    // Looks for a spin box first, as typeInto does, so that both work on the same field whichever
    // kind of widget carries the name.
    const auto showsText = [](const char* name, const char* text) {
        return [name, text](QDialog* d) {
            if (auto* spin = d->findChild<QSpinBox*>(QLatin1String(name)))
                return spin->text() == QLatin1String(text);
            auto* edit = d->findChild<QLineEdit*>(QLatin1String(name));
            return edit && edit->text() == QLatin1String(text);
        };
    };
    const std::vector<Case> cases = {
        {"AoIP, an ISDN line reported", 0, "BIFSetup1", &TfmCorvaneConfiguration::FChannelIFAOIP,
         typeInto("EmsnL1", "6000"), showsText("EmsnL1", "5004"), isdnLine, "<audio_port>5004</audio_port>"},
        {"ISDN, a provider copied in", 1, "BIFSetup1", &TfmCorvaneConfiguration::FChannelIFISDN,
         typeInto("EmsnL1", "1234"), showsText("EmsnL1", "9354477031"), provider, "<msn>9354477031</msn>"},
        {"V.35, a provider copied in", 1, "BIFSetup2", &TfmCorvaneConfiguration::FChannelIFV35,
         [](QDialog* d) {
             // On the button's mark: a wide radio button takes clicks on its mark and text only.
             auto* dcd = d->findChild<QRadioButton*>(QStringLiteral("RDCD"));
             QTest::mouseClick(dcd, Qt::LeftButton, {}, QPoint(6, dcd->height() / 2));
         },
         [](QDialog* d) { return d->findChild<QRadioButton*>(QStringLiteral("RControlled"))->isChecked(); },
         provider, "<mode>PERMANENT</mode>"},
    };
    startOnFamilies({modelBrisal, modelVastrel});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int i = c.member;
        TfmCorvaneConfiguration* g = general(i);
        ASSERT_NE(g, nullptr);
        click(ch<QPushButton>(g, c.button));
        QPointer<QDialog> dialog = g->*c.child;
        ASSERT_FALSE(dialog.isNull());
        ASSERT_TRUE(c.showsStored(dialog));
        c.edit(dialog);
        // Without this an edit that never took effect would let the wait below succeed at once,
        // and the case would pass with no reload.
        ASSERT_FALSE(c.showsStored(dialog)) << "the user's edit";
        fake(i).send(fake(i).notification(notification(c.report)));
        // The null test comes first so that showsStored never gets a closed dialog. The wait ends
        // on a reload or on a closing, and the next line tells the two apart.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull() || c.showsStored(dialog); }, 3000));
        ASSERT_FALSE(dialog.isNull());
        click(ch<QPushButton>(dialog, "BOk"));
        ASSERT_TRUE(waitUpdates(i, 1));
        EXPECT_TRUE(updates(i).last().contains(QLatin1String(c.sent))) << updates(i).last().toStdString();
        expectNoUpdatesBut({i});
        // The last two cases use the same device, so the dialog must be gone before the next one
        // opens. Clearing is needed as well: the ISDN case's update would otherwise satisfy the
        // V.35 case's wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
        clearReceived();
    }
}

// The advanced settings of channel 1 reload on the report of either channel, as their opener does.
TEST_F(DialogValues, AdvancedSettingsReloadOnEitherChannelsReport)
{
    startOnFamilies({modelBrisal, modelNolk});
    TfmCorvaneConfiguration* g = general(0);
    ASSERT_NE(g, nullptr);
    click(ch<QPushButton>(g, "BCh1Adv"));
    // The dialogs are indexed from 0, so the one behind BCh1Adv is entry 0.
    QPointer<QDialog> adv = g->FChannelAdvanced[0];
    ASSERT_FALSE(adv.isNull());
    auto* time = ch<QLineEdit>(adv, "EAuotHangUpTime");
    // Taken from the dialog, so the test does not depend on the value in the fake's reply; the
    // ASSERT after the typing makes sure that it is not 77 already.
    const QString stored = time->text();
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, QStringLiteral("77"));
    ASSERT_NE(time->text(), stored);
    // The report names channel 2 and a setting other than the hang-up time. The typed 77 can
    // therefore give way only to a full reload of channel 1's dialog.
    fake(0).send(fake(0).notification(notification(
        "<changed><device name=\"dev_channel_2\"><configuration><auto_answer>yes</auto_answer>"
        "</configuration></device></changed>")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !adv || time->text() == stored; }, 3000));
    ASSERT_FALSE(adv.isNull());
    EXPECT_EQ(time->text(), stored);
    expectNoUpdatesBut({});
}

// Smart RTP lives on the AoIP line, whose reports the advanced settings do not
// reload on: an untouched OK must not send the value the dialog opened with.
TEST_F(DialogValues, AdvancedSettingsSendSmartRtpOnlyWhenTheUserChangedIt)
{
    startOnFamilies({modelBrisal, modelNolk}, [](TCorvaneModel model, QByteArray reply) {
        if (model == modelBrisal)
            reply = replaceIn(reply, "<line name=\"dev_aoip_1_1\">", "<mode>DIRECT_SIP</mode>", "<mode>RTP</mode>");
        return reply;
    });
    TfmCorvaneConfiguration* g = general(0);
    ASSERT_NE(g, nullptr);
    click(ch<QPushButton>(g, "BCh1Adv"));
    QPointer<QDialog> adv = g->FChannelAdvanced[0];
    ASSERT_FALSE(adv.isNull());
    auto* smart = ch<QToolButton>(adv, "imgAutoRTP");
    ASSERT_TRUE(smart->isVisible());
    ASSERT_EQ(smart->text(), QStringLiteral("NO"));
    // The device turns the setting on while the dialog still holds the NO it opened with.
    fake(0).send(fake(0).notification(notification(
        "<changed><line name=\"dev_aoip_1_1\"><configuration><auto_rtp_connect>yes</auto_rtp_connect>"
        "</configuration></line></changed>")));
    // OK must come after the program knows the new value; clicked earlier, the test would not show
    // whether an old value is sent over a newer one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return device(0)->Info().DeviceLists.Interfaces.Aoip.Line1.Config.auto_rtp_connect; }, 3000));
    ASSERT_FALSE(adv.isNull());
    click(ch<QPushButton>(adv, "BOk"));
    ASSERT_TRUE(waitUpdates(0, 1));
    // One OK may send more than one update, so later ones get time to arrive, and each of them is
    // searched.
    settle(100);
    for (const QString& body : updates(0))
        EXPECT_FALSE(body.contains(QLatin1String("auto_rtp_connect"))) << body.toStdString();
    expectNoUpdatesBut({0});
}

// ---------------------------------------------------------------- Nolk mixer

TEST_F(DialogValues, NolkMixerSendsTheGainItShows)
{
    startOnFamilies({modelNolk, modelBrisal}, [](TCorvaneModel model, QByteArray reply) {
        if (model == modelNolk)
            reply = replaceIn(reply, "name=\"dev_ana_aud_input_mic2\"", "<gain>18</gain>", "<gain>40</gain>");
        return reply;
    });
    auto* p = panel<TfmCorvaneNolkVisual>(0);
    ASSERT_NE(p, nullptr);
    // The form may not have been built yet, and the button used next belongs to it.
    p->EnsureForm();
    click(p->bMix);
    QPointer<corvane::TDeviceDialog> mixer = p->Mixer;
    ASSERT_FALSE(mixer.isNull());
    click(ch<QToolButton>(mixer, "spCRDMic2"));
    ASSERT_TRUE(waitUpdates(0, 1));
    const QString body = updates(0).last();
    EXPECT_TRUE(body.contains(QLatin1String("dev_ana_aud_input_mic2"))) << body.toStdString();
    // The device reported 40, yet one click sends 31 and not a neighbour of 40 such as 39: the
    // step counts from the gain on show.
    EXPECT_TRUE(body.contains(QLatin1String("<gain>31</gain>"))) << body.toStdString();
    expectNoUpdatesBut({0});
}

// ---------------------------------------------------------------- help notice

TEST_F(DialogValues, HelpNoticeClosedWithEscAcknowledges)
{
    startOnFamilies({modelNolk, modelBrisal});
    fake(0).send(fake(0).notification(notification(
        "<changed><device name=\"help_button\"><configuration><activate>yes</activate></configuration>"
        "</device></changed>")));
    auto* p = panel<TfmCorvaneNolkVisual>(0);
    ASSERT_NE(p, nullptr);
    // The notice opens in answer to the device's report, with no click in between, so its pointer
    // is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p->Help.isNull(); }, 5000));
    QPointer<QDialog> notice = p->Help;
    notice->activateWindow();
    // Escape leaves a QDialog by its reject path without any button being pressed, and the
    // acknowledgement has to go out on that path too.
    QTest::keyClick(notice, Qt::Key_Escape);
    ASSERT_TRUE(waitUpdates(0, 1));
    EXPECT_TRUE(updates(0).first().contains(QLatin1String("id=\"134\""))) << updates(0).first().toStdString();
    // Either deleted or merely hidden counts as closed; the null test has to come first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice.isNull() || !notice->isVisible(); }));
    expectNoUpdatesBut({0});
}

// ---------------------------------------------------------------- profiles dragged

class ProfileDrags : public DialogValues {
protected:
    void SetUp() override
    {
        DialogValues::SetUp();
        startOnFamilies({modelBrisal, modelVastrel}, [](TCorvaneModel model, QByteArray reply) {
            // A name the other device does not hold: no question about it.
            if (model == modelBrisal)
                reply = replaceIn(reply, "name=\"obj_profile_2\"", "<name>G722</name>", "<name>Drag Me</name>");
            return reply;
        });
        main->Commands()->EncodingProfiles->trigger();
        m = main->ProfilesManager();
        ASSERT_NE(m, nullptr);
        ch<QTreeView>(m, "Tv1")->setCurrentIndex(m->Devices().index(m->Devices().RowOfDevice(members[0].Id)));
        // With three or more profiles, rows remain to move up when one is deleted, and rows 0 and
        // 1 of the foreign drag exist. A fatal failure here in SetUp keeps the test body from
        // running.
        ASSERT_GT(m->Profiles().rowCount(), 2);
    }
    // Sends the events of a drag by hand, in the order Qt delivers them, so no real drag loop
    // runs. The drop is sent whatever the enter and move events were answered. The events only
    // point to Data, which must therefore live until the call returns.
    void drop(const QMimeData& Data, int Member)
    {
        auto* tree = ch<QTreeView>(m, "Tv1");
        const QPoint at = tree->visualRect(m->Devices().index(m->Devices().RowOfDevice(members[Member].Id))).center();
        QWidget* viewport = tree->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent dropped(at, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
    }
    TfmProfilesManagement* m = nullptr;
};

// The list is read again during the drag: the profile dropped is the one dragged.
TEST_F(ProfileDrags, CarryTheProfilesNotTheirRows)
{
    const int row = rowOfObject(*m, QStringLiteral("obj_profile_2"));
    ASSERT_GE(row, 0);
    const QString name = m->Profiles().Profile(row)->Conf.Name;
    // The data is made now, as at the start of a drag, and dropped only after the list has
    // changed. The caller owns what mimeData() returns, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(m->Profiles().mimeData({m->Profiles().index(row)}));
    // The device deletes the profile listed first, and the rows move up.
    fake(0).send(fake(0).notification(
        notification("<deleted><object type=\"obj_profile\" name=\"obj_profile_1\"/></deleted>")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOfObject(*m, QStringLiteral("obj_profile_1")) < 0; }));
    // The dragged profile must really have moved; in its old row, data that carried mere row
    // numbers would pass as well.
    ASSERT_NE(rowOfObject(*m, QStringLiteral("obj_profile_2")), row);
    messages.clear();
    drop(*data, 1);
    ASSERT_TRUE(waitUpdates(1, 1)) << messages.join('|').toStdString();
    EXPECT_TRUE(updates(1).first().contains(QStringLiteral("<name>%1</name>").arg(name)))
        << updates(1).first().toStdString();
    expectNoUpdatesBut({1});
}

// A drag of the same kind made elsewhere (another program) copies nothing.
TEST_F(ProfileDrags, AcceptOnlyThisProgramsOwnDrags)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The device id is real and SetUp made sure that both rows exist, so the drop cannot be turned
    // down merely because it points at nothing.
    out << qint32(members[0].Id) << QList<qint32>{0, 1};
    QMimeData foreign;
    foreign.setData(QLatin1String(kProfileRowsMime), bytes);
    messages.clear();
    drop(foreign, 1);
    // There is no event to wait for when nothing should happen, so a fixed pause gives an unwanted
    // copy or message time to appear.
    settle(300);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    expectNoUpdatesBut({});
}

// ---------------------------------------------------------------- editors whose slot left

TEST_F(DialogValues, ReplicaEditorSaysItsReplicaNoLongerExists)
{
    startOnFamilies({modelBrisal, modelNolk}, [](TCorvaneModel model, QByteArray reply) {
        // Replaces every DIRECT_SIP in the reply, not just the first line's.
        if (model == modelBrisal)
            reply.replace("<mode>DIRECT_SIP</mode>", "<mode>RTP</mode>");
        return reply;
    });
    TfmChannelIFAOIP* a = aoip(0, 0);
    ASSERT_NE(a, nullptr);
    click(ch<QPushButton>(a, "BMultiunicast"));
    auto* replicas = qobject_cast<TfmReplicas*>(a->FReplicas.data());
    ASSERT_NE(replicas, nullptr);
    auto* view = ch<QTreeView>(replicas, "ListViewReplicas");
    ASSERT_EQ(view->model()->rowCount(), 1);
    const QModelIndex index = view->model()->index(0, 1);
    view->setCurrentIndex(index);
    const QPoint at = view->visualRect(index).center();
    // An item view takes a double click as such only on the index that was pressed before it, so a
    // plain click on the same spot comes first.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QPointer<QDialog> editor = replicas->FEditor;
    ASSERT_FALSE(editor.isNull());
    // The device clears the line's replicas meanwhile.
    fake(0).send(fake(0).notification(notification(
        "<changed><line name=\"dev_aoip_1_1\"><configuration><replicas><replica><index>0</index>"
        "<enabled>no</enabled><fec_enabled>no</fec_enabled><destination>0.0.0.0:0</destination></replica>"
        "</replicas></configuration></line></changed>")));
    // The report does not drop the entry: it sends index 0 disabled with an all-zero destination,
    // and the list must count that as no replica.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() == 0; }));
    messages.clear();
    // The editor is still open on a replica that has left the list. Saving must tell the user so
    // and send nothing, as an update would set the replica up again.
    click(ch<QPushButton>(editor, "BAdd"));
    settle();
    EXPECT_TRUE(saysGone(messages)) << messages.join('|').toStdString();
    expectNoUpdatesBut({});
}

TEST_F(DialogValues, ProviderEditorSaysItsProviderNoLongerExists)
{
    startOnFamilies({modelBrisal, modelTalum});
    TfmChannelIFAOIPSIPParams* s = sipParams(0, 1);
    ASSERT_NE(s, nullptr);
    click(ch<QPushButton>(s, "BManageProviders"));
    auto* providers = qobject_cast<TfmProviders*>(s->FProviders.data());
    ASSERT_NE(providers, nullptr);
    auto* view = ch<QTreeView>(providers, "ListViewProviders");
    int row = -1;
    // The row is found by its shown name, as the order of the list is not fixed here.
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 1).data().toString() == QLatin1String("Backup Proxy"))
            row = r;
    ASSERT_GE(row, 0);
    view->setCurrentIndex(view->model()->index(row, 1));
    click(ch<QPushButton>(providers, "BEditProvider"));
    QPointer<QDialog> editor = providers->FEditor;
    ASSERT_FALSE(editor.isNull());
    // The device frees the slot meanwhile.
    fake(0).send(fake(0).notification(notification(
        "<changed><object type=\"obj_provider\" name=\"obj_provider_2\"><configuration>"
        "<name> empty provider </name><host></host><port>5060</port><domain></domain><register>yes</register>"
        "<expires>60</expires><sip_interface>dev_ethernet_1</sip_interface></configuration></object></changed>")));
    // The slot itself stays, and FindByName still returns it. What changes is its name, which
    // IsConfiguredName no longer accepts, so a provider is gone when its slot is unconfigured and
    // not when the lookup gives null.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const TProvider* p = device(0)->Info().Books.Providers.FindByName(QStringLiteral("obj_provider_2"));
        return p && !aoip::IsConfiguredName(p->Conf.Name);
    }));
    messages.clear();
    // The report must not have closed the editor, or there would be nobody left to tell.
    ASSERT_FALSE(editor.isNull());
    click(ch<QPushButton>(editor, "BAdd"));
    settle();
    EXPECT_TRUE(saysGone(messages)) << messages.join('|').toStdString();
    expectNoUpdatesBut({});
}

} // namespace
