// The miscellaneous settings hubs offscreen, on device objects of real model
// classes and the fake device: the links each model's hub offers and what they
// open, one child of each kind, which children a device notification reloads,
// the clock readings, the reboot on the wire and the hub's closing.
#include "MiscFixture.h"

#include "config/uLinkLabel.h"
#include "config/uMiscChildren.h"
#include "config/ufmGPIOConfig.h"
#include "config/ufmMiscelaneousSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace corvane::test {
namespace {

using namespace corvane::misc;

// Stands in for a child dialog that another unit builds.
class StandIn : public TDeviceDialog {
public:
    StandIn(QWidget* Owner, TCorvane* Device, TMiscChild Kind, const TMiscChildOptions& How)
        : TDeviceDialog(Owner, Device), Kind(Kind), How(How)
    {
        // Counts dialogs built, which shows whether a click made a new one or found the open one.
        ++made;
    }
    void load() override { ++loads; }
    // Counted in a static because the object may be gone by the time the test looks.
    void Closing() override { ++closings; }

    TMiscChild Kind;
    // The options the hub passed when it built the child, kept so that a test can read HideFpga.
    TMiscChildOptions How;
    int loads = 0;
    // The device IDs handed over with clock readings, in order of arrival.
    std::vector<int> clocks;
    static inline int made = 0;
    static inline int closings = 0;
};

// The GPIO kinds are absent, so those links open the real dialogs.
constexpr TMiscChild kStandIns[] = {TMiscChild::Vumeters,        TMiscChild::HeadPhones,       TMiscChild::AuxData,
                                    TMiscChild::Buzzer,          TMiscChild::WebUser,          TMiscChild::NolkPermissions,
                                    TMiscChild::MorvikPermissions, TMiscChild::Versions,      TMiscChild::DateTime,
                                    TMiscChild::ConfigManagement};

class MiscHubTest : public MiscFixture {
protected:
    void SetUp() override
    {
        MiscFixture::SetUp();
        // Statics outlive a test, so the counts start again here.
        StandIn::made = 0;
        StandIn::closings = 0;
        // Every child another unit builds is a stand-in here.
        for (TMiscChild kind : kStandIns) {
            // The kind is captured by value because the builder runs later, when a link is clicked
            // and the loop is over.
            TMiscChildRow row{kind, [kind](QWidget* hub, TCorvane* d, const TMiscChildOptions& how) -> TDeviceDialog* {
                                  return new StandIn(hub, d, kind, how);
                              }};
            // Clock readings have a route of their own, apart from load(). The cast holds because
            // this row's builder makes a StandIn.
            if (kind == TMiscChild::DateTime)
                row.ClockReceived = [](TDeviceDialog* child, int id) { static_cast<StandIn*>(child)->clocks.push_back(id); };
            // Kept in the fixture so that the rows stay in force for the whole test, not just for
            // this loop.
            standIns.push_back(std::make_unique<TScopedMiscChild>(row));
        }
        owner = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        hub = nullptr;
        owner.reset();
        standIns.clear();
        MiscFixture::TearDown();
    }

    TfmMiscelaneousSettings* open(TCorvane* d)
    {
        // The result is null if the model's hub is not of this class, and the callers assert on
        // that. The owner widget is the parent and frees a hub that is still open at the end.
        hub = qobject_cast<TfmMiscelaneousSettings*>(config::CreateMiscellaneousHub(owner.get(), d));
        if (hub)
            hub->show();
        return hub;
    }
    void click(TMiscLink link) { QTest::mouseClick(hub->Link(link), Qt::LeftButton); }
    // Valid for the kinds in kStandIns; a GPIO kind would be cast to the wrong type. A child that
    // is not open gives null.
    StandIn* standIn(TMiscChild kind) const { return static_cast<StandIn*>(hub->Child(kind)); }

    std::vector<std::unique_ptr<TScopedMiscChild>> standIns;
    std::unique_ptr<QWidget> owner;
    QPointer<TfmMiscelaneousSettings> hub;
};

// ---------------------------------------------------------------- links by model

TEST_F(MiscHubTest, EachModelsHubOffersItsLinksAndEachOpensItsDialog)
{
    using L = TMiscLink;
    using C = TMiscChild;
    struct Case {
        TCorvaneModel model;
        const char* hubName;
        const char* title;
        const char* operations;
        std::vector<std::pair<L, C>> opens; // offered links that open a child
        bool hidesFpga;
    };
    const std::vector<std::pair<L, C>> common = {{L::Buzzer, C::Buzzer},     {L::WebUser, C::WebUser},
                                                 {L::Versions, C::Versions}, {L::DateTime, C::DateTime},
                                                 {L::ManageConfig, C::ConfigManagement}};
    // The modal lock dialogs open last: they block the hub.
    auto with = [&](const std::vector<std::pair<L, C>>& own) {
        // Works on a copy, so the shared list stays as it is for the next model. The model's own
        // links follow the common ones, which puts the permissions link at the end.
        std::vector<std::pair<L, C>> all = common;
        all.insert(all.end(), own.begin(), own.end());
        return all;
    };
    // Models that share a hub can differ in what a link opens. Models 3, 6 and 7 use the Talum
    // hub, but Gpio opens GpioTalum3 on 7; models 5 and 8 use the Nolk hub, but each has its own
    // lock dialog.
    const std::vector<Case> cases = {
        {1, "TfmMiscelaneousSettings", "ControlCORVANE", "Equipment operations",
         with({{L::Vumeters, C::Vumeters}, {L::HeadPhones, C::HeadPhones}, {L::Gpio, C::Gpio}, {L::AuxData, C::AuxData}}),
         false},
        {2, "TfmMiscelaneousSettingsOstrand", "ControlCORVANE", "Equipment operations", with({{L::AuxData, C::AuxData}}),
         true},
        {3, "TfmMiscelaneousSettingsTalum", "ControlCORVANE", "Action",
         with({{L::Gpio, C::GpioTalum}, {L::AuxData, C::AuxData}}), true},
        {4, "TfmMiscelaneousSettingsVastrel", "controlCORVANE", "Equipment operations",
         with({{L::Vumeters, C::Vumeters}, {L::HeadPhones, C::HeadPhones}, {L::Gpio, C::GpioTalum},
               {L::AuxData, C::AuxData}}),
         false},
        {5, "TfmMiscelaneousSettingsNolk", "ControlCORVANE", "Action", with({{L::Permissions, C::NolkPermissions}}),
         false},
        {6, "TfmMiscelaneousSettingsTalum", "ControlCORVANE", "Action",
         with({{L::Gpio, C::GpioTalum}, {L::AuxData, C::AuxData}}), true},
        {7, "TfmMiscelaneousSettingsTalum", "ControlCORVANE", "Action",
         with({{L::Gpio, C::GpioTalum3}, {L::AuxData, C::AuxData}}), true},
        {8, "TfmMiscelaneousSettingsNolk", "ControlCORVANE", "Action", with({{L::Permissions, C::MorvikPermissions}}),
         false},
    };
    // Includes the links a model does not offer, so that the loop below can check that they are
    // hidden.
    const L all[] = {L::Vumeters, L::HeadPhones, L::Gpio,   L::AuxData, L::Buzzer,       L::WebUser,
                     L::Permissions, L::Versions, L::DateTime, L::Reboot, L::ManageConfig, L::Close};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.hubName + std::string(" model ") + std::to_string(c.model));
        ASSERT_NE(open(make(c.model)), nullptr);
        EXPECT_EQ(hub->objectName(), QLatin1String(c.hubName));
        EXPECT_EQ(hub->windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(Control<QLabel>(hub, QStringLiteral("LHeadOperations"))->text(), QLatin1String(c.operations));
        EXPECT_EQ(Control<QLabel>(hub, QStringLiteral("LCorvane"))->text(), QStringLiteral("Studio A"));
        for (L link : all) {
            // Reboot and Close open no child, so they are missing from the table and are added
            // here. On model 2, for example, AuxData is expected and Gpio is not.
            const bool offered = link == L::Reboot || link == L::Close
                                 || std::any_of(c.opens.begin(), c.opens.end(), [&](auto& o) { return o.first == link; });
            // isVisible() is true just for a widget whose window is shown too, so this relies on
            // open() having shown the hub.
            EXPECT_EQ(hub->Link(link)->isVisible(), offered) << hub->Link(link)->objectName().toStdString();
            EXPECT_TRUE(hub->Link(link)->isEnabled());
        }
        EXPECT_EQ(hub->Link(L::ManageConfig)->objectName(),
                  c.model == 2 ? QStringLiteral("Label6") : QStringLiteral("Label4"));
        for (const auto& [link, kind] : c.opens) {
            click(link);
            TDeviceDialog* child = hub->Child(kind);
            ASSERT_NE(child, nullptr) << hub->Link(link)->objectName().toStdString();
            EXPECT_EQ(child->parentWidget(), hub.data());
            EXPECT_TRUE(child->isVisible());
            if (kind == C::Versions) {
                EXPECT_EQ(static_cast<StandIn*>(child)->How.HideFpga, c.hidesFpga);
            }
            if (kind == C::NolkPermissions || kind == C::MorvikPermissions) {
                EXPECT_TRUE(child->isModal());
            }
        }
        // Only the GPIO dialog is built here: it is the real one.
        if (TDeviceDialog* gpio = hub->Child(C::Gpio)) {
            EXPECT_NE(qobject_cast<TfmGPIOConfig*>(gpio), nullptr);
        }
        if (TDeviceDialog* gpio = hub->Child(C::GpioTalum)) {
            EXPECT_NE(qobject_cast<TfmGPIOConfigTalum*>(gpio), nullptr);
        }
        if (TDeviceDialog* gpio = hub->Child(C::GpioTalum3)) {
            EXPECT_NE(qobject_cast<TfmGPIOConfigTalum3*>(gpio), nullptr);
        }
        // The hub deletes itself after closing, but through a deferred deletion that has to be
        // delivered by hand. The device is released after that, since the hub was built on it.
        hub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(hub.isNull());
        device.reset();
    }
}

TEST_F(MiscHubTest, ThePermissionsCaptionShowsOneAmpersandOnAMorvik)
{
    ASSERT_NE(open(make(8)), nullptr);
    EXPECT_EQ(hub->Link(TMiscLink::Permissions)->text(), QStringLiteral("User interface locks & options"));
    // As rich text a '&' would start an HTML entity; plain text shows the caption as it is
    // written.
    EXPECT_EQ(hub->Link(TMiscLink::Permissions)->textFormat(), Qt::PlainText);
    hub->close();
    device.reset();
    ASSERT_NE(open(make(5)), nullptr);
    EXPECT_EQ(hub->Link(TMiscLink::Permissions)->text(), QStringLiteral("User Interface permissions"));
}

TEST_F(MiscHubTest, ADialogNotBuiltLeavesItsLinkDisabled)
{
    TScopedMiscChild unbuilt({TMiscChild::Buzzer, {}});
    ASSERT_NE(open(make(1)), nullptr);
    // The link is still shown, unlike one the model does not offer.
    EXPECT_TRUE(hub->Link(TMiscLink::Buzzer)->isVisible());
    EXPECT_FALSE(hub->Link(TMiscLink::Buzzer)->isEnabled());
    // Qt does not deliver mouse clicks to a disabled widget, so nothing may be built.
    click(TMiscLink::Buzzer);
    EXPECT_EQ(hub->Child(TMiscChild::Buzzer), nullptr);
    EXPECT_EQ(StandIn::made, 0);
}

TEST_F(MiscHubTest, AnOpenChildIsNotOpenedTwice)
{
    ASSERT_NE(open(make(7)), nullptr);
    click(TMiscLink::Buzzer);
    // A QPointer, because the test later checks that the dialog has been deleted.
    QPointer<TDeviceDialog> buzzer = hub->Child(TMiscChild::Buzzer);
    ASSERT_FALSE(buzzer.isNull());
    click(TMiscLink::Buzzer);
    // The count shows that no second dialog was built, and the next check that the first is still
    // the registered one.
    EXPECT_EQ(StandIn::made, 1);
    EXPECT_EQ(hub->Child(TMiscChild::Buzzer), buzzer.data());
    EXPECT_TRUE(hub->Link(TMiscLink::Buzzer)->isEnabled()) << "the link stays enabled";

    click(TMiscLink::Gpio);
    QPointer<TDeviceDialog> gpio = hub->Child(TMiscChild::GpioTalum3);
    ASSERT_FALSE(gpio.isNull());
    click(TMiscLink::Gpio);
    // The real dialog keeps no count, so the hub's children of its class are counted instead.
    EXPECT_EQ(hub->findChildren<TfmGPIOConfigTalum3*>().size(), 1);

    // Closed by the user, the child goes and its link opens a new one.
    buzzer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(buzzer.isNull());
    // The hub must forget a closed child, or the next click would find a dialog that no longer
    // exists.
    EXPECT_EQ(hub->Child(TMiscChild::Buzzer), nullptr);
    click(TMiscLink::Buzzer);
    // The count is a total for the test: the first dialog and this new one.
    EXPECT_EQ(StandIn::made, 2);
    EXPECT_NE(hub->Child(TMiscChild::Buzzer), nullptr);
}

// ---------------------------------------------------------------- refreshing

TEST_F(MiscHubTest, ADeviceItemsNotificationReloadsTheChildrenTheHubLists)
{
    struct Case {
        TCorvaneModel model;
        TMiscChild gpio;
        // Also false where the hub has no GPIO link; there the dialog is not found and the combo
        // box checks are skipped.
        bool gpioReloads;
        std::vector<TMiscChild> reloaded;
    };
    // A GPIO dialog is reloaded on models 1 and 4 but left alone on 3, although it is open there.
    // Versions, DateTime and ConfigManagement are in no list.
    const std::vector<Case> cases = {
        {1, TMiscChild::Gpio, true,
         {TMiscChild::Vumeters, TMiscChild::HeadPhones, TMiscChild::AuxData, TMiscChild::Buzzer, TMiscChild::WebUser}},
        {4, TMiscChild::GpioTalum, true,
         {TMiscChild::Vumeters, TMiscChild::HeadPhones, TMiscChild::AuxData, TMiscChild::Buzzer, TMiscChild::WebUser}},
        {3, TMiscChild::GpioTalum, false, {TMiscChild::AuxData, TMiscChild::Buzzer, TMiscChild::WebUser}},
        {2, TMiscChild::Gpio, false, {TMiscChild::AuxData, TMiscChild::Buzzer, TMiscChild::WebUser}},
        {5, TMiscChild::Gpio, false, {TMiscChild::Buzzer, TMiscChild::WebUser}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        TCorvane* d = connected(c.model);
        // Set before the hub opens, so the dialog starts on FORCE_0 and a reload has a known item
        // to return to.
        d->EditInfo().DeviceLists.DigBinOutputs.GetItem(0)->Config.Function = gpoFunctionForce0;
        ASSERT_NE(open(d), nullptr);
        // Every link that opens a dialog here, the never-refreshed ones included.
        for (TMiscLink link : HubLook(hub->Variant()).Links) {
            // Reboot would ask its question, Close would end the hub, and the modal permissions
            // dialog would block the other links.
            if (link != TMiscLink::Reboot && link != TMiscLink::Close && link != TMiscLink::Permissions)
                click(link);
        }
        // On models 2 and 5 no GPIO dialog is open, so the pointer stays null.
        auto* gpo1 = hub->Child(c.gpio) ? hub->Child(c.gpio)->findChild<QComboBox*>(QStringLiteral("CGPO1")) : nullptr;
        if (gpo1)
            gpo1->setCurrentIndex(gpo1->count() - 1); // the user's edit

        // The buzzer was read: every listed child reloads, not only the buzzer dialog.
        notifyChanged(QStringLiteral("<device name=\"dev_buzzer_1\"><configuration><ring_on_call>no</ring_on_call>"
                                     "</configuration></device>"));
        // The buzzer dialog is in the reload list of each model here, so its first load() tells
        // that the notification has arrived.
        ASSERT_TRUE(fake.waitFor([&] { return standIn(TMiscChild::Buzzer)->loads > 0; }));
        for (TMiscChild kind : kStandIns) {
            if (StandIn* child = standIn(kind)) {
                // Exactly one load per notification. As the others stay at 0, opening a dialog
                // through the hub does not call load() either.
                EXPECT_EQ(child->loads, std::count(c.reloaded.begin(), c.reloaded.end(), kind) ? 1 : 0) << int(kind);
            }
        }
        // A reload discards the user's edit and returns to the device's value; without one the
        // last item stays selected.
        if (gpo1) {
            // FORCE_0, "Fixed value - Open collector": the Brisal list's third item, a Talum list's second.
            EXPECT_EQ(gpo1->currentIndex(), c.gpioReloads ? (c.model == 1 ? 2 : 1) : gpo1->count() - 1);
        }
        // Loading moves the combo boxes from code, and that must not be taken for a user's change
        // and sent.
        EXPECT_TRUE(changeIds().isEmpty()) << "a reload sends nothing";
        hub->close();
        device.reset();
        // The old link must be down and its frames dropped before the next model connects, or they
        // would be counted for that model.
        fake.waitForClosed();
        fake.clearReceived();
    }
}

TEST_F(MiscHubTest, ClockReadingsReachTheOpenDateAndTimeDialog)
{
    TCorvane* d = connected(1);
    ASSERT_NE(open(d), nullptr);
    const QString rtc = QStringLiteral(
        "<device name=\"dev_rtc_1\"><configuration><time>03/07/2024 08:00:00</time></configuration></device>");
    notifyChanged(rtc); // no dialog open: nobody to tell
    // Lets the first reading be handled while no dialog is open, which must do no harm.
    settle();
    click(TMiscLink::DateTime);
    ASSERT_NE(standIn(TMiscChild::DateTime), nullptr);
    notifyChanged(rtc);
    ASSERT_TRUE(fake.waitFor([&] { return !standIn(TMiscChild::DateTime)->clocks.empty(); }));
    // On a loaded machine the first reading may still arrive after the dialog opened: each names the device.
    for (int clock : standIn(TMiscChild::DateTime)->clocks)
        EXPECT_EQ(clock, id);
    // A reading goes through ClockReceived and does not reload the dialog.
    EXPECT_EQ(standIn(TMiscChild::DateTime)->loads, 0);
}

// ---------------------------------------------------------------- reboot and closing

TEST_F(MiscHubTest, RebootAsksAndOnOkSendsTheResetThenClosesTheLink)
{
    TCorvane* d = connected(1);
    ASSERT_NE(open(d), nullptr);
    // Counts over the whole recording, which this test does not clear, so the 1 expected at the
    // end covers both clicks.
    auto resets = [&] {
        int n = 0;
        for (const QwpFrame& f : fake.frames())
            n += f.firstLine.startsWith("COMMAND reset ") ? 1 : 0;
        return n;
    };

    // The answer the question will get: false stands for Cancel, true for "Ok". It has to be set
    // before the click.
    answer = false;
    click(TMiscLink::Reboot);
    // Fatal, because the next line reads the first message.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], RebootQuestion());
    // Gives an unwanted reset time to arrive before its absence is checked.
    settle();
    EXPECT_EQ(resets(), 0) << "Cancel sends nothing";
    EXPECT_TRUE(d->IsConnected());
    EXPECT_EQ(fake.closedCount(), 0);

    answer = true;
    click(TMiscLink::Reboot);
    // Once the link is closed no more frames can follow, so the reset can be counted without a
    // further wait.
    ASSERT_TRUE(fake.waitForClosed());
    EXPECT_EQ(resets(), 1);
    EXPECT_FALSE(d->IsConnected());
    EXPECT_FALSE(hub.isNull()) << "the hub stays open; its panel closes it on the disconnection";
}

TEST_F(MiscHubTest, ClosingTheHubFreesItsChildrenWithoutTheirClosing)
{
    TCorvane* d = connected(1);
    ASSERT_NE(open(d), nullptr);
    click(TMiscLink::Buzzer);
    click(TMiscLink::WebUser);
    click(TMiscLink::Gpio);
    QPointer<TDeviceDialog> buzzer = hub->Child(TMiscChild::Buzzer);
    QPointer<TDeviceDialog> gpio = hub->Child(TMiscChild::Gpio);
    ASSERT_FALSE(buzzer.isNull());
    ASSERT_FALSE(gpio.isNull());
    // Must end at 1: the hub reports its end once.
    int closed = 0;
    QObject::connect(hub, &QDialog::finished, [&] { ++closed; });

    click(TMiscLink::Close);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(hub.isNull());
    EXPECT_TRUE(buzzer.isNull());
    EXPECT_TRUE(gpio.isNull());
    // The children are deleted as Qt children of the hub, so their Closing() is not called and
    // nothing in it can run.
    EXPECT_EQ(StandIn::closings, 0);
    settle();
    // The real GPIO dialog was open too, and closing the hub must not store or send its list.
    EXPECT_TRUE(changeIds().isEmpty());

    // A new hub starts with nothing open.
    ASSERT_NE(open(d), nullptr);
    // The new hub has its own record of children and takes over none from the closed one.
    for (TMiscChild kind : kStandIns)
        EXPECT_EQ(hub->Child(kind), nullptr);
}

} // namespace
} // namespace corvane::test
