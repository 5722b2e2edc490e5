// The device-wide dialogs of the "Miscellaneous settings" hubs offscreen, on
// device objects of real model classes talking to the fake device: what each
// shows, and the exact bytes it sends.
#include "config/DialogChecks.h"
#include "support/CorvaneTestAccess.h"

#include "config/uPeripheryRules.h"
#include "config/ufmAncillaryDataConfig.h"
#include "config/ufmBuzzer.h"
#include "config/ufmBuzzerMustBeRinging.h"
#include "config/ufmMiscelaneousSettings.h"
#include "config/uLinkLabel.h"
#include "config/ufmConfigManagement.h"
#include "config/ufmHeadPhonesConfig.h"
#include "config/ufmSyncronizeDateTime.h"
#include "config/ufmVersionsInfo.h"
#include "config/ufmVumetersConfig.h"
#include "config/ufmWebUser.h"
#include "config/ufmWebUserInfo.h"
#include "device/ui/uMessageService.h"
#include "device/uTCorvaneFactory.h"
#include "protocol/uQwpRequests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <deque>
#include "support/WidgetTestHelpers.h"

namespace corvane::test {
namespace {

// An update's body with the blanks between its elements taken out.
QString Compact(const QString& body)
{
    // QString::replace changes the string it is called on, so it works on a copy and the caller's
    // body stays whole. The pattern needs at least one blank between ">" and "<"; blanks next to
    // other text stay. An element holding nothing but blanks would come out empty.
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    return QString(body).replace(between, QStringLiteral("><"));
}

QStringList Entries(QComboBox* list)
{
    // The texts keep the list's order, so comparing the result checks the order of the entries as
    // well as their wording.
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

bool IsBlue(QLabel* label)
{
    // The colour must be exactly Qt::blue; another shade of blue counts as not blue.
    return label->palette().color(QPalette::WindowText) == QColor(Qt::blue);
}

// Picks an entry the way a user does, with the keyboard.
void Pick(QComboBox* list, const QString& text)
{
    // The text must match the whole entry, inner blanks included, and findText gives -1 when it is
    // absent. A failed ASSERT here leaves only this helper; the calling test goes on with the old
    // selection.
    const int at = list->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    list->setFocus();
    // An entry that is already current gets no key, so the dialog sees no change. A test that
    // expects a reaction must start from another entry.
    if (list->currentIndex() == at)
        return;
    // Home goes to the first entry and each Down moves one further, so index 3 takes Home and
    // three Downs. The dialog therefore also passes through the entries in between.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < at; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), at);
}

// Fixture of all the tests here. It owns the device under test, records the text of each message
// box and answers it in place of a user, so that no test stops at a modal question.
class PeripheryDialogTest : public BrisalDeviceFixture {
protected:
    void SetUp() override
    {
        BrisalDeviceFixture::SetUp();
        // Answers are taken from the front of the queue and used once; with the queue empty the
        // reply is true. After answers = {false} the first question is refused and the next one
        // accepted.
        MessageService::SetResponder([this](const QString& text, bool) {
            messages << text;
            if (!answers.empty()) {
                const bool ok = answers.front();
                answers.pop_front();
                return ok;
            }
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks are static and outlive the test. The responder captures this fixture and the
        // clock hook a local variable of the test, so they must be cleared before either is used
        // again.
        MessageService::SetResponder(nullptr);
        TfmSyncronizeDateTime::ComputerClock = nullptr;
        // The device was built on the base fixture's module and on the fake's port, so it goes
        // before the base tears those down.
        device.reset();
        BrisalDeviceFixture::TearDown();
    }

    // Builds the device without connecting it, which is enough for tests that look only at what a
    // dialog shows. The pointer returned is borrowed: it ends with the next make() or
    // device.reset().
    TCorvane* make(TCorvaneModel model)
    {
        device = CreateCorvaneOfModel(model, module.get(), id, fake.port(), QStringLiteral("127.0.0.1"));
        // The model is also written straight into the device, so that code reading it sees exactly
        // the value asked for, the bare number 6 of the ISDN note test included.
        TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(device)) = model;
        return device.get();
    }
    // Builds the device and brings its link up. The checks are EXPECTs because an ASSERT cannot be
    // used in a function that returns a value, so a failed connection is reported but the test
    // still runs on.
    TCorvane* connected(TCorvaneModel model)
    {
        TCorvane* d = make(model);
        corvane::test::LinkOf(d)->Connect();
        // The two ends notice the connection at different moments: first the fake must see it,
        // then the device must report itself connected.
        EXPECT_TRUE(fake.waitForConnected());
        EXPECT_TRUE(fake.waitFor([&] { return d->IsConnected(); }));
        settle();
        // Drops what was exchanged while connecting, so that the updates counted later come from
        // the dialog under test.
        fake.clearReceived();
        return d;
    }
    // The count runs from the last clearReceived(), not from the last wait: after waitUpdates(1)
    // the next update is awaited with waitUpdates(2). Extra updates pass here too, so tests
    // compare the whole list where the exact number matters.
    bool waitUpdates(int count) { return fake.waitFor([&] { return UpdateBodies(fake).size() >= count; }); }
    CorvanePtr device;
    // Texts of the message boxes in the order they came up. They pile up during a test, so a test
    // with several rounds clears them itself.
    QStringList messages;
    std::deque<bool> answers;
};

// ---------------------------------------------------------------- vu-meter mode

TEST_F(PeripheryDialogTest, VumeterModeLoadsLabelsAndSendsThePickedMode)
{
    struct Case {
        TVumeterMode Stored;
        QString Shown;
        QStringList Signals;
        QStringList Channels;
    };
    const QStringList design = {"TxL", "TxR", "TxL", "TxR"};
    // Stored mode 3 matches no entry, so the box stays blank. Modes 2 and 1 show the same four
    // signals and differ in the channel, which is the monitored one under all four meters.
    const QList<Case> cases = {
        {3, "", design, {"CH1", "CH1", "CH2", "CH2"}},
        {2, "Stereo monitoring of CH2 only", {"TxL", "TxR", "RxL", "RxR"}, {"CH2", "CH2", "CH2", "CH2"}},
        {1, "Stereo monitoring of CH1 only", {"TxL", "TxR", "RxL", "RxR"}, {"CH1", "CH1", "CH1", "CH1"}},
    };
    TCorvane* d = connected(modelBrisal);
    for (const Case& c : cases) {
        d->EditInfo().DeviceLists.VUmeters.Item.Conf.Mode = c.Stored;
        // The dialog is held in a QPointer, which turns null once the dialog is destroyed. That is
        // how the tests see that a dialog has closed and deleted itself.
        QPointer<TfmVumetersConfig> dlg = new TfmVumetersConfig(nullptr, d);
        dlg->show();
        EXPECT_EQ(Child<QComboBox>(dlg, "CCMode")->currentText(), c.Shown);
        EXPECT_EQ((QStringList{Child<QLabel>(dlg, "LLCH1")->text(), Child<QLabel>(dlg, "LRCH1")->text(), Child<QLabel>(dlg, "LLCH2")->text(),
                               Child<QLabel>(dlg, "LRCH2")->text()}), c.Signals);
        EXPECT_EQ((QStringList{Child<QLabel>(dlg, "lbCh1L")->text(), Child<QLabel>(dlg, "lbCh1R")->text(), Child<QLabel>(dlg, "lbCh2L")->text(),
                               Child<QLabel>(dlg, "lbCh2R")->text()}), c.Channels);
        EXPECT_FALSE(Child<QPushButton>(dlg, "BOk")->isEnabled()) << "loading never enables Apply";
        EXPECT_EQ(Child<QLabel>(dlg, "LCorvane")->text(), "Studio A");
        // Nothing was applied, so the dialog is still there and has to be deleted before the next
        // case builds its own.
        delete dlg.data();
    }

    // Starts from mode 2 so that the pick below is a real change; Pick sends no key for an entry
    // that is already current.
    d->EditInfo().DeviceLists.VUmeters.Item.Conf.Mode = 2;
    QPointer<TfmVumetersConfig> dlg = new TfmVumetersConfig(nullptr, d);
    dlg->show();
    Pick(Child<QComboBox>(dlg, "CCMode"), "Monitor CH1 and CH2");
    EXPECT_EQ((QStringList{Child<QLabel>(dlg, "LLCH1")->text(), Child<QLabel>(dlg, "LRCH1")->text(), Child<QLabel>(dlg, "LLCH2")->text(),
                           Child<QLabel>(dlg, "LRCH2")->text()}), (QStringList{"Tx", "Rx", "Tx", "Rx"}));
    EXPECT_EQ((QStringList{Child<QLabel>(dlg, "lbCh1L")->text(), Child<QLabel>(dlg, "lbCh1R")->text(), Child<QLabel>(dlg, "lbCh2L")->text(),
                           Child<QLabel>(dlg, "lbCh2R")->text()}), (QStringList{"CH1", "CH1", "CH2", "CH2"}));
    // One label of each channel stands for the four: a mode picked but not yet applied is marked
    // in blue.
    EXPECT_TRUE(IsBlue(Child<QLabel>(dlg, "LLCH1")) && IsBlue(Child<QLabel>(dlg, "LRCH2")));
    ASSERT_TRUE(Child<QPushButton>(dlg, "BOk")->isEnabled());
    Click(Child<QPushButton>(dlg, "BOk"));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(d->Info().DeviceLists.VUmeters.Item.Conf.Mode, 0);
    // The expected message is built from the model after Apply, so it shows that model and message
    // agree but not that the value is right. The MONO check on the next line pins the value
    // itself.
    EXPECT_EQ(UpdateBodies(fake),
              QStringList{ItemUpdateMessage(changeIdVumeterMode, d->Info().DeviceLists.VUmeters.Item.GetXml())});
    EXPECT_TRUE(Compact(UpdateBodies(fake)[0]).contains("<mode>MONO</mode>"));
    // Gives the event loop a turn, so that the dialog's deletion can take place before the pointer
    // is looked at.
    QTest::qWait(20);
    EXPECT_TRUE(dlg.isNull());
}

// ---------------------------------------------------------------- headphones

TEST_F(PeripheryDialogTest, HeadphonesFollowReportsAndSendTheChosenSources)
{
    TCorvane* d = connected(modelVastrel);
    // A reference into the device's own model: what is written through it later is what the next
    // load() finds, as if a report had changed it.
    THeadPhoneOutItemConf& conf = d->EditInfo().DeviceLists.HeadPhoneOutputs.Item.Conf;
    conf.LeftSource = 2;
    conf.RightSource = 9; // outside the list
    QPointer<TfmHeadPhonesConfig> dlg = new TfmHeadPhonesConfig(nullptr, d);
    dlg->show();
    EXPECT_EQ(Entries(Child<QComboBox>(dlg, "CChanelL")), HeadphoneSourceEntries());
    EXPECT_EQ(Entries(Child<QComboBox>(dlg, "CChanelL"))[6], "CH2   Output   L");
    // The sources count from zero: 2 is the left input of CH2, 4 and 5 are the outputs of CH1, 6
    // and 7 those of CH2. The runs of blanks belong to the entry text, while the caption under the
    // list has a line break and single blanks.
    EXPECT_EQ(Child<QComboBox>(dlg, "CChanelL")->currentText(), "CH2   Input      L");
    EXPECT_EQ(Child<QLabel>(dlg, "LCHL")->text(), "CH2\nInput L");
    // Source 9 has no entry, so nothing is selected and the caption says "Unknown" instead of
    // naming a wrong source.
    EXPECT_EQ(Child<QComboBox>(dlg, "CChanelR")->currentIndex(), -1);
    EXPECT_EQ(Child<QLabel>(dlg, "LCHR")->text(), "Unknown");
    EXPECT_FALSE(Child<QPushButton>(dlg, "BOk")->isEnabled());

    Pick(Child<QComboBox>(dlg, "CChanelL"), "CH2   Output   R");
    EXPECT_EQ(Child<QLabel>(dlg, "LCHL")->text(), "CH2\nOutput R");
    // Blue marks the side the user changed; the untouched side keeps its colour.
    EXPECT_TRUE(IsBlue(Child<QLabel>(dlg, "LCHL")));
    EXPECT_FALSE(IsBlue(Child<QLabel>(dlg, "LCHR")));
    EXPECT_TRUE(Child<QPushButton>(dlg, "BOk")->isEnabled());

    // A report while open: both lists follow the model, the blue side stays blue.
    conf.LeftSource = 4;
    conf.RightSource = 5;
    // The reload replaces the pick made above: the left list goes from the picked entry 7 to the
    // reported 4.
    dlg->load(); // the hub's refresh on the device's items
    EXPECT_EQ(Child<QLabel>(dlg, "LCHL")->text(), "CH1\nOutput L");
    EXPECT_EQ(Child<QLabel>(dlg, "LCHR")->text(), "CH1\nOutput R");
    EXPECT_TRUE(IsBlue(Child<QLabel>(dlg, "LCHL")));
    EXPECT_FALSE(IsBlue(Child<QLabel>(dlg, "LCHR")));

    // The reload discarded the first pick, so it is made again before Apply.
    Pick(Child<QComboBox>(dlg, "CChanelL"), "CH2   Output   R");
    Click(Child<QPushButton>(dlg, "BOk"));
    ASSERT_TRUE(waitUpdates(1));
    // Apply writes both sides: the left is the picked 7, the right the 5 that came with the report
    // and was never touched by hand.
    EXPECT_EQ(conf.LeftSource, 7);
    EXPECT_EQ(conf.RightSource, 5);
    EXPECT_EQ(UpdateBodies(fake), QStringList{ItemUpdateMessage(
                                      changeIdHeadphOutput, d->Info().DeviceLists.HeadPhoneOutputs.Item.GetXml())});
}

// ---------------------------------------------------------------- ancillary data

TEST_F(PeripheryDialogTest, AncillaryDataOffersTheChannelsAndRatesOfTheirInterfaces)
{
    TCorvane* d = connected(modelBrisal);
    // Sets the line interface of both channels in the model. Item 0 is channel 1 and item 1 is
    // channel 2. The dialog built afterwards derives its channels and rates from these names.
    auto setLines = [d](const char* ch1, const char* ch2) {
        d->EditInfo().DeviceLists.Channels.GetItem(0).Config.interface = QString::fromLatin1(ch1);
        d->EditInfo().DeviceLists.Channels.GetItem(1).Config.interface = QString::fromLatin1(ch2);
    };
    const QStringList aoip = {"1200", "2400", "4800", "9600", "19200", "38400"};
    TAncillaryDataItemConf& conf = d->EditInfo().ConfigList.AncillaryData.Conf;

    // Channel 1 on V.35, channel 2 on AoIP; the stored channel 1 is not offered.
    setLines("dev_v35_1_1", "dev_aoip_1_2");
    // Channel counts from zero, so the 0 below means channel 1. With that channel on V.35 the list
    // holds only "Channel 2", and the stored value leaves the list without a selection.
    conf.Enabled = true;
    conf.Channel = 0;
    conf.BaudRate = -1;
    QPointer<TfmAncillaryDataConfig> dlg = new TfmAncillaryDataConfig(nullptr, d);
    dlg->show();
    // The dialog has two pages, and the model decides which one shows: this one for a single port,
    // tbComV3 for the two-port model in the next test.
    EXPECT_EQ(Child<QStackedWidget>(dlg, "PageControl")->currentWidget(), Child<QWidget>(dlg, "tbComStd"));
    EXPECT_EQ(Entries(Child<QComboBox>(dlg, "CChannelx")), QStringList{"Channel 2"});
    EXPECT_EQ(Child<QComboBox>(dlg, "CChannelx")->currentIndex(), -1);
    EXPECT_EQ(Entries(Child<QComboBox>(dlg, "CBaudRatex")), aoip) << "no channel selected: channel 2's interface";
    EXPECT_EQ(Child<QComboBox>(dlg, "CBaudRatex")->currentText(), "1200") << "a rate of -1 selects the first";
    EXPECT_TRUE(Child<QComboBox>(dlg, "CChannelx")->isEnabled());
    // Apply without a channel asks for the values and keeps the dialog open. That it sends nothing
    // shows further down, where the list of updates holds the one message of the second Apply.
    Click(Child<QPushButton>(dlg, "BOk"));
    EXPECT_EQ(messages, QStringList{"Please select values."});
    EXPECT_FALSE(dlg.isNull());
    Pick(Child<QComboBox>(dlg, "CChannelx"), "Channel 2");
    Pick(Child<QComboBox>(dlg, "CBaudRatex"), "19200");
    Click(Child<QPushButton>(dlg, "BOk"));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(UpdateBodies(fake), QStringList{ItemUpdateMessage(
                                      changeIdAncillaryData, d->Info().ConfigList.AncillaryData.GetXml())});
    // Spells out the body by hand, as the comparison above takes its expected text from the same
    // model the dialog wrote to. Channel 2, index 1 in the model, goes out as dev_channel_2.
    EXPECT_TRUE(Compact(UpdateBodies(fake)[0]).contains("<enabled>yes</enabled><channel>dev_channel_2</channel>"
                                               "<baud_rate>19200</baud_rate>"));
    QTest::qWait(20);
    EXPECT_TRUE(dlg.isNull());

    // Channel 1 on AoIP, channel 2 on ISDN: the rates follow the picked channel.
    setLines("dev_aoip_1_1", "dev_isdn_1_1");
    // The Apply above left channel 2 and 19200 in the model, so both are set anew for the second
    // dialog; Enabled is still true.
    conf.Channel = 0;
    conf.BaudRate = 4800;
    dlg = new TfmAncillaryDataConfig(nullptr, d);
    dlg->show();
    EXPECT_EQ(Entries(Child<QComboBox>(dlg, "CChannelx")), (QStringList{"Channel 1", "Channel 2"}));
    EXPECT_EQ(Child<QComboBox>(dlg, "CBaudRatex")->currentText(), "4800");
    // The change of channel rebuilds the rate list: ISDN offers 9600 alone, and going back to the
    // AoIP channel brings all six rates back.
    Pick(Child<QComboBox>(dlg, "CChannelx"), "Channel 2");
    EXPECT_EQ(Entries(Child<QComboBox>(dlg, "CBaudRatex")), QStringList{"9600"});
    EXPECT_EQ(Child<QComboBox>(dlg, "CBaudRatex")->currentText(), "9600");
    Pick(Child<QComboBox>(dlg, "CChannelx"), "Channel 1");
    EXPECT_EQ(Entries(Child<QComboBox>(dlg, "CBaudRatex")), aoip);

    // Switched off: enabled no, with the channel and rate the model held.
    fake.clearReceived();
    // The tick is a label that is clicked like a check box. Clearing it locks both lists, yet
    // Apply remains usable, since switching off is itself a change to send.
    Click(Child<QLabel>(dlg, "ImgTICK1"));
    EXPECT_FALSE(Child<QComboBox>(dlg, "CChannelx")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(dlg, "CBaudRatex")->isEnabled());
    Click(Child<QPushButton>(dlg, "BOk"));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_TRUE(Compact(UpdateBodies(fake)[0]).contains("<enabled>no</enabled><channel>dev_channel_1</channel>"
                                               "<baud_rate>4800</baud_rate>"));
}

TEST_F(PeripheryDialogTest, AncillaryDataOfTwoPortsSetsEachPort)
{
    TCorvane* d = connected(modelTalum3);
    d->EditInfo().DeviceLists.Channels.GetItem(1).Config.interface = QStringLiteral("dev_aoip_1_2");
    TAncillaryDataItemConf& conf = d->EditInfo().ConfigList.AncillaryData.Conf;
    // On this model each port has its own switch and rate, so the fields with Ch1 and Ch2 are set
    // here and not the shared Enabled, Channel and BaudRate.
    conf.Ch1Enabled = true;
    conf.Ch2Enabled = false;
    conf.Ch1BaudRate = 2400;
    conf.Ch2BaudRate = 7; // not a rate of the list
    QPointer<TfmAncillaryDataConfig> dlg = new TfmAncillaryDataConfig(nullptr, d);
    dlg->show();
    EXPECT_EQ(Child<QStackedWidget>(dlg, "PageControl")->currentWidget(), Child<QWidget>(dlg, "tbComV3"));
    EXPECT_EQ(Child<QComboBox>(dlg, "cbBaudrate1")->currentText(), "2400");
    // The stored 7 is not among the rates, so the list falls back to its first entry, 1200, in the
    // same way as -1 does on the single-port page.
    EXPECT_EQ(Child<QComboBox>(dlg, "cbBaudrate2")->currentText(), "1200");
    EXPECT_TRUE(Child<QComboBox>(dlg, "cbBaudrate1")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(dlg, "cbBaudrate2")->isEnabled());

    // Each click flips one port, so the two swap: port 1 goes from on to off and port 2 from off
    // to on, and each rate list follows its own tick.
    Click(Child<QLabel>(dlg, "ImgV3TICK1")); // port 1 off
    Click(Child<QLabel>(dlg, "Imgv3TICK2")); // port 2 on
    EXPECT_FALSE(Child<QComboBox>(dlg, "cbBaudrate1")->isEnabled());
    Pick(Child<QComboBox>(dlg, "cbBaudrate2"), "19200");
    Click(Child<QPushButton>(dlg, "BOk"));
    ASSERT_TRUE(waitUpdates(1));
    // The message for two ports comes from GetXmlPerChannel, with ch1_ and ch2_ elements, where
    // the single-port page uses GetXml.
    EXPECT_EQ(UpdateBodies(fake), QStringList{ItemUpdateMessage(
                                      changeIdAncillaryData, d->Info().ConfigList.AncillaryData.GetXmlPerChannel())});
    // Port 1 is off but its rate of 2400 is sent all the same, so switching a port off does not
    // lose its rate.
    EXPECT_TRUE(Compact(UpdateBodies(fake)[0]).contains("<ch1_enabled>no</ch1_enabled><ch1_baud_rate>2400</ch1_baud_rate>"
                                               "<ch2_enabled>yes</ch2_enabled><ch2_baud_rate>19200</ch2_baud_rate>"));
}

TEST_F(PeripheryDialogTest, AncillaryDataIsdnNoteByModel)
{
    const QList<QPair<TCorvaneModel, bool>> cases = {
        {modelBrisal, true}, {modelVastrel, true}, {modelOstrand, false}, {modelTalum, false}, {6, false}};
    for (const auto& [model, shown] : cases) {
        TCorvane* d = make(model);
        TfmAncillaryDataConfig dlg(nullptr, d);
        // The dialog is never shown, so isVisible() would be false for each model. isHidden()
        // tells whether the label itself was hidden.
        EXPECT_EQ(!Child<QLabel>(&dlg, "LabelInfoISDN")->isHidden(), shown) << int(model);
        device.reset();
    }
}

// ---------------------------------------------------------------- date and time

TEST_F(PeripheryDialogTest, DateAndTimeShowsTheDeviceClockInTheDisplayFormat)
{
    struct Case {
        QByteArray Ini;
        QString Picker;
        QString Clock;
    };
    // The ini file writes the month as "mm", but in a Qt format that means minutes, so the picker
    // must get "MM". The clock text shows the order of day and month plainly, as 14 cannot be a
    // month.
    const QList<Case> cases = {
        {"", "dd/MM/yyyy", "14/12/2026 23:05:09"},
        {"[DATEFORMAT]\nDateFormatIndicated=mm/dd/yyyy\n", "MM/dd/yyyy", "12/14/2026 23:05:09"},
    };
    TCorvane* d = make(modelBrisal);
    d->EditInfo().DeviceLists.Rtc.Item.Conf.Time = QDateTime(QDate(2026, 12, 14), QTime(23, 5, 9));
    for (const Case& c : cases) {
        // The file is rewritten and closed before the dialog is built, so each case finds its own
        // setting and nothing of the one before.
        QFile ini(folder.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.Ini);
        ini.close();
        TfmSyncronizeDateTime dlg(nullptr, d);
        EXPECT_EQ(Child<QDateEdit>(&dlg, "dCcomputerDate")->displayFormat(), c.Picker);
        EXPECT_EQ(Child<QTimeEdit>(&dlg, "dCcomputerTime")->displayFormat(), "HH:mm:ss");
        EXPECT_EQ(Child<QLabel>(&dlg, "LDateTime")->text(), c.Clock);
    }
}

TEST_F(PeripheryDialogTest, DateAndTimeSendsTheTimeOfApplyOrTheLockedOne)
{
    TCorvane* d = connected(modelBrisal);
    QDateTime now(QDate(2026, 12, 14), QTime(23, 59, 58));
    // The dialog takes the computer's time from this hook. It captures the variable by reference,
    // so a new value in now moves the dialog's clock at once, with no waiting.
    TfmSyncronizeDateTime::ComputerClock = [&now] { return now; };

    // Left open across midnight: the date of the moment of Apply goes out.
    QPointer<TfmSyncronizeDateTime> dlg = new TfmSyncronizeDateTime(nullptr, d);
    dlg->show();
    EXPECT_EQ(Child<QDateEdit>(dlg, "dCcomputerDate")->date(), QDate(2026, 12, 14));
    // Seven seconds and a bit after the dialog opened, and a day later. A dialog that sent what it
    // read on opening would give the 14th.
    now = QDateTime(QDate(2026, 12, 15), QTime(0, 0, 5, 700));
    Click(Child<QPushButton>(dlg, "BGo"));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(UpdateBodies(fake), QStringList{ItemUpdateMessage(changeIdRtc, d->Info().DeviceLists.Rtc.Item.GetXml())});
    // The message writes the month first, whatever the display format, and drops the 700
    // milliseconds.
    EXPECT_TRUE(Compact(UpdateBodies(fake)[0]).contains("<time>12/15/2026 00:00:05</time>"));
    QTest::qWait(20);
    EXPECT_TRUE(dlg.isNull());

    // Locked: the typed time with the picker's date; unlocking resumes the running time.
    fake.clearReceived();
    dlg = new TfmSyncronizeDateTime(nullptr, d);
    dlg->show();
    Click(Child<QCheckBox>(dlg, "CheckLock"));
    ASSERT_TRUE(Child<QCheckBox>(dlg, "CheckLock")->isChecked());
    // Locking stops the timer that refreshes the computer's time; otherwise the next tick would
    // overwrite what is typed.
    EXPECT_FALSE(dlg->TimerDemandComputer->isActive());
    Child<QTimeEdit>(dlg, "dCcomputerTime")->setTime(QTime(10, 0, 0));
    now = now.addSecs(3);
    Click(Child<QCheckBox>(dlg, "CheckLock"));
    EXPECT_TRUE(dlg->TimerDemandComputer->isActive());
    // Shortens the tick so that the test need not wait out the normal interval. The setting stays
    // in force for the rest of this dialog's life.
    dlg->TimerDemandComputer->setInterval(10);
    // The times are compared as text because QTime's default text has no milliseconds: now still
    // carries 700 of them, which the edit's format does not show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Child<QTimeEdit>(dlg, "dCcomputerTime")->time().toString() == now.time().toString(); }, 2000));
    Click(Child<QCheckBox>(dlg, "CheckLock"));
    Child<QTimeEdit>(dlg, "dCcomputerTime")->setTime(QTime(10, 0, 0));
    Child<QDateEdit>(dlg, "dCcomputerDate")->setDate(QDate(2026, 3, 1));
    // Room for about three ticks of 10 ms. Were the timer still running, the typed 10:00:00 would
    // be gone before Apply.
    QTest::qWait(30);
    Click(Child<QPushButton>(dlg, "BGo"));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_TRUE(Compact(UpdateBodies(fake)[0]).contains("<time>03/01/2026 10:00:00</time>"));
}

TEST_F(PeripheryDialogTest, DateAndTimeAsksForTheClockFiveSecondsAfterEachReading)
{
    TCorvane* d = connected(modelBrisal);
    QPointer<TfmSyncronizeDateTime> dlg = new TfmSyncronizeDateTime(nullptr, d);
    dlg->show();
    EXPECT_TRUE(dlg->TimerDemandCorvane->isActive());
    EXPECT_EQ(dlg->TimerDemandCorvane->interval(), 5000);

    // A reading restarts the interval and shows the new clock.
    QTest::qWait(1000);
    // After the wait of one second about 4000 ms are left. A restart puts it back near 5000, well
    // above the limit of before + 500, so a slow machine does not blur the result.
    const int before = dlg->TimerDemandCorvane->remainingTime();
    d->EditInfo().DeviceLists.Rtc.Item.Conf.Time = QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5));
    dlg->DeviceClockReceived(d->DeviceId());
    EXPECT_GT(dlg->TimerDemandCorvane->remainingTime(), before + 500);
    EXPECT_EQ(Child<QLabel>(dlg, "LDateTime")->text(), "02/01/2027 03:04:05");
    // A reading of another device's row changes nothing.
    d->EditInfo().DeviceLists.Rtc.Item.Conf.Time = QDateTime(QDate(2030, 1, 1), QTime(0, 0, 0));
    // The model already holds the year 2030 here, so a label that still shows 2027 proves that the
    // id was compared before the text was renewed.
    dlg->DeviceClockReceived(d->DeviceId() + 1);
    EXPECT_EQ(Child<QLabel>(dlg, "LDateTime")->text(), "02/01/2027 03:04:05");

    // The poll sends the clock query, and goes on.
    dlg->TimerDemandCorvane->start(50);
    ASSERT_TRUE(fake.waitFor([&] {
        // Two queries are asked for because one could come from a timer that fires once; the
        // second shows that the poll repeats.
        return ReceivedBodies(fake).count(QueryMessage(queryIdListRtc)) >= 2;
    }));
    EXPECT_TRUE(dlg->TimerDemandCorvane->isActive());
    dlg->close();
}

// ---------------------------------------------------------------- versions

TEST_F(PeripheryDialogTest, VersionsShowFpgaOnlyWithAVersion)
{
    TCorvane* d = make(modelBrisal);
    TInfoVersionInfo& v = d->EditInfo().ListInfo.Version.Info;
    v.Cpu = QStringLiteral("1.2.3");
    // A version that looks like markup: with the plain text format the label shows the tags as
    // they came instead of a bold 4.
    v.Dsp = QStringLiteral("<b>4</b>");
    for (const QString& fpga : {QString(), QStringLiteral("F7")}) {
        v.Fpga = fpga;
        TfmVersionsInfo dlg(nullptr, d);
        EXPECT_EQ(Child<QLabel>(&dlg, "LCPU")->text(), "1.2.3");
        EXPECT_EQ(Child<QLabel>(&dlg, "LDSP")->textFormat(), Qt::PlainText);
        // The caption hides when the device gave no FPGA version. The dialog is not shown here, so
        // isHidden() is asked and not isVisible().
        EXPECT_EQ(Child<QLabel>(&dlg, "LLFPGA")->isHidden(), fpga.isEmpty());
        EXPECT_EQ(Child<QLabel>(&dlg, "LFPGA")->text(), fpga);
        // Hides the caption and the value even when there is a version; the second pass, with F7,
        // is the one that proves it.
        dlg.HideFpga();
        EXPECT_TRUE(Child<QLabel>(&dlg, "LLFPGA")->isHidden() && Child<QLabel>(&dlg, "LFPGA")->isHidden());
    }
}

// ---------------------------------------------------------------- buzzer

TEST_F(PeripheryDialogTest, BuzzerTestSendsOnPressAndReleaseWithTheStoredRingSetting)
{
    TCorvane* d = connected(modelBrisal);
    // The stored setting is off and the tick will be set on screen without Apply, so the two
    // differ and the test messages reveal which of them was used.
    d->EditInfo().DeviceLists.Buzzers.Item.Conf.RingOnCall = false;
    QPointer<TfmBuzzer> dlg = new TfmBuzzer(nullptr, d);
    dlg->show();
    EXPECT_FALSE(Child<QPushButton>(dlg, "BOk")->isEnabled());
    EXPECT_FALSE(Child<QLabel>(dlg, "ImgTICK1")->property("ticked").toBool());
    Click(Child<QLabel>(dlg, "ImgTICK1")); // ticked, not applied
    EXPECT_TRUE(Child<QLabel>(dlg, "ImgTICK1")->property("ticked").toBool());
    EXPECT_TRUE(Child<QPushButton>(dlg, "BOk")->isEnabled());

    const QPoint centre = Child<QPushButton>(dlg, "BTest")->rect().center();
    // Press and release are sent apart because the test lasts as long as the button is held: the
    // press must send its update before any release has happened.
    QTest::mousePress(Child<QPushButton>(dlg, "BTest"), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(waitUpdates(1));
    ASSERT_NE(dlg->Note(), nullptr);
    EXPECT_TRUE(dlg->Note()->isVisible());
    EXPECT_EQ(dlg->Note()->size(), QSize(263, 58));
    QTest::mouseRelease(Child<QPushButton>(dlg, "BTest"), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(waitUpdates(2));
    // The note exists just while the button is held; it was there after the press and must be gone
    // after the release.
    EXPECT_EQ(dlg->Note(), nullptr);
    const QString off = "<ring_on_call>no</ring_on_call>";
    // Both messages carry "no" for the ring setting though the tick is set, so testing the sound
    // does not apply a pending change.
    EXPECT_TRUE(Compact(UpdateBodies(fake)[0]).contains(off + "<test>yes</test>"));
    EXPECT_TRUE(Compact(UpdateBodies(fake)[1]).contains(off + "<test>no</test>"));

    Click(Child<QPushButton>(dlg, "BOk"));
    ASSERT_TRUE(waitUpdates(3));
    // The expected message is built from a fresh item with only the ring setting changed, so
    // everything else in the update must be at that item's defaults, with nothing left over from
    // the test run.
    TBuzzersItem applied;
    applied.Conf.RingOnCall = true;
    EXPECT_EQ(UpdateBodies(fake)[2], ItemUpdateMessage(changeIdBuzzer, applied.GetXml()));
    QTest::qWait(20);
    EXPECT_TRUE(dlg.isNull());
}

TEST_F(PeripheryDialogTest, BuzzerClosedWhileTestIsHeldStopsTheTest)
{
    TCorvane* d = connected(modelOstrand);
    QPointer<TfmBuzzer> dlg = new TfmBuzzer(nullptr, d);
    dlg->show();
    QTest::mousePress(Child<QPushButton>(dlg, "BTest"), Qt::LeftButton, {}, Child<QPushButton>(dlg, "BTest")->rect().center());
    // The button is still down, so no release will send the end of the test. The close itself must
    // send it, as the second update.
    dlg->close();
    ASSERT_TRUE(waitUpdates(2));
    EXPECT_TRUE(Compact(UpdateBodies(fake)[1]).contains("<test>no</test>"));
}

// ---------------------------------------------------------------- configuration management

TEST_F(PeripheryDialogTest, ConfigurationCommandsGoOutAfterTheWarning)
{
    struct Case {
        const char* Button;
        QString Question;
        QByteArray Command;
        bool LinkKept;
        bool DialogClosed;
    };
    // Saving keeps the link and closes the dialog; restoring and resetting drop the link and leave
    // the dialog open. The blank at the end of each command makes sure that the word ends there.
    const QList<Case> cases = {
        {"B1", ConfigSaveQuestion(), "COMMAND config-save ", true, true},
        {"BLoad", ConfigRestoreQuestion(), "COMMAND config-restore ", false, false},
        {"B3", ConfigResetQuestion(), "COMMAND config-reset ", false, false},
    };
    // Picks the configuration commands out of the received frames, so that other traffic on the
    // link, such as the device's own queries, does not count.
    auto commands = [this] {
        QList<QByteArray> out;
        for (const QwpFrame& f : fake.frames())
            if (f.firstLine.startsWith("COMMAND config"))
                out << f.firstLine;
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        TCorvane* d = connected(modelBrisal);
        // Without this BLoad would be disabled and its click would do nothing.
        d->EditInfo().ListInfo.Settings.Info.CanRestore = true;
        QPointer<TfmConfigManagement> dlg = new TfmConfigManagement(nullptr, d);
        dlg->show();
        EXPECT_EQ(dlg->windowTitle(), "controlCORVANE");
        // Cancel sends nothing.
        messages.clear();
        answers = {false};
        Click(Child<QPushButton>(dlg, c.Button));
        EXPECT_EQ(messages, QStringList{c.Question});
        // Time for a command to arrive, if one had been sent. Without it the check for none could
        // pass merely because it came too early.
        settle();
        EXPECT_TRUE(commands().isEmpty());

        answers = {true};
        Click(Child<QPushButton>(dlg, c.Button));
        ASSERT_TRUE(fake.waitFor([&] { return !commands().isEmpty(); }));
        EXPECT_TRUE(commands()[0].startsWith(c.Command));
        settle();
        EXPECT_EQ(d->IsConnected(), c.LinkKept);
        EXPECT_EQ(dlg.isNull(), c.DialogClosed);
        // After saving, the dialog is already gone and the pointer null, which delete accepts. In
        // the other cases the dialog is still open and must go before the device it refers to.
        delete dlg.data();
        device.reset();
        fake.closeConnection();
        // Forgets this case's command; otherwise the next case would find it when it checks that
        // cancelling sends nothing.
        fake.clearReceived();
    }
}

TEST_F(PeripheryDialogTest, ConfigurationLoadOnlyWhenTheDeviceCanRestore)
{
    TCorvane* d = make(modelBrisal);
    for (bool can : {false, true}) {
        d->EditInfo().ListInfo.Settings.Info.CanRestore = can;
        TfmConfigManagement dlg(nullptr, d);
        EXPECT_EQ(Child<QPushButton>(&dlg, "BLoad")->isEnabled(), can);
    }
}

// ---------------------------------------------------------------- web user

TEST_F(PeripheryDialogTest, WebUserMasksThePasswordReloadsAndSends)
{
    TCorvane* d = connected(modelBrisal);
    TWebUserItemConf& conf = d->EditInfo().ConfigList.WebUser.Conf;
    conf.Login = QStringLiteral("admin");
    conf.Password = QStringLiteral("s3cret");
    QPointer<TfmWebUser> dlg = new TfmWebUser(nullptr, d);
    dlg->show();
    EXPECT_EQ(Child<QLineEdit>(dlg, "EauUSer")->text(), "admin");
    EXPECT_EQ(Child<QLineEdit>(dlg, "EauPwd")->text(), "s3cret");
    EXPECT_EQ(Child<QLineEdit>(dlg, "EauPwd")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(Child<QPushButton>(dlg, "BOk")->isEnabled());
    // The password may stand in its masked edit but must not turn up in the text of any label.
    for (QLabel* label : dlg->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains("s3cret"));

    // A report reloads both edits; Apply stays as it was, disabled and then enabled.
    conf.Login = QStringLiteral("op");
    dlg->load(); // the hub's refresh on the device's items
    EXPECT_EQ(Child<QLineEdit>(dlg, "EauUSer")->text(), "op");
    EXPECT_FALSE(Child<QPushButton>(dlg, "BOk")->isEnabled());
    Child<QLineEdit>(dlg, "EauPwd")->setFocus();
    Child<QLineEdit>(dlg, "EauPwd")->selectAll();
    // The characters "&" and "<" have a meaning in XML, so this password shows below whether the
    // value is escaped in the message.
    QTest::keyClicks(Child<QLineEdit>(dlg, "EauPwd"), "n&w<pw>");
    EXPECT_TRUE(Child<QPushButton>(dlg, "BOk")->isEnabled());
    conf.Login = QStringLiteral("op2");
    dlg->load(); // the hub's refresh on the device's items
    EXPECT_EQ(Child<QLineEdit>(dlg, "EauPwd")->text(), "s3cret") << "what was typed is lost";
    // Apply stays enabled although the reload put the stored values back: once the user has typed,
    // a reload does not reset the button.
    EXPECT_TRUE(Child<QPushButton>(dlg, "BOk")->isEnabled());

    Child<QLineEdit>(dlg, "EauPwd")->selectAll();
    QTest::keyClicks(Child<QLineEdit>(dlg, "EauPwd"), "n&w<pw>");
    Click(Child<QPushButton>(dlg, "BOk"));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(UpdateBodies(fake), QStringList{ItemUpdateMessage(changeIdWebUser, d->Info().ConfigList.WebUser.GetXml())});
    // The name is the one from the last reload, the password the one typed after it, with "&" and
    // the angle brackets escaped.
    EXPECT_TRUE(Compact(UpdateBodies(fake)[0]).contains("<login>op2</login><password>n&amp;w&lt;pw&gt;</password>"));
}

TEST_F(PeripheryDialogTest, WebUserWithoutANameIsNotSentAndKeepsThePassword)
{
    TCorvane* d = connected(modelBrisal);
    d->EditInfo().ConfigList.WebUser.Conf.Login = QStringLiteral("admin");
    QPointer<TfmWebUser> dlg = new TfmWebUser(nullptr, d);
    dlg->show();
    auto* user = Child<QLineEdit>(dlg, "EauUSer");
    user->setFocus();
    user->selectAll();
    QTest::keyClick(user, Qt::Key_Backspace);
    // The name is now two blanks, not an empty text, so the test also requires that blanks alone
    // count as no name.
    QTest::keyClicks(user, "  ");
    Child<QLineEdit>(dlg, "EauPwd")->setFocus();
    Child<QLineEdit>(dlg, "EauPwd")->selectAll();
    // The password is typed before the refused Apply, to see that the refusal does not reload the
    // edits and throw it away.
    QTest::keyClicks(Child<QLineEdit>(dlg, "EauPwd"), "typed");
    Click(Child<QPushButton>(dlg, "BOk"));
    settle();
    EXPECT_EQ(messages, QStringList{"Enter the web user's name."});
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());
    ASSERT_FALSE(dlg.isNull());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(Child<QLineEdit>(dlg, "EauPwd")->text(), "typed");
    EXPECT_EQ(d->Info().ConfigList.WebUser.Conf.Login, "admin");
    dlg->close();
}

// The hint shows beside the pointer while the pointer is on the "?" mark or
// on the hint, and goes once it has left both (it stayed for ever, over Cancel).
TEST_F(PeripheryDialogTest, WebUserHintGoesWhenThePointerLeavesTheMark)
{
    TCorvane* d = make(modelOstrand);
    QPointer<TfmWebUser> dlg = new TfmWebUser(nullptr, d);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    QLabel* mark = Child<QLabel>(dlg, "Image3");
    const QPoint onMark = mark->mapToGlobal(QPoint(3, 3));
    // Moves the real pointer and also sends the event by hand, so that a position read from
    // QCursor agrees with the one in the event.
    auto enter = [&] {
        QCursor::setPos(onMark);
        const QPointF at(3, 3);
        QEnterEvent event(at, at, QPointF(onMark));
        QCoreApplication::sendEvent(mark, &event);
    };
    QEvent leave(QEvent::Leave);
    enter();
    QPointer<TfmWebUserInfo> hint = dlg->Hint();
    ASSERT_FALSE(hint.isNull());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->size(), QSize(443, 307));
    EXPECT_FALSE(hint->frameGeometry().contains(onMark)) << "not under the pointer";
    // Entering a second time must find the hint already open and reuse it; the count of children
    // shows that no second one lies behind it.
    enter();
    EXPECT_EQ(dlg->Hint(), hint.data()) << "one hint";
    EXPECT_EQ(dlg->findChildren<TfmWebUserInfo*>().size(), 1);

    // Onto the hint: it stays. Then away from both: it goes.
    QCursor::setPos(hint->frameGeometry().center());
    QCoreApplication::sendEvent(mark, &leave);
    // Long enough for a delayed hide to act. The mark has been left, but the pointer lies on the
    // hint, so the hint has to survive.
    QTest::qWait(300);
    EXPECT_FALSE(hint.isNull());
    QCursor::setPos(onMark + QPoint(700, 700));
    // This time the hint itself is told that the pointer has left, with the pointer away from
    // both, and the hint must not just hide but be destroyed.
    QCoreApplication::sendEvent(hint.data(), &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 2000)) << "the hint never hides";
    EXPECT_EQ(dlg->Hint(), nullptr);

    // Back on the mark: shown again.
    enter();
    ASSERT_NE(dlg->Hint(), nullptr);
    hint = dlg->Hint();
    dlg->close();
    QTest::qWait(20);
    EXPECT_TRUE(hint.isNull()) << "the hint goes with the dialog";
}

// ---------------------------------------------------------------- through the hubs

TEST_F(PeripheryDialogTest, TheHubsOpenReloadAndTellTheseDialogs)
{
    using namespace corvane::misc;
    TCorvane* d = connected(modelBrisal);
    d->EditInfo().ListInfo.Version.Info.Fpga = QStringLiteral("F7");
    QWidget owner;
    QPointer<TfmMiscelaneousSettings> hub =
        qobject_cast<TfmMiscelaneousSettings*>(config::CreateMiscellaneousHub(&owner, d));
    ASSERT_NE(hub, nullptr);
    hub->show();
    // Opens all eight dialogs and leaves them open together, so that the report sent below reaches
    // several of them at once.
    for (TMiscLink link : {TMiscLink::Vumeters, TMiscLink::HeadPhones, TMiscLink::AuxData, TMiscLink::Buzzer,
                           TMiscLink::WebUser, TMiscLink::Versions, TMiscLink::DateTime, TMiscLink::ManageConfig}) {
        ASSERT_TRUE(hub->Link(link)->isEnabled()) << int(link);
        QTest::mouseClick(hub->Link(link), Qt::LeftButton);
    }
    EXPECT_NE(qobject_cast<TfmVumetersConfig*>(hub->Child(TMiscChild::Vumeters)), nullptr);
    EXPECT_NE(qobject_cast<TfmHeadPhonesConfig*>(hub->Child(TMiscChild::HeadPhones)), nullptr);
    EXPECT_NE(qobject_cast<TfmAncillaryDataConfig*>(hub->Child(TMiscChild::AuxData)), nullptr);
    EXPECT_NE(qobject_cast<TfmConfigManagement*>(hub->Child(TMiscChild::ConfigManagement)), nullptr);
    auto* versions = qobject_cast<TfmVersionsInfo*>(hub->Child(TMiscChild::Versions));
    ASSERT_NE(versions, nullptr);
    EXPECT_FALSE(Child<QLabel>(versions, "LLFPGA")->isHidden());
    auto* web = qobject_cast<TfmWebUser*>(hub->Child(TMiscChild::WebUser));
    auto* buzzer = qobject_cast<TfmBuzzer*>(hub->Child(TMiscChild::Buzzer));
    auto* clock = qobject_cast<TfmSyncronizeDateTime*>(hub->Child(TMiscChild::DateTime));
    ASSERT_TRUE(web && buzzer && clock);

    // A buzzer report reloads the web user too: what was typed is lost.
    Child<QLineEdit>(web, "EauUSer")->setText(QStringLiteral("typed"));
    // One notification with two items, the buzzer and the clock. The time is written month first,
    // so 03/07/2024 is 7 March and the date dialog must show 07/03/2024.
    const QString items = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<device name=\"dev_buzzer_1\"><configuration><ring_on_call>yes</ring_on_call></configuration></device>"
        "<device name=\"dev_rtc_1\"><configuration><time>03/07/2024 08:00:00</time></configuration></device>"
        "</changed></message>");
    fake.send(fake.notification(items.toUtf8()));
    // The tick turning on shows that the report has been taken in; before that the web user's edit
    // could not be expected to change.
    ASSERT_TRUE(fake.waitFor([&] { return Child<QLabel>(buzzer, "ImgTICK1")->property("ticked").toBool(); }));
    // This test never gave the model a login, so the reload replaces "typed" with an empty text.
    EXPECT_EQ(Child<QLineEdit>(web, "EauUSer")->text(), "");
    // The clock reading reaches the date dialog (default display format day/month).
    ASSERT_TRUE(fake.waitFor([&] { return Child<QLabel>(clock, "LDateTime")->text() == "07/03/2024 08:00:00"; }));
    hub->close();

    // The Ostrand hub shows no FPGA line, whatever the device says.
    device.reset();
    // The fake must see the first link end before the next device connects; otherwise the wait in
    // connected() could be satisfied by the old connection.
    fake.waitForClosed();
    TCorvane* ostrand = connected(modelOstrand);
    ostrand->EditInfo().ListInfo.Version.Info.Fpga = QStringLiteral("F7");
    hub = qobject_cast<TfmMiscelaneousSettings*>(config::CreateMiscellaneousHub(&owner, ostrand));
    ASSERT_NE(hub, nullptr);
    hub->show();
    QTest::mouseClick(hub->Link(TMiscLink::Versions), Qt::LeftButton);
    ASSERT_NE(hub->Child(TMiscChild::Versions), nullptr);
    // The version F7 is set on this device too, and the Brisal hub showed it above, so the hidden
    // caption comes from the model and not from a missing version.
    EXPECT_TRUE(Child<QLabel>(hub->Child(TMiscChild::Versions), "LLFPGA")->isHidden());
    EXPECT_TRUE(Child<QLabel>(hub->Child(TMiscChild::Versions), "LFPGA")->isHidden());
    hub->close();
}

} // namespace
} // namespace corvane::test
