// The advanced channel settings and the ISDN and V.35 dialogs offscreen, on
// device objects of real model classes talking to the fake device: what each
// offers and shows, the messages that stop Apply, and the exact updates sent.
#include "config/DialogChecks.h"
#include "support/CorvaneTestAccess.h"

#include "calls/ufmCallOnChannelOpeners.h"
#include "calls/ui/ufmBooksManagementII.h"
#include "config/uAdvancedRules.h"
#include "config/ufmChannelAdvanced.h"
#include "config/ufmChannelIFISDN.h"
#include "config/ufmChannelIFV35.h"
#include "config/ufmCodingSelection.h"
#include "config/ufmCorvaneConfiguration02.h"
#include "device/uTCorvaneFactory.h"
#include "device/ui/uMessageService.h"
#include "protocol/uQwpRequests.h"
#include "storage/uContactBooksStore.h"
#include "storage/udmBooks.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace corvane::config;

namespace corvane::test {
namespace {

// ------------------------------------------------------------------ rules

std::vector<int> Offered(int A, int B)
{
    std::vector<int> out;
    // Codes are tried in ascending order from 0 to 15, so the result comes out sorted. The vector
    // comparison in the test below depends on that, because it compares order as well as content.
    for (int code = 0; code <= 15; ++code) {
        if (IsBackupTypeAllowed(code, A, B))
            out.push_back(code);
    }
    return out;
}

// Each pair is tried against the whole code range, so a row fails for a code wrongly offered as
// well as for one missing from the offer.
TEST(AdvancedRules, BackupEntriesOfferedForEachPairOfMainCallTypes)
{
    struct Case {
        int A, B;
        std::vector<int> offered;
    };
    const Case cases[] = {
        // RTP on both AoIP lines: the ISDN modules (not their line 2 at 64k), V.35, none.
        {0, 3, {6, 7, 9, 10, 12, 15}},
        // SIP line 1 and ISDN 1 at 128k: AoIP line 2, ISDN 2, V.35.
        {1, 6, {3, 4, 5, 9, 10, 12, 14, 15}},
        // One line of each ISDN module: both AoIP lines and V.35.
        {7, 10, {0, 1, 2, 3, 4, 5, 12, 13, 14, 15}},
        // V.35 and none: everything but V.35 and the 64k second lines.
        {12, 15, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 13, 14, 15}},
        // RTMP on line 1 and line 2 of ISDN 1 at 64k.
        {13, 8, {3, 4, 5, 9, 10, 12, 14, 15}},
        // Direct SIP line 2 on channel 2 and ISDN 2 line 2 on channel 1.
        {11, 5, {0, 1, 2, 6, 7, 12, 13, 15}},
    };
    for (const Case& c : cases) {
        std::vector<int> want = c.offered;
        // Offered returns ascending codes and vector equality depends on order, so sorting lets a
        // row of the table be written in whatever order reads best.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Offered(c.A, c.B), want) << "A " << c.A << " B " << c.B;
    }
}

TEST(AdvancedRules, BackupLinesDestinationsAndRecallChoices)
{
    struct Line {
        int code;
        const char* line;
        bool first, second;
    };
    // Several codes map to one line name: 6 and 7 both give dev_isdn_1_1 and differ in the second
    // destination alone, since 128k takes two numbers. Codes 12 and 15 take no destination. The
    // code -1 stands for no selection and must give the same NO_INTERFACE as 15.
    const Line lines[] = {
        {0, "dev_aoip_1_1", true, false},  {2, "dev_aoip_1_1", true, false},  {13, "dev_aoip_1_1", true, false},
        {3, "dev_aoip_1_2", true, false},  {14, "dev_aoip_1_2", true, false}, {6, "dev_isdn_1_1", true, true},
        {7, "dev_isdn_1_1", true, false},  {9, "dev_isdn_2_1", true, true},   {10, "dev_isdn_2_1", true, false},
        {12, "dev_v35_1_1", false, false}, {15, "NO_INTERFACE", false, false}, {-1, "NO_INTERFACE", true, false},
    };
    for (const Line& l : lines) {
        EXPECT_EQ(BackupInterfaceLine(l.code), QString::fromLatin1(l.line)) << l.code;
        // For -1 the line name is the one thing compared; the two flags in that row of the table
        // are not checked.
        if (l.code >= 0) {
            EXPECT_EQ(BackupDestinationsFor(l.code).First, l.first) << l.code;
            EXPECT_EQ(BackupDestinationsFor(l.code).Second, l.second) << l.code;
        }
    }

    // Recall state -> picture, list, item; and what Apply writes for an item.
    struct Recall {
        quint8 state;
        bool yes, list;
        int item;
        int written;
    };
    // States 1 to 3 map to list item state minus one and back: state 2 shows item 1, and item 1
    // writes 2. State 4 shows the picture as on but has no item and a disabled list, so applying
    // it untouched writes 0. Opening the dialog and pressing Apply therefore does not preserve
    // state 4.
    const Recall recalls[] = {{0, false, false, -1, 0}, {1, true, true, 0, 1}, {2, true, true, 1, 2},
                              {3, true, true, 2, 3},    {4, true, false, -1, 0}};
    for (const Recall& r : recalls) {
        const TRecallView v = RecallViewOf(r.state);
        EXPECT_EQ(v.Yes, r.yes) << int(r.state);
        EXPECT_EQ(v.ListEnabled, r.list) << int(r.state);
        EXPECT_EQ(v.Item, r.item) << int(r.state);
        EXPECT_EQ(RecallModeOfChoice(r.state, v.Item), r.written) << int(r.state);
    }
    // Switching on from 0 starts at mode 1, the first list item. State 4 counts as on, so a click
    // on it switches off and does not move on to a mode.
    EXPECT_EQ(RecallToggled(0), 1);
    EXPECT_EQ(RecallToggled(4), 0);
    // The one-channel dialog: the settings' mode (2 or 3, else 1) whenever it is on.
    EXPECT_EQ(PermanentCallRecallMode(4, 3), 3);
    // A settings value other than 2 or 3, here 7, falls back to 1. In the next check the recall is
    // off, and then the settings value 2 has no influence.
    EXPECT_EQ(PermanentCallRecallMode(1, 7), 1);
    EXPECT_EQ(PermanentCallRecallMode(0, 2), 0);
    // State 4 is drawn as on, yet it does not count as a permanent call. The one-channel dialog
    // test further down relies on this difference.
    EXPECT_FALSE(PermanentCallOn(4));

    qint32 v = 0;
    EXPECT_TRUE(ParseWholeNumber(QStringLiteral(" -12 "), v));
    EXPECT_EQ(v, -12);
    // Surrounding blanks and a sign are accepted above, but the rest must be decimal digits and
    // nothing else. The last entry is made of digits alone and fails on range, since a qint32 ends
    // at 2147483647.
    for (const char* bad : {"", "12a", "1.5", "0x10", "99999999999"})
        EXPECT_FALSE(ParseWholeNumber(QString::fromLatin1(bad), v)) << bad;
    EXPECT_EQ(NotAnIntegerMessage(QStringLiteral("12a")), "'12a' is not a valid integer value");
    // Hertz become kilohertz by a factor of 1000, and a negative clock reads as 0 and not as a
    // negative number. The V.35 dialog test checks the same two values on screen.
    EXPECT_EQ(ClockKiloHertz(2048000), 2048);
    EXPECT_EQ(ClockKiloHertz(-1), 0);
}

// ---------------------------------------------------------------- dialogs

int ChangeIdOf(const QString& body)
{
    static const QRegularExpression re(QStringLiteral("<change id=\"(\\d+)\""));
    // A body without a change element yields an empty capture, which converts to 0, so a wrong
    // kind of message shows up as id 0 in a failed comparison.
    return re.match(body).captured(1).toInt();
}

template <typename T> T* Child(QWidget* dialog, const char* name)
{
    // findChild searches the whole tree below the dialog, so controls inside nested panels are
    // found by object name alone. The name must belong to a widget of type T; otherwise the
    // failure is recorded and null is returned without ending the test.
    T* w = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Presses a button through mouse events and not by calling its slot, so its enabled state matters.
// A disabled button is reported as a failure, which lets a successful Click double as a check that
// the button was enabled. The ASSERT leaves this helper only; the calling test carries on.
void Click(QWidget* dialog, const char* name)
{
    QAbstractButton* b = Child<QAbstractButton>(dialog, name);
    ASSERT_TRUE(b && b->isEnabled()) << name;
    // A radio button takes clicks on its indicator and text only.
    const QPoint at = qobject_cast<QRadioButton*>(b) ? QPoint(8, b->height() / 2) : b->rect().center();
    QTest::mouseClick(b, Qt::LeftButton, {}, at);
}

// Replaces the text of an edit the way a user would: the selection is overwritten by the first
// key. An empty text sends no key and so leaves the old content in place. The events go straight
// to the widget, so it needs no keyboard focus.
void Type(QWidget* dialog, const char* name, const QString& text)
{
    QLineEdit* e = Child<QLineEdit>(dialog, name);
    e->selectAll();
    QTest::keyClicks(e, text);
}

// A picker of contact books that the test drives: its own window, owned by the opener.
class FakePicker : public QWidget, public TContactPickerPort {
public:
    explicit FakePicker(QWidget* Owner) : QWidget(Owner, Qt::Tool) {}
    QWidget* Window() override { return this; }
    void RefreshSelectedBook() override { ++refreshed; }
    void closePicker()
    {
        close();
        // The object stays alive until the event loop handles the deletion. Tests expect the
        // Contacts button to be enabled again directly after this call, so the dialog has to react
        // to the closing and cannot wait for the deletion.
        deleteLater();
    }
    int refreshed = 0;
};

// Runs the dialogs against a connected device object whose model the test edits in memory. The
// usual order is connected, then brisalState, then openFull, because a dialog reads its values
// from the model as it opens. Editing the model sends nothing, so the updates counted later come
// from the dialog.
class AdvancedDialogTest : public BrisalDeviceFixture {
protected:
    void SetUp() override
    {
        BrisalDeviceFixture::SetUp();
        // Messages are recorded in told and answered with true, so a test can compare the exact
        // texts in the order they came. A test that needs another reaction installs its own
        // responder over this one.
        MessageService::SetResponder([this](const QString& text, bool) {
            told << text;
            return true;
        });
    }
    void TearDown() override
    {
        // The responder captures this fixture, and tests install pickers and responders that
        // capture their local variables by reference. Both hooks are global, so they are emptied
        // here before a later test could call into objects that are gone.
        MessageService::SetResponder({});
        CallDialogContactPicker() = nullptr;
        // The device object was created from the module and the fake device's port, both of which
        // come from the base fixture, so it is destroyed before the base tears those down.
        device.reset();
        BrisalDeviceFixture::TearDown();
    }

    TCorvane* connected(TCorvaneModel model = modelBrisal)
    {
        device = CreateCorvaneOfModel(model, module.get(), id, fake.port(), QStringLiteral("127.0.0.1"));
        // The model type is set by hand before Connect, so the connection already runs with the
        // model the test asked for.
        TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(device)) = model;
        LinkOf(device.get())->Connect();
        EXPECT_TRUE(fake.waitForConnected());
        if (model == modelBrisal)
            EXPECT_TRUE(answerSystem(device.get()));
        else
            EXPECT_TRUE(fake.waitFor([&] { return device->IsConnected(); }));
        settle();
        // Whatever the connection itself sent is dropped once it has settled, so the update counts
        // in the tests start from zero.
        fake.clearReceived();
        return device.get();
    }

    // Channel 1 on RTP line 1, channel 2 on ISDN 2 at 128k; channel 1's
    // backup on ISDN 1 at 128k with a stored coding, time-outs not set.
    void brisalState()
    {
        TInterfacesItems& in = corvane::test::InfoOf(device).DeviceLists.Interfaces;
        in.Aoip.Line1.Config.SetMode(aoipModeRtp);
        in.Aoip.Line2.Config.SetMode(aoipModeDirectSip);
        in.Isdn1.Config.SetMode(isdnMode128);
        in.Isdn2.Config.SetMode(isdnMode128);
        TChannelConfig& c1 = channel(0).Config;
        c1.SetInterface(QStringLiteral("dev_aoip_1_1"));
        c1.SetBackupEnabled(true);
        c1.SetBackupInterface(QStringLiteral("dev_isdn_1_1"));
        // The value -1 means not set. The full dialog shows it as 0 and Apply then stores that 0,
        // while the one-channel dialog shows -1 as it is.
        c1.SetBackupCallTimeOut(-1);
        c1.SetBackupSyncTimeOut(10);
        c1.SetBackupMaxRetry(3);
        c1.SetBackupDestination(QStringLiteral("935447701"));
        c1.SetAutoRecallMode(recallModeInterrupted);
        // The coding is kept as separate fields, and the dialog puts them together for display:
        // 64000 and 16000 with these names become "G.722 64Kbps" and "16KHz MONO" on two lines.
        c1.backup_audio_format.format = QStringLiteral("format_g722");
        c1.backup_audio_format.display_name = QStringLiteral("G.722");
        c1.backup_audio_format.mode = QStringLiteral("MONO");
        c1.backup_audio_format.samplerate = 16000;
        c1.backup_audio_format.bitrate = 64000;
        channel(1).Config.SetInterface(QStringLiteral("dev_isdn_2_1"));
    }

    TfmChannelAdvanced* openFull(int ch = 0)
    {
        const int main = device->GetChannelInterfaceType(ch);
        // The first argument is the group of the call type: 0 for AoIP, 1 for ISDN, 2 for V.35 and
        // 3 for none. An ISDN main line with code 6 falls between 6 and 11 and gives 1. Codes 0 to
        // 5 match no condition and reach the final 0, the same group as the RTMP pair.
        TInterfaceTypeEquipment entry(main <= interfaceTypeRtmpLine2 && main >= interfaceTypeRtmpLine1 ? 0
                                      : main >= 6 && main <= 11                                   ? 1
                                      : main == 12                                                ? 2
                                      : main == 15                                                ? 3
                                                                                                  : 0,
                                      main);
        // The dialog has no parent and is expected to delete itself after it closes. The QPointer
        // then turns null, which is how the tests see that it is gone. Opening another one
        // overwrites the pointer without closing the first.
        dialog = new TfmChannelAdvanced(nullptr, entry, ch, device.get());
        dialog->show();
        return static_cast<TfmChannelAdvanced*>(dialog.data());
    }

    std::vector<int> offeredCodes(TfmChannelAdvanced* d) const
    {
        std::vector<int> out;
        for (const TInterfaceTypeEquipment& e : d->BackupEntries())
            out.push_back(e.TypeCode);
        return out;
    }

    // Picks a backup entry by its call type code, relying on the list box holding its entries in
    // the order of BackupEntries. setCurrentIndex does not emit activated, the signal that marks a
    // choice by the user, so it is emitted by hand. A code that is not offered fails the test,
    // which makes this a check of the offer too.
    void chooseBackup(TfmChannelAdvanced* d, int code)
    {
        auto* combo = Child<QComboBox>(d, "CComboInterfaceDevice");
        for (size_t i = 0; i < d->BackupEntries().size(); ++i) {
            if (d->BackupEntries()[i].TypeCode == code) {
                combo->setCurrentIndex(int(i));
                emit combo->activated(int(i));
                return;
            }
        }
        FAIL() << "code " << code << " not offered";
    }

    // Opens the coding picker and double-clicks its first coding or profile.
    void pickFirstCoding(TfmChannelAdvanced* d)
    {
        Click(d, "BSelectCodec");
        auto* picker = qobject_cast<TfmCodingSelection*>(d->CodingSelection());
        ASSERT_NE(picker, nullptr);
        // The picker shows either profiles or single codings, and the two modes use different
        // trees. Looking up the wrong one would click on a list that is not in use.
        QTreeWidget* tree = Child<QTreeWidget>(picker, picker->ProfileMode() ? "TreeProfiles" : "ListCoding");
        ASSERT_GT(tree->topLevelItemCount(), 0);
        QTreeWidgetItem* item = tree->topLevelItem(0);
        tree->setCurrentItem(item);
        // visualItemRect answers in viewport coordinates, so the mouse events go to the viewport
        // and not to the tree. A plain click comes first because the view matches a double click
        // with the item that was last pressed.
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }

    // Waits for at least n updates since the last clear and not for exactly n. Tests that must
    // rule out an extra message compare the size afterwards.
    bool waitUpdates(int n) { return fake.waitFor([&] { return UpdateBodies(fake).size() >= n; }); }
    // Returns a reference into the live model, so tests use it both to prepare values before a
    // dialog opens and to read what Apply wrote.
    TChannelItem& channel(int index) { return corvane::test::InfoOf(device).DeviceLists.Channels.GetItem(index); }

    CorvanePtr device;
    QPointer<QDialog> dialog;
    QStringList told;
};

// Follows one dialog from opening to closing and keeps two kinds of sending apart: a new backup
// entry sends its interface at once, while the channel goes out at Apply and not before.
TEST_F(AdvancedDialogTest, ShowsTheStoredBackupAndSendsANewEntryAtOnce)
{
    connected();
    brisalState();
    TfmChannelAdvanced* d = openFull(0);
    EXPECT_EQ(Child<QLabel>(d, "LInfoChannel")->text(), "CH1 Advanced configuration");
    EXPECT_EQ(Child<QLabel>(d, "LCorvane")->text(), "Studio A");
    // Channel 1 offers its own AoIP line only, which it holds; ISDN 1 line 2 at 64k never.
    EXPECT_EQ(offeredCodes(d), (std::vector<int>{interfaceTypeNone, interfaceTypeV35, interfaceTypeIsdn1Both,
                                                  interfaceTypeIsdn1Line1}));
    EXPECT_EQ(Child<QComboBox>(d, "CComboInterfaceDevice")->currentText(),
              TInterfaceTypeEquipment::InterfaceTypeText(interfaceTypeIsdn1Both, false));
    EXPECT_EQ(Child<QLineEdit>(d, "Edit4")->text(), "0") << "a time-out not set shows 0";
    EXPECT_EQ(Child<QLineEdit>(d, "Edit6")->text(), "10");
    EXPECT_EQ(Child<QPlainTextEdit>(d, "memoCHCodec")->toPlainText(), "G.722 64Kbps\n16KHz MONO");
    EXPECT_TRUE(Child<QLineEdit>(d, "Edit8")->isVisible()) << "ISDN at 128k has two destinations";
    EXPECT_EQ(Child<QComboBox>(d, "COnStartUp")->currentIndex(), 1);
    EXPECT_TRUE(Child<QPushButton>(d, "BIFSetup")->isEnabled());
    EXPECT_TRUE(UpdateBodies(fake).isEmpty()) << "opening sends nothing";

    // V.35 chosen: its interface goes out now, the coding is forgotten.
    chooseBackup(d, interfaceTypeV35);
    ASSERT_TRUE(waitUpdates(1));
    QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(ChangeIdOf(sent[0]), changeIdInterface);
    EXPECT_TRUE(sent[0].contains("dev_v35_1"));
    EXPECT_TRUE(Child<QPlainTextEdit>(d, "memoCHCodec")->toPlainText().isEmpty());
    EXPECT_FALSE(Child<QLineEdit>(d, "ECallto1")->isVisible());

    // Apply without a coding is refused, and changes nothing.
    Click(d, "BOk");
    EXPECT_EQ(told, QStringList{"Select a codec backup,"});
    // The V.35 interface has already been sent, but the channel in the model still names the ISDN
    // line: choosing an entry does not touch the channel's configuration.
    EXPECT_EQ(channel(0).Config.backup_interface, "dev_isdn_1_1");
    EXPECT_EQ(UpdateBodies(fake).size(), 1);

    pickFirstCoding(d);
    ASSERT_TRUE(d->ChosenFormat().has_value());
    // The name is copied now because the dialog deletes itself after a successful Apply, and
    // waiting for the update runs the event loop in which that happens. From then on d must not be
    // used.
    const QString chosen = d->ChosenFormat()->format;
    // DisplayText separates its lines with CR LF, while QPlainTextEdit hands back plain line
    // feeds, so the expected text is converted before the comparison.
    EXPECT_EQ(Child<QPlainTextEdit>(d, "memoCHCodec")->toPlainText(),
              d->ChosenFormat()->DisplayText().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    Click(d, "BOk");
    ASSERT_TRUE(waitUpdates(2));
    sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 2);
    // The expected message is built from the model after Apply, which proves that the model and
    // the message agree. It cannot prove that the values are right, hence the separate checks of
    // single fields that follow.
    EXPECT_EQ(sent[1], ItemUpdateMessage(changeIdChannel, channel(0).GetXml()));
    EXPECT_TRUE(sent[1].contains("<backup_interface>dev_v35_1_1</backup_interface>"));
    EXPECT_EQ(channel(0).Config.backup_audio_format.format, chosen);
    EXPECT_EQ(channel(0).Config.backup_call_time_out, 0);
    // Gives the event loop a moment to carry out the pending deletion; before that the pointer
    // could still be set.
    QTest::qWait(20);
    EXPECT_TRUE(dialog.isNull());
}

// Apply with each power-up choice and each kind of backup entry: the 109 the
// device gets holds the recall mode and the backup line.
TEST_F(AdvancedDialogTest, ApplyWritesEachRecallChoiceAndBackupInterface)
{
    struct Case {
        int recallItem;  // -1: the picture clicked off
        int backup;
        const char* mode;
        const char* line;
        bool enabled;
    };
    // The second row keeps the entry and coding that brisalState stored and sends them back
    // unchanged. The last row switches the backup off but still chooses a line, showing that the
    // line is written even when the backup is not enabled.
    const Case cases[] = {
        {-1, interfaceTypeNone, "DISABLED", "NO_INTERFACE", true},
        {0, interfaceTypeIsdn1Both, "ALWAYS", "dev_isdn_1_1", true},
        {1, interfaceTypeV35, "INTERRUPTED", "dev_v35_1_1", true},
        {2, interfaceTypeIsdn1Line1, "INTERRUPTED_OUTGOING", "dev_isdn_1_1", false},
    };
    connected();
    for (const Case& c : cases) {
        // The previous round's Apply has changed the model, so each round starts again from the
        // same stored values and an empty list of received messages.
        brisalState();
        fake.clearReceived();
        TfmChannelAdvanced* d = openFull(0);
        if (c.recallItem < 0) {
            Click(d, "ImgAutoRedial");
            EXPECT_FALSE(Child<QComboBox>(d, "COnStartUp")->isEnabled());
        } else {
            Child<QComboBox>(d, "COnStartUp")->setCurrentIndex(c.recallItem);
        }
        // ISDN 1 at 128k is already selected and has its stored coding, so nothing is chosen for
        // it. V.35 and the single ISDN line get a coding picked, since changing the entry to V.35
        // forgets the old one and Apply refuses to go on without it. None needs no coding.
        if (c.backup != interfaceTypeIsdn1Both) {
            chooseBackup(d, c.backup);
            if (c.backup != interfaceTypeNone)
                pickFirstCoding(d);
        }
        if (!c.enabled)
            Click(d, "ImgAutomaticBackup");
        // Choosing an entry can already have sent an interface update, so the update from Apply is
        // counted on top of what has arrived so far and then read as the last one.
        const int before = int(UpdateBodies(fake).size());
        Click(d, "BOk");
        ASSERT_TRUE(waitUpdates(before + 1)) << c.line;
        const QString sent = UpdateBodies(fake).last();
        EXPECT_EQ(sent, ItemUpdateMessage(changeIdChannel, channel(0).GetXml())) << c.line;
        EXPECT_TRUE(sent.contains(QStringLiteral("<auto_recall_mode>%1</auto_recall_mode>").arg(c.mode))) << c.mode;
        EXPECT_TRUE(sent.contains(QStringLiteral("<backup_interface>%1</backup_interface>").arg(c.line))) << c.line;
        EXPECT_TRUE(sent.contains(c.enabled ? "<backup_enabled>yes</backup_enabled>" : "<backup_enabled>no</backup_enabled>"));
        QTest::qWait(20);
        EXPECT_TRUE(dialog.isNull()) << c.line;
    }
}

TEST_F(AdvancedDialogTest, ANumberThatIsNoIntegerStopsApplyBeforeAnythingIsWritten)
{
    connected();
    brisalState();
    TfmChannelAdvanced* d = openFull(0);
    Click(d, "ImgAutoHangUp");
    Type(d, "EAuotHangUpTime", QStringLiteral("20"));
    Type(d, "ECallto1", QStringLiteral("555"));
    // The second character is the capital letter O and not a zero, so the text looks like 10 but
    // does not parse.
    Type(d, "Edit6", QStringLiteral("1O"));
    Click(d, "BOk");
    EXPECT_EQ(told, QStringList{"'1O' is not a valid integer value"});
    // The hang-up switch and the destination were both changed to valid values before Apply. That
    // neither reached the model shows that the numbers are parsed before the first field is
    // written.
    EXPECT_FALSE(channel(0).Config.auto_hangup);
    EXPECT_EQ(channel(0).Config.backup_destination, "935447701");
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());
    ASSERT_FALSE(dialog.isNull());

    // Cancel leaves the model as it was.
    Click(d, "BCancel");
    settle(30);
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());
    EXPECT_EQ(channel(0).Config.backup_sync_time_out, 10);
}

TEST_F(AdvancedDialogTest, AStoredBackupNotOfferedAsksForAnInterfaceAndBlocksApply)
{
    connected();
    brisalState();
    // Channel 2's own main line is never offered as channel 1's backup.
    channel(0).Config.SetBackupInterface(QStringLiteral("dev_isdn_2_1"));
    TfmChannelAdvanced* d = openFull(0);
    EXPECT_EQ(told, QStringList{"Please, select an interface for backup."});
    // Index -1 means that no entry is selected. The message above came from opening the dialog,
    // before any click, and Apply stays locked while the backup is on without an interface.
    EXPECT_EQ(Child<QComboBox>(d, "CComboInterfaceDevice")->currentIndex(), -1);
    EXPECT_FALSE(Child<QPushButton>(d, "BOk")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(d, "BSelectCodec")->isEnabled());

    // Auto-Redial off frees Apply; nothing selected writes NO_INTERFACE.
    Click(d, "ImgAutomaticBackup");
    EXPECT_TRUE(Child<QPushButton>(d, "BOk")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(d, "CComboInterfaceDevice")->isEnabled());
    Click(d, "BOk");
    ASSERT_TRUE(waitUpdates(1));
    // With no entry selected the code is -1, which BackupInterfaceLine turns into NO_INTERFACE.
    // The stored dev_isdn_2_1 is thus replaced and not carried along unseen.
    EXPECT_TRUE(UpdateBodies(fake)[0].contains("<backup_interface>NO_INTERFACE</backup_interface>"));
    EXPECT_TRUE(UpdateBodies(fake)[0].contains("<backup_enabled>no</backup_enabled>"));
}

TEST_F(AdvancedDialogTest, SmartRtpReplacesAutoAnswerAndGoesOutAfterTheChannel)
{
    connected();
    brisalState();
    // This switch belongs to the AoIP line and not to the channel, so changing it needs a second
    // update for the interface. The reference stays bound to the model and shows the new value
    // after Apply.
    TDeviceAOIPLineConfig& line = corvane::test::InfoOf(device).DeviceLists.Interfaces.Aoip.Line1.Config;
    line.SetAutoRtpConnect(false);
    TfmChannelAdvanced* d = openFull(0);
    EXPECT_FALSE(Child<QWidget>(d, "PanelAutoanswer")->isVisible());
    EXPECT_FALSE(Child<QWidget>(d, "PanelAudioProfile")->isVisible());
    EXPECT_TRUE(Child<QWidget>(d, "imgAutoRTP")->isVisible());
    EXPECT_TRUE(Child<QWidget>(d, "EAuotHangUpTime")->isEnabled()) << "an AoIP main line hangs up on sync loss";
    Click(d, "imgAutoRTP");
    EXPECT_EQ(Child<QToolButton>(d, "imgAutoRTP")->text(), "YES");
    Click(d, "BOk");
    ASSERT_TRUE(waitUpdates(2));
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(ChangeIdOf(sent[0]), changeIdChannel);
    EXPECT_EQ(sent[1], ItemUpdateMessage(changeIdInterface, device->Info().DeviceLists.Interfaces.Aoip.GetXml()));
    EXPECT_TRUE(line.auto_rtp_connect);

    // Unchanged, the AoIP interface stays home; an ISDN main line shows auto answer with two callers.
    fake.clearReceived();
    channel(0).Config.SetInterface(QStringLiteral("dev_isdn_1_1"));
    channel(0).Config.SetBackupInterface(QStringLiteral("dev_aoip_1_1"));
    channel(0).Config.SetAutoAnswer(true);
    channel(0).Config.SetAutoAnswerCaller2(QStringLiteral("600"));
    d = openFull(0);
    EXPECT_TRUE(Child<QWidget>(d, "PanelAutoanswer")->isVisible());
    EXPECT_FALSE(Child<QWidget>(d, "PanelAutoRTP")->isVisible());
    EXPECT_EQ(Child<QLineEdit>(d, "EAutoAnserTfl2")->text(), "600");
    EXPECT_FALSE(Child<QWidget>(d, "EAuotHangUpTime")->isEnabled());
    Click(d, "ImgAutoanswer");
    // Switching auto answer off empties the edit on screen, but the stored number stays, as the
    // last check of this test confirms.
    EXPECT_TRUE(Child<QLineEdit>(d, "EAutoAnserTfl2")->text().isEmpty());
    EXPECT_FALSE(Child<QLineEdit>(d, "EAutoAnserTfl1")->isEnabled());
    chooseBackup(d, interfaceTypeNone);  // no line to set up: nothing goes out
    Click(d, "BOk");
    ASSERT_TRUE(waitUpdates(1));
    // One update has arrived by now. The extra wait gives an unwanted interface update time to
    // come in, so that the exact count afterwards means something.
    settle(50);
    ASSERT_EQ(UpdateBodies(fake).size(), 1);
    EXPECT_EQ(ChangeIdOf(UpdateBodies(fake)[0]), changeIdChannel);
    EXPECT_EQ(channel(0).Config.auto_answer_caller2, "600") << "callers are left alone when auto answer is off";
}

TEST_F(AdvancedDialogTest, AContactChangesTheBackupCodingOnlyAtApplyAndWritersKeepToTheirBook)
{
    connected();
    brisalState();
    // The books are written to the same database that the device object uses. The coding hangs on
    // a profile, and the contact refers to that profile, so the dialog has to follow both steps to
    // find it.
    TdmBooks books(db());
    const int contact = books.AddContact(id, 1, QStringLiteral("Radio Nord"), QString(), QString(),
                                         QStringLiteral("600100"), QStringLiteral("obj_c1"));
    const int profile = books.AddEmptyProfile();
    books.AddProfileFormat(profile, 48000, 128000, 16, QStringLiteral("format_mp2"), QStringLiteral("MPEG L2"),
                           QStringLiteral("STEREO"), QString());
    books.SetContactProfile(contact, profile, 0);

    FakePicker* picker = nullptr;
    TContactPickerRequest asked;
    // Stands in for the picker: it keeps the request for inspection and hands back a window owned
    // by the dialog. It captures local variables by reference and so is valid only during this
    // test; TearDown removes it.
    CallDialogContactPicker() = [&](const TContactPickerRequest& r) {
        asked = r;
        picker = new FakePicker(r.Owner);
        return picker;
    };
    TfmChannelAdvanced* d = openFull(0);
    Click(d, "BContact");
    ASSERT_NE(picker, nullptr);
    // The filter is the call type of the backup line, ISDN 1 at 128k, and not that of channel 1's
    // RTP main line.
    EXPECT_EQ(asked.InterfaceFilter, interfaceTypeIsdn1Both);
    EXPECT_EQ(asked.IdCorvaneDDBB, id);
    EXPECT_FALSE(Child<QPushButton>(d, "BContact")->isEnabled());

    // The contact handed over carries an id, an interface and a number but no coding. The MPEG L2
    // text that appears in the dialog must therefore have been looked up in the books through the
    // id.
    TContact c;
    c.Id = contact;
    c.InterfaceId = 1;
    c.Uri = QStringLiteral("600100");
    picker->OnContactSelected(c);
    EXPECT_EQ(Child<QLineEdit>(d, "ECallto1")->text(), "600100");
    EXPECT_TRUE(Child<QPlainTextEdit>(d, "memoCHCodec")->toPlainText().contains("MPEG L2"));
    EXPECT_EQ(channel(0).Config.backup_audio_format.format, "format_g722") << "kept until Apply";

    // A book change goes to the device whose book it is, and only there.
    TContactList list;
    list.AddContact(QString(), QStringLiteral("Newcomer"), 1, QString(), QString(), QStringLiteral("7"), 0);
    const auto added = [&] { return ReceivedBodies(fake).filter(QStringLiteral("<name>Newcomer</name>")).size(); };
    // The id is one that is not this dialog's device, so the contacts must be ignored. The short
    // wait gives a wrongly sent message time to arrive before the count is compared with 0.
    picker->OnAddContacts(id + 1, list);
    settle(30);
    EXPECT_EQ(added(), 0);
    picker->OnAddContacts(id, list);
    ASSERT_TRUE(fake.waitFor([&] { return added() == 1; }));

    emit device->contactsChanged(id, nullptr);
    // The picker is refreshed before the signal's emit returns. A count of exactly 1 also shows
    // that sending the new contact had not refreshed the book by itself.
    EXPECT_EQ(picker->refreshed, 1);
    picker->closePicker();
    EXPECT_TRUE(Child<QPushButton>(d, "BContact")->isEnabled());

    Click(d, "BOk");
    ASSERT_TRUE(waitUpdates(2));  // the added contact, then the channel
    EXPECT_EQ(channel(0).Config.backup_audio_format.format, "format_mp2");
    EXPECT_EQ(channel(0).Config.backup_audio_format.bitrate, 128000);
    EXPECT_EQ(channel(0).Config.backup_destination, "600100");
    EXPECT_EQ(UpdateBodies(fake).last(), ItemUpdateMessage(changeIdChannel, channel(0).GetXml()));
    EXPECT_TRUE(UpdateBodies(fake).last().contains("format_mp2"));
}

// "Contacts" against the program's own picker: the General book filtered by
// the backup line's call type; a double click fills the destination and the
// coding, closes the book and frees the button again; Apply sends both.
TEST_F(AdvancedDialogTest, TheRealBookPickerOffersTheBackupLinesContactsAndFillsTheDialog)
{
    connected();
    brisalState();
    TContactBooksStore store(*module);
    TContactCoding mp2;
    mp2.Format = QStringLiteral("format_mp2");
    mp2.DisplayName = QStringLiteral("MPEG L2");
    mp2.Mode = QStringLiteral("STEREO");
    mp2.SampleRate = 48000;
    mp2.BitRate = 128000;
    const auto addGeneral = [&](const char* name, int interfaceId, const char* number) {
        TContact c;
        c.Name = QString::fromLatin1(name);
        c.Phone1 = QString::fromLatin1(number);
        c.Uri = QString::fromLatin1(number);
        TGeneralContactData data;
        data.InterfaceId = interfaceId;
        if (interfaceId == 2 || interfaceId == 3)
            data.Coding = mp2;
        store.AddGeneralContact(c, data);
    };
    // The two contacts differ in interface id, and both carry a coding. The filter for the ISDN
    // backup line must keep the first and drop the second, which makes the count of 1 below
    // meaningful.
    addGeneral("Isdn desk", 2, "600200");
    addGeneral("Rtp desk", 3, "10.0.0.7:5004");
    CallDialogContactPicker() = [this](const TContactPickerRequest& r) { return books::MakeContactPicker(*module, r); };

    TfmChannelAdvanced* d = openFull(0);
    ASSERT_TRUE(Child<QPushButton>(d, "BContact")->isEnabled());
    Click(d, "BContact");
    auto* picker = d->findChild<TfmBooksManagementII*>();
    ASSERT_NE(picker, nullptr);
    // The click positions further down come from the grid's visible cells, so the window has to be
    // on screen and laid out before they are computed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    EXPECT_FALSE(Child<QPushButton>(d, "BContact")->isEnabled());
    EXPECT_EQ(picker->ShownBook(), 0);
    EXPECT_TRUE(picker->SelectedCaption().endsWith(QStringLiteral(" Filtered by ISDN 128 Interface")))
        << picker->SelectedCaption().toStdString();
    ASSERT_EQ(picker->ShownContacts().size(), 1u);
    EXPECT_EQ(picker->ShownContacts()[0].Name, QStringLiteral("Isdn desk"));

    auto* grid = Child<QTableView>(picker, "cxGrid2");
    const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Child<QLineEdit>(d, "ECallto1")->text(), QStringLiteral("600200"));
    EXPECT_TRUE(Child<QPlainTextEdit>(d, "memoCHCodec")->toPlainText().contains(QStringLiteral("MPEG L2")));
    // Closing the book leaves a pending deletion. Delivering the deferred deletes by hand carries
    // it out now, without waiting for the event loop, so the lookup on the next line can expect
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(d->findChild<TfmBooksManagementII*>(), nullptr);
    EXPECT_TRUE(Child<QPushButton>(d, "BContact")->isEnabled());
    EXPECT_TRUE(UpdateBodies(fake).isEmpty()) << "nothing before Apply";

    Click(d, "BOk");
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(channel(0).Config.backup_destination, "600200");
    EXPECT_EQ(channel(0).Config.backup_audio_format.format, "format_mp2");
    EXPECT_EQ(UpdateBodies(fake).last(), ItemUpdateMessage(changeIdChannel, channel(0).GetXml()));
}

// The book picked from: the device reads its book again while "Delete
// contact" asks; OK deletes the contact chosen, on this dialog's device only.
TEST_F(AdvancedDialogTest, ThePickersDeleteTakesTheChosenContactWhenTheBookIsReadWhileAsking)
{
    connected();
    brisalState();
    // A second device with its own book holds a contact with the same object name, obj_contact_1.
    // If the delete were sent by object name without regard to the book, it would show up on this
    // device.
    FakeDevice other;
    ASSERT_TRUE(other.listen());
    const int otherId = module->AddEquipment(QString(), QStringLiteral("127.0.0.1"), modelTalum,
                                             QStringLiteral("Studio B"), true, other.port());
    CorvanePtr talum = CreateCorvaneOfModel(modelTalum, module.get(), otherId, other.port(), QStringLiteral("127.0.0.1"));
    LinkOf(talum.get())->Connect();
    ASSERT_TRUE(other.waitFor([&] { return talum->IsConnected(); }));
    TdmBooks books(db());
    // Bravo is added before Alpha, but the picker lists by name, so Bravo is found in row 1 and
    // Alpha in row 0.
    books.AddContact(id, 0, QStringLiteral("Bravo"), {}, {}, QStringLiteral("sip:b@x"), QStringLiteral("obj_contact_1"));
    books.AddContact(id, 0, QStringLiteral("Alpha"), {}, {}, QStringLiteral("sip:a@x"), QStringLiteral("obj_contact_2"));
    books.AddContact(otherId, 0, QStringLiteral("Bravo"), {}, {}, {}, QStringLiteral("obj_contact_1"));
    CallDialogContactPicker() = [this](const TContactPickerRequest& r) { return books::MakeContactPicker(*module, r); };
    TfmChannelAdvanced* d = openFull(0);
    Click(d, "BContact");
    auto* picker = d->findChild<TfmBooksManagementII*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    auto* tree = Child<QTreeWidget>(picker, "Tv1");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    ASSERT_EQ(picker->ShownBook(), id);
    auto* grid = Child<QTableView>(picker, "cxGrid2");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    ASSERT_EQ(picker->ShownContacts()[1].Name, QStringLiteral("Bravo"));
    settle();
    fake.clearReceived();
    other.clearReceived();

    // The device lists each contact whole: a contact is known by its object name and texts.
    const auto object = [](const char* name, const char* text, const char* uri = "") {
        return QStringLiteral("<object type=\"obj_contact\" name=\"%1\"><configuration><name>%2</name>"
                              "<uri>%3</uri></configuration></object>")
            .arg(QLatin1String(name), QLatin1String(text), QLatin1String(uri));
    };
    // Changes the book while the question is still open. The fake device sends a list of three
    // contacts, and the answer is given only after the picker shows them. Rows Alpha, Bravo have
    // then become Aaron, Alpha, Bravo, so row 1 no longer holds the contact that was chosen. A
    // delete that remembered the row would take Alpha.
    MessageService::SetResponder([&](const QString& text, bool) {
        told << text;
        fake.send(fake.reply(QStringLiteral("<message type=\"query-results\"><results id=\"25\"><list "
                                            "name=\"list_contact\"><items>%1%2%3</items></list></results></message>")
                                 .arg(object("obj_contact_3", "Aaron"), object("obj_contact_2", "Alpha", "sip:a@x"),
                                      object("obj_contact_1", "Bravo", "sip:b@x"))
                                 .toUtf8()));
        EXPECT_TRUE(fake.waitFor([&] { return picker->ShownContacts().size() == 3; }));
        return true;
    });
    // trigger runs the action directly, so the question is asked and the new list is read inside
    // this call.
    Child<QAction>(picker, "BDeleteContactANt")->trigger();
    // The expected message is built from the object name and the text, without the address the
    // stored contact has, and must still equal the one sent.
    TContactList bravo;
    bravo.AddContact(QStringLiteral("obj_contact_1"), QStringLiteral("Bravo"), 0, {}, {}, {}, 0);
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(UpdateBodies(fake), QStringList{DeleteContactsMessage(bravo)});
    settle();
    EXPECT_TRUE(ReceivedBodies(other).isEmpty());
    ASSERT_EQ(picker->ShownContacts().size(), 2u);
    EXPECT_EQ(picker->ShownContacts()[1].Name, QStringLiteral("Alpha"));
    // The dialog takes the picker with it, and both go while the second device and the variables
    // captured by the hooks still exist.
    delete dialog.data();
    talum.reset();
}

TEST_F(AdvancedDialogTest, CancelAfterAContactLeavesTheModelAndThePickButtonNeedsAPicker)
{
    connected();
    brisalState();
    TfmChannelAdvanced* d = openFull(0);
    EXPECT_FALSE(Child<QPushButton>(d, "BContact")->isEnabled()) << "no contact picker in this program yet";
    FakePicker* picker = nullptr;
    CallDialogContactPicker() = [&](const TContactPickerRequest& r) { return picker = new FakePicker(r.Owner); };
    // Whether a picker is available is looked up when values are loaded, so the button that was
    // disabled above becomes enabled only after loading again.
    d->LoadValues();
    Click(d, "BContact");
    // The coding picker stays locked while the book closes.
    Click(d, "BSelectCodec");
    picker->closePicker();
    // Both pickers were open. Closing the contact book must give back the Contacts button without
    // also releasing the coding button, whose own picker is still on screen.
    EXPECT_FALSE(Child<QPushButton>(d, "BSelectCodec")->isEnabled());
    EXPECT_NE(d->CodingSelection(), nullptr);
    Click(d, "BCancel");
    QTest::qWait(20);
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());
    EXPECT_EQ(channel(0).Config.backup_audio_format.format, "format_g722");
    EXPECT_TRUE(dialog.isNull());
}

// Applies twice on the same channel. The first round leaves the recall state untouched and the
// second clicks it off and on again, which ends with the same picture but a different stored
// result.
TEST_F(AdvancedDialogTest, TheOneChannelDialogShowsTheTimeOutAsStoredAndTakesTheRecallModeFromTheSettings)
{
    connected(modelTalum);
    channel(0).Config.SetBackupCallTimeOut(-1);
    channel(0).Config.SetAutoRecallMode(recallModeUnknown);
    channel(0).Config.SetBackupEnabled(true);
    QPointer<TfmChannelAdvancedOstrand> d = new TfmChannelAdvancedOstrand(nullptr, 0, device.get());
    d->show();
    EXPECT_EQ(Child<QLabel>(d, "LInfoChannel")->text(), "CH1 Advanced configuration");
    EXPECT_EQ(Child<QLineEdit>(d, "EdConnectionTimeOut")->text(), "-1");
    EXPECT_EQ(Child<QToolButton>(d, "ImgAutoRedial")->text(), "YES");
    EXPECT_FALSE(Child<QLabel>(d, "LAutoRecallMode")->isVisible()) << "log mode only";
    Click(d, "BOk");
    ASSERT_TRUE(waitUpdates(1));
    // The unknown state counts as on, so a real mode is written. As the settings hold neither 2
    // nor 3 here, that mode is 1, ALWAYS.
    EXPECT_EQ(channel(0).Config.auto_recall_mode, recallModeAlways);
    EXPECT_FALSE(channel(0).Config.backup_enabled) << "a recall state never touched is no permanent call";
    EXPECT_EQ(UpdateBodies(fake)[0], ItemUpdateMessage(changeIdChannel, channel(0).GetXml()));

    d = new TfmChannelAdvancedOstrand(nullptr, 0, device.get());
    d->show();
    Click(d, "ImgAutoRedial");  // ALWAYS -> off
    Click(d, "ImgAutoRedial");  // off -> on
    Type(d, "EdConnectionTimeOut", QStringLiteral("45"));
    Click(d, "BOk");
    // The received messages were not cleared between the two rounds, so the second Apply makes the
    // count 2.
    ASSERT_TRUE(waitUpdates(2));
    // The two clicks turned the recall state into a known mode, and with that the permanent call
    // counts as on, although the picture reads YES just as it did in the first round.
    EXPECT_TRUE(channel(0).Config.backup_enabled);
    EXPECT_EQ(channel(0).Config.backup_call_time_out, 45);
}

// ------------------------------------------------------------ ISDN, V.35

TEST_F(AdvancedDialogTest, IsdnUnknownValuesProtocolAndSpidRulesForBothModules)
{
    connected();
    brisalState();
    // Both modules pass through the same steps, reached by different constructors. The character
    // at index 9 is the module's digit and picks the constructor: the backup entry with type 7
    // leads to dev_isdn_1, and channel 2's main line leads to dev_isdn_2.
    for (const char* moduleName : {"dev_isdn_1", "dev_isdn_2"}) {
        fake.clearReceived();
        TDeviceISDN& m = corvane::test::InfoOf(device).DeviceLists.Interfaces.IsdnByName(QString::fromLatin1(moduleName));
        m.Config.SetInterface(isdnInterfaceUnknown);
        m.Config.SetProtocol(isdnProtocolUnknown);
        m.Config.SetTeiMode(teiModeUnknown);
        m.Line1.Config.SetSpid(QStringLiteral("0101"));
        m.Line2.Config.SetRecall(true);
        m.Line2.Config.SetRecallTime(1500);
        m.Line1.Config.SetRecall(false);
        m.Line1.Config.SetRecallTime(700);
        // Module 1 through the backup constructor, module 2 as channel 2's main line.
        TfmChannelIFISDN* d = moduleName[9] == '1'
                                  ? TfmChannelIFISDN::CreateForBackup(nullptr, TInterfaceTypeEquipment(1, 7), 0, device.get())
                                  : new TfmChannelIFISDN(nullptr, 1, device.get());
        QPointer<QDialog> guard(d);
        d->show();
        EXPECT_EQ(d->ModuleName(), moduleName);
        EXPECT_EQ(Child<QLabel>(d, "LInfoChannel")->text(), QStringLiteral("Configuration: ") + m.DisplayName());
        for (const char* r : {"RLRJ45", "RLRJ11", "REUROISDN", "RNATIONAL", "RDYNAMIC", "RFIXED"})
            EXPECT_FALSE(Child<QRadioButton>(d, r)->isChecked()) << r;
        // The SPID edits follow the protocol and are enabled for NATIONAL1 alone, so an unknown
        // protocol leaves them disabled just as EUROISDN does.
        EXPECT_FALSE(Child<QLineEdit>(d, "ELSpidL1")->isEnabled());
        EXPECT_FALSE(Child<QLineEdit>(d, "ERecallTime1")->isEnabled()) << "recall off";
        EXPECT_TRUE(Child<QLineEdit>(d, "ERecallTime2")->isEnabled());

        // NATIONAL1 enables the SPIDs and brings back the stored ones.
        Type(d, "ELSpidL1", QStringLiteral("typed"));
        Click(d, "RNATIONAL");
        EXPECT_TRUE(Child<QLineEdit>(d, "ELSpidL1")->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(d, "ELSpidL1")->text(), "0101");
        Click(d, "REUROISDN");
        EXPECT_FALSE(Child<QLineEdit>(d, "ELSpidL1")->isEnabled());
        // Unknown again: neither protocol checked.
        d->LoadInterface();

        Type(d, "ERecallTime2", QStringLiteral("fast"));
        Click(d, "BOk");
        EXPECT_EQ(told.last(), "'fast' is not a valid integer value");
        // The rejected text leaves the stored 1500 in place. The dialog stays open, so the edit
        // can be corrected and applied again.
        EXPECT_EQ(m.Line2.Config.recall_time, 1500);
        Type(d, "ERecallTime2", QStringLiteral("2500"));
        Click(d, "IRecall2");  // off: the time is disabled yet written
        EXPECT_FALSE(Child<QLineEdit>(d, "ERecallTime2")->isEnabled());
        Type(d, "EmsnL2", QStringLiteral("22"));
        Click(d, "BOk");
        ASSERT_TRUE(waitUpdates(1)) << moduleName;
        // No button of the three pairs is checked at Apply, and each setting then falls to a fixed
        // value: U, NATIONAL1 and fixed TEI. The unknown values are not kept, so applying without
        // a choice does change the module.
        EXPECT_EQ(m.Config.interface, isdnInterfaceU);
        EXPECT_EQ(m.Config.protocol, isdnProtocolNational1);
        EXPECT_EQ(m.Config.tei_mode, teiModeFixed);
        EXPECT_FALSE(m.Line2.Config.recall);
        EXPECT_EQ(m.Line2.Config.recall_time, 2500) << "written though its edit is disabled";
        EXPECT_EQ(m.Line1.Config.recall_time, 700);
        EXPECT_EQ(m.Line2.Config.msn, "22");
        EXPECT_EQ(UpdateBodies(fake)[0], ItemUpdateMessage(changeIdInterface, m.GetXml()));
        EXPECT_TRUE(UpdateBodies(fake)[0].contains(QString::fromLatin1(moduleName)));
        QTest::qWait(20);
        EXPECT_TRUE(guard.isNull());
    }
}

TEST_F(AdvancedDialogTest, V35ShowsTheDetectedClockAndSendsItsMode)
{
    connected();
    TDeviceV35& v35 = corvane::test::InfoOf(device).DeviceLists.Interfaces.V35;
    struct Case {
        int hz;
        const char* shown;
    };
    // A detected clock of 2048000 Hz is shown as 2048, and the unset value -1 as 0. These dialogs
    // are closed without Apply and send nothing, so the update checked at the end is the first one
    // received.
    for (const Case& c : {Case{2048000, "2048"}, Case{-1, "0"}}) {
        v35.Info.SetMaxBitrate(c.hz);
        v35.Config.SetMode(v35ModeDcdControlled);
        auto* d = new TfmChannelIFV35(nullptr, 0, device.get());
        d->show();
        EXPECT_EQ(Child<QLineEdit>(d, "Efreq")->text(), c.shown);
        EXPECT_TRUE(Child<QRadioButton>(d, "RDCD")->isChecked());
        d->close();
    }
    v35.Config.SetMode(v35ModeUnknown);
    auto* d = new TfmChannelIFV35(nullptr, 0, device.get());
    d->show();
    // An unknown mode checks neither button, so the user's click below is what decides the mode
    // that gets sent.
    EXPECT_FALSE(Child<QRadioButton>(d, "RDCD")->isChecked() || Child<QRadioButton>(d, "RControlled")->isChecked());
    Click(d, "RDCD");
    Click(d, "BOk");
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(v35.Config.mode, v35ModeDcdControlled);
    EXPECT_EQ(UpdateBodies(fake)[0], ItemUpdateMessage(changeIdInterface, v35.GetXml()));
}

// Checks who holds which dialog: the window keeps its own for the channels' main lines, and the
// advanced dialog keeps separate ones for the backup line. Two ISDN dialogs can therefore be open
// together, one for each module.
TEST_F(AdvancedDialogTest, TheGeneralWindowOpensEachDialogOncePerOpener)
{
    connected();
    brisalState();
    QPointer<TfmCorvaneConfiguration02> w = new TfmCorvaneConfiguration02(nullptr, device.get());
    w->show();
    Click(w, "BCh1Adv");
    EXPECT_NE(qobject_cast<TfmChannelAdvanced*>(w->FChannelAdvanced[0].data()), nullptr);
    EXPECT_FALSE(Child<QPushButton>(w, "BCh1Adv")->isEnabled());
    // Channel 2 is on ISDN 2: its setup is that module's dialog.
    Click(w, "BIFSetup2");
    auto* isdn = qobject_cast<TfmChannelIFISDN*>(w->FChannelIFISDN.data());
    ASSERT_NE(isdn, nullptr);
    EXPECT_EQ(isdn->ModuleName(), "dev_isdn_2");
    // The full dialog opens its own setup of the backup line.
    auto* advanced = static_cast<TfmChannelAdvanced*>(w->FChannelAdvanced[0].data());
    Click(advanced, "BIFSetup");
    ASSERT_NE(qobject_cast<TfmChannelIFISDN*>(advanced->IsdnSetup()), nullptr);
    EXPECT_FALSE(Child<QPushButton>(advanced, "BIFSetup")->isEnabled());
    advanced->IsdnSetup()->close();
    // The button is enabled again as soon as the setup closes, without a turn of the event loop in
    // between.
    EXPECT_TRUE(Child<QPushButton>(advanced, "BIFSetup")->isEnabled());
    // The setup button follows the entry selected at the moment, so after this choice the same
    // button opens the V.35 dialog and not the ISDN one.
    chooseBackup(advanced, interfaceTypeV35);
    Click(advanced, "BIFSetup");
    EXPECT_NE(qobject_cast<TfmChannelIFV35*>(advanced->V35Setup()), nullptr);
    // The window is closed while dialogs opened from it are still on screen, and it must still
    // delete itself.
    w->close();
    QTest::qWait(20);
    EXPECT_TRUE(w.isNull());
}

} // namespace
} // namespace corvane::test
