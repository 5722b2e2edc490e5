// A Brisal panel builds its form when it is first needed. Whatever happened
// before, the late form must show exactly what a form built at creation shows.
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>
#include "support/WidgetTestHelpers.h"

namespace corvane::test {
namespace {

// Everything a control shows, as one comparable text plus its pictures.
struct Look {
    QString Text;
    QImage Picture;
    // Icon and IconDisabled are filled for buttons alone. Other widgets leave them as null images,
    // and two null images compare equal.
    QImage Icon;
    QImage IconDisabled;
    bool operator==(const Look&) const = default;
};

// Joins 3 colour groups times 8 roles, so 24 colour names in a fixed order. Equal strings
// therefore mean equal colours for those roles, and HexArgb keeps the alpha, so a see-through
// colour differs from an opaque one.
QString Colours(const QPalette& p)
{
    QString s;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole r : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText,
                                      QPalette::Base, QPalette::Text, QPalette::Light, QPalette::Dark})
            s += p.color(g, r).name(QColor::HexArgb) + QLatin1Char(' ');
    return s;
}

// Keeps both isVisible and isHidden: the first also depends on the parents being shown, the second
// is the widget's own state. Inside an area that is not shown, it is the hidden flag that still
// tells two controls apart.
Look LookOf(QWidget* w)
{
    Look l;
    const QRect g = w->geometry();
    // The nine single arg calls fill %1 to %9 in turn. The last call fills %10 to %13 in one pass,
    // so a tooltip or style sheet that itself contains something like "%1" is not taken for a
    // marker.
    l.Text = QStringLiteral("%1 visible=%2 hidden=%3 enabled=%4 geometry=%5,%6 %7x%8 fill=%9 font=%10 tip=%11 "
                            "sheet=%12 colours=%13")
                 .arg(QString::fromLatin1(w->metaObject()->className()))
                 .arg(w->isVisible())
                 .arg(w->isHidden())
                 .arg(w->isEnabled())
                 .arg(g.x())
                 .arg(g.y())
                 .arg(g.width())
                 .arg(g.height())
                 .arg(w->autoFillBackground())
                 .arg(w->font().toString(), w->toolTip(), w->styleSheet(), Colours(w->palette()));
    if (auto* label = qobject_cast<QLabel*>(w)) {
        l.Text += QStringLiteral(" text=[%1] format=%2").arg(label->text()).arg(int(label->textFormat()));
        l.Picture = Image(label->pixmap());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        l.Text += QStringLiteral(" text=[%1] checked=%2").arg(button->text()).arg(button->isChecked());
        l.Icon = Image(button->icon().pixmap(22, 22));
        // The disabled picture is asked for separately, because an icon may carry its own or have
        // it derived from the normal one.
        l.IconDisabled = Image(button->icon().pixmap(22, 22, QIcon::Disabled));
    }
    return l;
}

// Every named control of the panel: the main panel, what lies in it and the
// form's hidden picture holders.
std::map<QString, Look> Controls(TfmCorvaneBrisalVisual* panel)
{
    // Keyed by object name, so a later widget with the same name replaces an earlier one. The test
    // compares two maps built by the same walk, which keeps such cases alike on both sides.
    std::map<QString, Look> all;
    all[panel->MainPanel->objectName()] = LookOf(panel->MainPanel);
    for (QWidget* w : panel->MainPanel->findChildren<QWidget*>())
        all[w->objectName()] = LookOf(w);
    // The prefix keeps a direct child of the form apart from a control of the same name inside
    // MainPanel.
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        all[QStringLiteral("form/") + w->objectName()] = LookOf(w);
    return all;
}

// One device with its panel: the fake device, its row and the panel.
struct Rig {
    // A new Rig brings its own new FakeDevice, which is why assigning Rig{} at the end of a
    // sequence is enough to start over.
    std::unique_ptr<FakeDevice> Fake = std::make_unique<FakeDevice>();
    int Id = -1;
    TfmCorvaneBrisalVisual* Panel = nullptr;
    // Described and Lines count the fleet's signals for this device. A step notes the count, sends
    // its message and waits for the count to grow, so the same step can run more than once.
    int Described = 0;
    int Lines = 0;
};

using Step = std::function<void(Rig&)>;

// Holds two rigs fed with the same steps: early has its form from the start, late gets it at the
// very end. The fleet's signals are shared by both, so they are sorted to a rig by device id.
class LateFormTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // The base SetUp must have run, since list comes from it. The list is also the context
        // object, so the connections end with it.
        QObject::connect(&list->Fleet(), &TCorvaneFleet::systemReceived, list.get(), [this](TCorvane* d, int) {
            for (Rig* r : {&early, &late})
                if (r->Id == d->DeviceId())
                    ++r->Described;
        });
        QObject::connect(&list->Fleet(), &TCorvaneFleet::channelLineStatus, list.get(),
                         [this](TCorvane* d, int, const QString&) {
                             for (Rig* r : {&early, &late})
                                 if (r->Id == d->DeviceId())
                                     ++r->Lines;
                         });
    }

    // Both panels of one description: one builds its form at once, the other
    // keeps none. Their blinks step only when the test says so.
    void make(bool computerCalls)
    {
        // The device must listen before the row is added, as the row takes its port. An ASSERT
        // here leaves make alone and not the test, so the caller has to check HasFatalFailure.
        for (Rig* r : {&early, &late}) {
            ASSERT_TRUE(r->Fake->listen());
            r->Id = addRow(QStringLiteral("Studio <A>"), r->Fake->port(), computerCalls);
            TdmDDBBCorvaneBrisal(r->Fake->port(), QStringLiteral("127.0.0.1"), r->Id, db()).SetRemotePass(1234);
            r->Panel = dynamic_cast<TfmCorvaneBrisalVisual*>(addPanel(r->Id, r->Fake->port()));
            ASSERT_NE(r->Panel, nullptr);
            holdTimers(*r);
        }
        early.Panel->EnsureForm();
        ASSERT_TRUE(early.Panel->FormBuilt());
        ASSERT_FALSE(late.Panel->FormBuilt());
    }

    // An interval of 3600000 ms is one hour, so a running blink does not step by itself during the
    // test. The timers can still be started and stopped by the panel, which Tick relies on.
    static void holdTimers(Rig& r)
    {
        r.Panel->TimerNotifyExample->setInterval(3600000);
        r.Panel->TimerInComingCallShakeCHx->setInterval(3600000);
    }

    void both(const Step& step)
    {
        step(early);
        step(late);
    }

    Rig early;
    Rig late;
};

// ---- the steps, each done to both panels
void Connect(Rig& r)
{
    // Waits in three stages: the socket, the connected state, then a first remote control request.
    // Describe answers with a reply, so a request should have reached the fake device by then.
    r.Panel->Connect();
    ASSERT_TRUE(r.Fake->waitForConnected());
    ASSERT_TRUE(r.Fake->waitFor([&] { return corvane::test::DeviceOf(r.Panel->Device).State() == csConnected; }));
    ASSERT_TRUE(r.Fake->waitFor([&] { return !RemoteControlBodies(*r.Fake).isEmpty(); }));
}

void Describe(Rig& r)
{
    const int before = r.Described;
    r.Fake->send(r.Fake->reply(FamilyFixture(QStringLiteral("system_brisal.xml")).toUtf8()));
    ASSERT_TRUE(r.Fake->waitFor([&] { return r.Described > before; }));
}

// The returned step keeps the bare pointers and not copies of the text, so the strings must
// outlive it. The literals in the sequences do.
Step Line(const char* line, const char* status)
{
    return [=](Rig& r) {
        const int before = r.Lines;
        r.Fake->send(r.Fake->notification(LineStatusNotification(QLatin1String(line), QLatin1String(status))));
        ASSERT_TRUE(r.Fake->waitFor([&] { return r.Lines > before; }));
    };
}

// Writes the flags into the device's own channel item before calling the hook. A panel without a
// form has nothing to paint on at that moment, so the late form has to take the values from kept
// state.
Step Audio(int channel, bool tx, bool rx)
{
    return [=](Rig& r) {
        TChannelItem& item = corvane::test::InfoOf(r.Panel->Device).DeviceLists.Channels.GetItem(channel);
        item.Info.TxAudio = tx;
        item.Info.RxAudio = rx;
        corvane::test::HooksOf(r.Panel->Device).OnChannelAudioPresence(&item, true, true);
    };
}

Step OnAir(int channel, bool on)
{
    return [=](Rig& r) {
        TChannelItem& item = corvane::test::InfoOf(r.Panel->Device).DeviceLists.Channels.GetItem(channel);
        item.Config.on_air = on;
        corvane::test::HooksOf(r.Panel->Device).OnChannelOnAir(&item);
    };
}

// One step of each running blink, as its timer would.
void Tick(Rig& r)
{
    // Invokes the timeout signal by name, which runs the connected slots at once. Inactive timers
    // are skipped, so a blink that the panel has stopped does not move on.
    for (QTimer* t : {r.Panel->TimerNotifyExample, r.Panel->TimerInComingCallShakeCHx})
        if (t->isActive())
            QMetaObject::invokeMethod(t, "timeout");
}

void Disconnect(Rig& r)
{
    r.Fake->closeConnection();
    ASSERT_TRUE(r.Fake->waitFor([&] { return corvane::test::DeviceOf(r.Panel->Device).State() != csConnected; }));
    // Without this stop the link could connect again while the test ticks the blinks, and the two
    // panels might then be compared in different states.
    corvane::test::LinkOf(r.Panel->Device)->TimerReconect.stop();
}

Step View(int mode)
{
    return [=](Rig& r) { r.Panel->SetViewMode(mode); };
}

Step Colour(int colour)
{
    return [=](Rig& r) {
        // ApplyColour gets no value, so the new colour has to be stored under the device's id
        // first.
        TdmDDBBCorvaneBrisal::SetColorIntOf(r.Panel->Connection->DDBBAccess(), r.Id, colour);
        r.Panel->ApplyColour();
    };
}

Step Name(const char* name)
{
    return [=](Rig& r) {
        corvane::test::DatabaseOf(r.Panel->Device).SetDeviceDescription(QLatin1String(name));
        corvane::test::HooksOf(r.Panel->Device).OnNameChanged(r.Panel->Device);
    };
}

void VuLevels(Rig& r)
{
    corvane::test::HooksOf(r.Panel->Device).OnVumeterSendingConfig(r.Panel->Device);
}

// The device's address changed: a new device object connects to the same place.
void NewAddress(Rig& r)
{
    corvane::test::HooksOf(r.Panel->Device).OnAddressChanged(r.Panel->Device);
    // Reads Panel->Device afresh at each check, because the object handed to the hook is the one
    // to be replaced.
    ASSERT_TRUE(r.Fake->waitFor([&] { return corvane::test::DeviceOf(r.Panel->Device).State() == csConnected; }));
}

// ComputerCalls false makes a row whose device calls in. Steps may be empty, which compares the
// forms straight after creation.
struct Sequence {
    const char* Name;
    bool ComputerCalls;
    std::vector<Step> Steps;
};

TEST_F(LateFormTest, ALateFormShowsWhatAFormBuiltAtCreationShows)
{
    const std::vector<Sequence> sequences = {
        {"created", true, {}},
        {"created, the device calls in", false, {}},
        {"the device calling in, small view", false, {View(1)}},
        {"connected", true, {Connect}},
        {"described", true, {Connect, Describe}},
        {"line states of both channels",
         true,
         {Connect, Describe, Line("dev_aoip_1_1", "CONNECTED sip:bcn@corvane.example"),
          Line("dev_aoip_1_2", "CALL_ERROR 486:Busy"), Line("dev_aoip_1_1", "OK")}},
        {"audio presence and on air",
         true,
         {Connect, Describe, Audio(0, true, false), Audio(1, true, true), OnAir(1, true), OnAir(0, true),
          OnAir(0, false)}},
        {"incoming call blinking",
         true,
         {Connect, Describe, Line("dev_aoip_1_2", "INCOMING_CALL 600100"), Tick, Tick, Tick}},
        {"incoming call answered", true, {Connect, Describe, Line("dev_aoip_1_2", "INCOMING_CALL 600100"), Tick,
                                          Line("dev_aoip_1_2", "CONNECTED sip:a@b")}},
        {"disconnected blinking",
         true,
         {Connect, Describe, Line("dev_aoip_1_1", "CONNECTED sip:a@b"), Disconnect, Tick, Tick, Tick}},
        {"small view", true, {Connect, Describe, View(1)}},
        {"small then normal view", true, {View(1), Connect, Describe, View(0)}},
        {"colour changes", true, {Colour(0x336699), Connect, Colour(0x00ff00)}},
        {"new address", true, {Connect, Describe, NewAddress}},
        {"renamed, levels sent", true, {Connect, Name("New <b>name</b>"), VuLevels}},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.Name);
        make(s.ComputerCalls);
        // A fatal failure inside make or a step returns from that function only, so the loop must
        // stop here before it uses a half-made rig.
        if (HasFatalFailure())
            return;
        for (const Step& step : s.Steps) {
            both(step);
            if (HasFatalFailure())
                return;
        }
        settle(30);
        // Has to be checked before EnsureForm. If a step had built the form early, the comparison
        // below would prove nothing about a late one.
        EXPECT_FALSE(late.Panel->FormBuilt()) << "nothing in the sequence needed the form";
        late.Panel->EnsureForm();
        const std::map<QString, Look> want = Controls(early.Panel);
        const std::map<QString, Look> got = Controls(late.Panel);
        // Guards against two nearly empty maps passing as equal. Equal sizes, with each wanted
        // name found in got, also mean that neither side has an extra control.
        EXPECT_GT(want.size(), 60u);
        ASSERT_EQ(got.size(), want.size());
        for (const auto& [name, look] : want) {
            ASSERT_TRUE(got.count(name)) << name.toStdString();
            EXPECT_EQ(got.at(name).Text, look.Text) << name.toStdString();
            EXPECT_TRUE(got.at(name).Picture == look.Picture) << name.toStdString();
            EXPECT_TRUE(got.at(name).Icon == look.Icon) << name.toStdString();
            EXPECT_TRUE(got.at(name).IconDisabled == look.IconDisabled) << name.toStdString();
        }
        // Catches what the single controls do not show, such as stacking order. The null check
        // matters because two failed grabs would compare equal.
        const QImage a = early.Panel->MainPanel->grab().toImage();
        const QImage b = late.Panel->MainPanel->grab().toImage();
        EXPECT_FALSE(a.isNull());
        EXPECT_TRUE(a == b) << "the grabs differ";
        // The next sequence starts afresh.
        for (Rig* r : {&early, &late}) {
            // The panel goes first, while the rig still knows its id. Resetting the rig then drops
            // the stale Panel pointer and replaces the fake device.
            list->DeleteDevice(r->Id);
            *r = Rig{};
        }
        settle(20);
    }
}

// What is seen is built, and only that: a panel covered by another keeps no
// form until it comes to the top.
TEST_F(LateFormTest, TheFormIsBuiltWhenThePanelIsFirstPainted)
{
    FakeDevice other;
    ASSERT_TRUE(fake.listen());
    ASSERT_TRUE(other.listen());
    auto* below = dynamic_cast<TfmCorvaneBrisalVisual*>(addPanel(addRow(QStringLiteral("Below"), fake.port()),
                                                                   fake.port()));
    auto* above = dynamic_cast<TfmCorvaneBrisalVisual*>(addPanel(addRow(QStringLiteral("Above"), other.port()),
                                                                   other.port()));
    ASSERT_TRUE(below && above);
    // Both panels are of one kind and lie at the same point, so the raised one covers the other
    // completely.
    below->MainPanel->move(10, 10);
    above->MainPanel->move(10, 10);
    above->MainPanel->raise();
    settle(30);
    EXPECT_FALSE(below->FormBuilt()) << "the area is not shown yet";
    EXPECT_FALSE(above->FormBuilt());
    area->show();
    ASSERT_TRUE(waitFor([&] { return above->FormBuilt(); }));
    // Gives the covered panel time to build its form by mistake, so the next check does not pass
    // merely by being early.
    settle(50);
    EXPECT_FALSE(below->FormBuilt()) << "hidden under the other panel";
    EXPECT_EQ(above->MainPanel->findChild<QLabel*>(QStringLiteral("LName"))->text(), QStringLiteral("Above"));

    below->MainPanel->raise();
    ASSERT_TRUE(waitFor([&] { return below->FormBuilt(); }));
    QLabel* name = below->MainPanel->findChild<QLabel*>(QStringLiteral("LName"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("Below"));
}

} // namespace
} // namespace corvane::test
