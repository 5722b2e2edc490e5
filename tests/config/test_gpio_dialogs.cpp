// The three GPIO dialogs offscreen on the fake device: what Apply sends, in
// which order, with which functions; the virtual rows; the checks that stop
// Apply; and what a stored value the lists cannot show becomes.
#include "MiscFixture.h"

#include "config/uLinkLabel.h"
#include "config/ufmGPIOConfig.h"
#include "config/ufmMiscelaneousSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace corvane::test {
namespace {

// The configuration of one item in an update body.
QString ItemOf(const QString& body, const QString& name)
{
    // The search includes the quotes, so dev_dig_bin_input_1 cannot match a longer name such as
    // dev_dig_bin_input_10.
    const int start = body.indexOf(QStringLiteral("name=\"%1\"").arg(name));
    // An item that is not in the body gives an empty string, so a later contains() on one of its
    // tags fails instead of finding the tag in another item.
    if (start < 0)
        return QString();
    // The end tag is searched from the item's name onwards; from the start of the body it would
    // find the end of an earlier item.
    return body.mid(start, body.indexOf(QStringLiteral("</device>"), start) - start);
}

QString Tag(const QString& tag, const QString& value)
{
    // Both values go in with one arg() call, so a percent sign in the value is not taken for a
    // place marker. Tag("function", "CALL") gives <function>CALL</function>, and an empty value
    // gives the two tags with nothing between them.
    return QStringLiteral("<%1>%2</%1>").arg(tag, value);
}

// The fixture opens a dialog under a plain parent widget and works its controls by object name.
// Tests fill in rows, press Apply and read the update bodies by their change number. The dialog is
// held in a QPointer, which turns null when the dialog is deleted, so a test can still ask after
// Apply whether it is closed.
class GpioDialogTest : public MiscFixture {
public:
    void SetUp() override
    {
        MiscFixture::SetUp();
        owner = std::make_unique<QWidget>();
    }
    // The dialogs were given a pointer to the device, so the parent and the dialogs still under it
    // are destroyed before the base class takes its part down.
    void TearDown() override
    {
        dialog = nullptr;
        owner.reset();
        MiscFixture::TearDown();
    }

    // Models 1 and 7 have a dialog class each and the other models share the third. Opening again
    // only moves the pointer: an earlier dialog is not deleted here and remains under the parent
    // widget.
    TGpioDialog* open(TCorvane* d)
    {
        switch (d->Model()) {
        case 1: dialog = new TfmGPIOConfig(owner.get(), d); break;
        case 7: dialog = new TfmGPIOConfigTalum3(owner.get(), d); break;
        default: dialog = new TfmGPIOConfigTalum(owner.get(), d); break;
        }
        dialog->show();
        return dialog;
    }
    // A combo box is the default type, so control(name) without a type gives a list.
    template <typename T = QComboBox>
    T* control(const QString& name) const { return Control<T>(dialog, name); }
    void select(const QString& list, int index) { control(list)->setCurrentIndex(index); }
    void type(const QString& edit, const QString& text)
    {
        auto* e = control<QLineEdit>(edit);
        // Clearing first and then sending real key strokes lets the edit accept or refuse each
        // character as it would from a user. An empty text just leaves the field blank.
        e->clear();
        QTest::keyClicks(e, text);
    }
    // On the round button: a wide radio button takes no click beside its text.
    static void clickRadio(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2)); }
    // The dialog may be deleted by this click, so callers test the pointer for null before they
    // use it again.
    void apply() { QTest::mouseClick(control<QPushButton>(QStringLiteral("BOk")), Qt::LeftButton); }
    // Satisfied by n or more messages; where the exact number matters, callers compare the whole
    // list afterwards.
    bool waitUpdates(int n) { return fake.waitFor([&] { return changeIds().size() >= n; }); }

    std::unique_ptr<QWidget> owner;
    QPointer<TGpioDialog> dialog;
};

// Each case runs on its own connection: the choices are made, Apply is pressed, and then the order
// of the four messages, the functions, the modes and the absent items are checked.
TEST_F(GpioDialogTest, ApplySendsTheFourListsInTheVariantsOrderWithTheChosenFunctions)
{
    struct Case {
        TCorvaneModel model;
        std::vector<std::pair<const char*, int>> choices; // list, index
        const char* toggled;                              // a GPI switched to Toggle
        QList<int> order;
        std::vector<std::pair<const char*, const char*>> sent; // item, function
        std::vector<const char*> notSent;
        int pageAtOpening;
    };
    // The indexes are positions in each variant's own lists, so the same number can mean different
    // functions. Index 1 of CGPI1 sends CALL on model 1 and NONE on model 4, and on model 4 index
    // 0 means ON_AIR for GPI 2 but CALL for GPI 3. The order differs too: models 1 and 4 send
    // virtual inputs before the real outputs, model 7 sends both real lists first.
    const std::vector<Case> cases = {
        {1,
         {{"CGPI1", 1}, {"CGPI2", 2}, {"CGPO1", 2}, {"CGPO2", 3}},
         "RToggle1",
         {120, 135, 121, 136},
         {{"dev_dig_bin_input_1", "CALL"},
          {"dev_dig_bin_input_2", "NONE"},
          {"dev_dig_bin_output_1", "FORCE_0"},
          {"dev_dig_bin_output_2", "FORCE_1"}},
         {"dev_dig_bin_input_3", "dev_dig_bin_output_3"},
         1},
        {4,
         {{"CGPI1", 1}, {"CGPI2", 0}, {"CGPI3", 0}, {"CGPI4", 1}, {"CGPO1", 0}, {"CGPO2", 2}, {"CGPO3", 1}, {"CGPO4", 0}},
         "RToggle3",
         {120, 135, 121, 136},
         {{"dev_dig_bin_input_1", "NONE"},
          {"dev_dig_bin_input_2", "ON_AIR"},
          {"dev_dig_bin_input_3", "CALL"},
          {"dev_dig_bin_input_4", "NONE"},
          {"dev_dig_bin_output_1", "INCOMING"},
          {"dev_dig_bin_output_2", "FORCE_1"},
          {"dev_dig_bin_output_3", "FORCE_0"},
          {"dev_dig_bin_output_4", "SYNC"}},
         {"dev_dig_bin_output_5"},
         0},
        {7,
         {{"CGPI1", 0}, {"CGPI2", 0}, {"CGPI3", 1}, {"CGPI4", 0}, {"CGPO1", 1}, {"CGPO2", 0}, {"CGPO3", 0}, {"CGPO4", 2},
          {"CGPO5", 0}, {"CGPO6", 2}},
         "RToggle2",
         {120, 121, 135, 136},
         {{"dev_dig_bin_input_1", "CALL"},
          {"dev_dig_bin_input_2", "ON_AIR"},
          {"dev_dig_bin_input_3", "NONE"},
          {"dev_dig_bin_output_1", "FORCE_0"},
          {"dev_dig_bin_output_4", "FORCE_1"},
          {"dev_dig_bin_output_5", "RX"},
          {"dev_dig_bin_output_6", "FORCE_1"}},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        ASSERT_NE(open(connected(c.model)), nullptr);
        EXPECT_EQ(control<QTabWidget>(QStringLiteral("pgc1"))->currentIndex(), c.pageAtOpening);
        for (const auto& [list, index] : c.choices)
            select(QLatin1String(list), index);
        // Every input is put to Pulse first, so that the one switched below is the only Toggle. A
        // missing radio button is skipped, as not every variant needs to have all four.
        for (const char* radio : {"RPulse1", "RPulse2", "RPulse3", "RPulse4"}) {
            if (auto* r = dialog->findChild<QRadioButton*>(QLatin1String(radio)))
                clickRadio(r);
        }
        clickRadio(control<QRadioButton>(QLatin1String(c.toggled)));
        apply();
        ASSERT_TRUE(waitUpdates(4));
        EXPECT_EQ(changeIds(), c.order);
        // The null test has to come first, because a dialog that deletes itself on closing can no
        // longer be asked whether it is visible.
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()) << "Apply closes";
        for (const auto& [item, function] : c.sent) {
            // The item's name selects the body: inputs are looked up in message 120 and outputs in
            // 121.
            const QString xml = ItemOf(QByteArray(item).contains("input") ? update(120) : update(121),
                                       QLatin1String(item));
            EXPECT_TRUE(xml.contains(Tag(QStringLiteral("function"), QLatin1String(function)))) << item << "\n"
                                                                                               << xml.toStdString();
        }
        // Items the variant does not have must be in neither body. The list is empty for model 7,
        // so nothing is checked there.
        for (const char* item : c.notSent)
            EXPECT_FALSE(update(120).contains(QLatin1String(item)) || update(121).contains(QLatin1String(item))) << item;
        // "RToggle" has seven letters, so character 7 is the input's digit: RToggle3 leads to
        // dev_dig_bin_input_3.
        const QString toggledItem = QStringLiteral("dev_dig_bin_input_") + QLatin1Char(c.toggled[7]);
        EXPECT_TRUE(ItemOf(update(120), toggledItem).contains(Tag(QStringLiteral("mode"), QStringLiteral("TOGGLE"))));
        // Input 1 shows that the modes stay separate: it has to be TOGGLE on model 1, where it was
        // the one switched, and PULSE on models 4 and 7, where another input was.
        EXPECT_TRUE(ItemOf(update(120), QStringLiteral("dev_dig_bin_input_1"))
                        .contains(Tag(QStringLiteral("mode"), c.toggled[7] == '1' ? QStringLiteral("TOGGLE")
                                                                                   : QStringLiteral("PULSE"))))
            << update(120).toStdString();
        // The device goes and its connection is closed before the list is cleared; otherwise a
        // late message could be counted in the next model's case.
        device.reset();
        fake.waitForClosed();
        fake.clearReceived();
    }
}

// Some rows are changed and the rest left alone, then both virtual lists are read back from the
// messages 135 and 136.
TEST_F(GpioDialogTest, TheVirtualPageIsSentAsShown)
{
    TCorvane* d = connected(1);
    ASSERT_NE(open(d), nullptr);
    // The reference reply's first virtual GPI: CALL, 192.168.10.101, ID 1.
    EXPECT_EQ(control(QStringLiteral("cbbVGPI1"))->currentIndex(), 0);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("jvpdrsVGPI1"))->text(), QStringLiteral("192.168.10.101"));
    EXPECT_EQ(control<QSpinBox>(QStringLiteral("seVGPI1"))->value(), 1);
    // The first entry depends on the row: for output 5 it is this alarm, and index 0 of output 6
    // is sent as RX below.
    EXPECT_EQ(control(QStringLiteral("cbbVGPO5"))->itemText(0), QStringLiteral("CH1 AudioRX Alarm"));

    select(QStringLiteral("cbbVGPI2"), 0);
    type(QStringLiteral("jvpdrsVGPI2"), QString()); // a filter may stay blank
    control<QSpinBox>(QStringLiteral("seVGPI2"))->setValue(200);
    select(QStringLiteral("cbbVGPI4"), 1);
    select(QStringLiteral("cbbVGPO6"), 0);
    // Only three parts are typed. The missing last one is sent as 0, so the address goes out as
    // 10.0.3.0.
    type(QStringLiteral("jvpdrsVGPO6"), QStringLiteral("10.0.3"));
    control<QSpinBox>(QStringLiteral("seVGPO6"))->setValue(9);
    select(QStringLiteral("cbbVGPO3"), 1);
    apply();
    ASSERT_TRUE(waitUpdates(4));

    const QString gpi2 = ItemOf(update(135), QStringLiteral("dev_virt_bin_input_2"));
    EXPECT_TRUE(gpi2.contains(Tag(QStringLiteral("virt_id"), QStringLiteral("200")))) << gpi2.toStdString();
    EXPECT_TRUE(gpi2.contains(Tag(QStringLiteral("function"), QStringLiteral("ON_AIR"))));
    // The blank filter has to be sent as an empty tag and not left out.
    EXPECT_TRUE(gpi2.contains(Tag(QStringLiteral("filter_ip"), QString())));
    EXPECT_TRUE(ItemOf(update(135), QStringLiteral("dev_virt_bin_input_4"))
                    .contains(Tag(QStringLiteral("function"), QStringLiteral("NONE"))));
    const QString gpo6 = ItemOf(update(136), QStringLiteral("dev_virt_bin_output_6"));
    EXPECT_TRUE(gpo6.contains(Tag(QStringLiteral("function"), QStringLiteral("RX")))) << gpo6.toStdString();
    EXPECT_TRUE(gpo6.contains(Tag(QStringLiteral("dest_ip"), QStringLiteral("10.0.3.0"))));
    EXPECT_TRUE(gpo6.contains(Tag(QStringLiteral("virt_id"), QStringLiteral("9"))));
    EXPECT_TRUE(ItemOf(update(136), QStringLiteral("dev_virt_bin_output_3"))
                    .contains(Tag(QStringLiteral("function"), QStringLiteral("NONE"))));
    // All six outputs go out, the untouched ones too, each named once.
    EXPECT_EQ(update(136).count(QStringLiteral("dev_virt_bin_output_")), 6);
}

// Each case starts from a valid page, breaks it in one way and presses Apply. A message must leave
// the dialog open and the link silent; without one, all four updates must go out.
TEST_F(GpioDialogTest, AFailedCheckShowsItsMessageAndSendsNothing)
{
    struct Case {
        const char* what;
        std::function<void(GpioDialogTest&)> enter;
        // Counts from 1 into the wording list of the model.
        int message; // 0: passes
    };
    // In these rows index 0 is an active function and index 1 is NONE. The same holds for the
    // inputs below.
    auto gpo = [](GpioDialogTest& t, int row, int index, const QString& ip, int id) {
        t.select(QStringLiteral("cbbVGPO%1").arg(row), index);
        t.type(QStringLiteral("jvpdrsVGPO%1").arg(row), ip);
        t.control<QSpinBox>(QStringLiteral("seVGPO%1").arg(row))->setValue(id);
    };
    auto gpi = [](GpioDialogTest& t, int row, int index, int id) {
        t.select(QStringLiteral("cbbVGPI%1").arg(row), index);
        t.control<QSpinBox>(QStringLiteral("seVGPI%1").arg(row))->setValue(id);
    };
    const std::vector<Case> cases = {
        {"GPI 1 active and GPI 2 at NONE share ID 5", [&](GpioDialogTest& t) { gpi(t, 1, 0, 5); gpi(t, 2, 1, 5); }, 1},
        {"GPI 1 at NONE and GPI 2 active share ID 5", [&](GpioDialogTest& t) { gpi(t, 1, 1, 5); gpi(t, 2, 0, 5); }, 0},
        {"GPO 2 active without destination", [&](GpioDialogTest& t) { gpo(t, 2, 0, QString(), 2); }, 2},
        {"GPO 2 active to 0.0.0.0", [&](GpioDialogTest& t) { gpo(t, 2, 0, QStringLiteral("0.0.0.0"), 2); }, 0},
        {"GPO 1 and 4 with ID 7 to 10.0.0.2",
         [&](GpioDialogTest& t) {
             gpo(t, 1, 0, QStringLiteral("10.0.0.2"), 7);
             gpo(t, 4, 0, QStringLiteral("10.0.0.2"), 7);
         },
         3},
        {"GPO 1 and 4 with ID 7 to two addresses",
         [&](GpioDialogTest& t) {
             // The ID is shared but the addresses differ, so there is no clash: outputs are
             // duplicates only if both are equal.
             gpo(t, 1, 0, QStringLiteral("10.0.0.2"), 7);
             gpo(t, 4, 0, QStringLiteral("10.0.0.3"), 7);
         },
         0},
        {"a GPI duplicate and a blank destination",
         [&](GpioDialogTest& t) {
             // Two faults at once, inputs 3 and 4 sharing ID 4 and output 5 without an address.
             // Only the first message is expected, so the inputs are checked first and the check
             // stops there.
             gpi(t, 3, 0, 4);
             gpi(t, 4, 0, 4);
             gpo(t, 5, 0, QString(), 5);
         },
         1},
    };
    // The same three checks are worded differently in the two variants, so each case runs once for
    // each wording.
    const std::map<TCorvaneModel, QStringList> wording = {
        {1,
         {"Virtual GPI IDs duplicates.", "Virtual GPO IP Address needed.",
          "Virtual GPO IDs duplicates with Same IP Address."}},
        {7,
         {"Virtual GPI IDs duplicated.", "Virtual GPO destination IP Address needed.",
          "Duplicated virtual GPO IDs with same destination IP Address."}},
    };
    for (const auto& [model, texts] : wording) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", model " + std::to_string(model));
            // The connected device is reused for all cases of one model, and a new connection is
            // made only when the model changes.
            TCorvane* d = device && device->Model() == model ? device.get() : connected(model);
            // Drops the messages of connecting and of the case before, since a passing case has
            // sent its four updates.
            fake.clearReceived();
            messages.clear();
            open(d);
            // A valid start: every row at NONE, distinct IDs.
            for (int i = 1; i <= 4; ++i)
                gpi(*this, i, 1, i);
            for (int i = 1; i <= 6; ++i)
                gpo(*this, i, 1, QStringLiteral("10.0.0.%1").arg(i), i);
            // Runs after the valid start, so it overwrites only the rows the case is about.
            c.enter(*this);
            apply();
            if (c.message == 0) {
                EXPECT_TRUE(messages.isEmpty());
                ASSERT_TRUE(waitUpdates(4));
                EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
            } else {
                // Message 1 is entry 0. Comparing the whole list also proves that no second
                // message was shown.
                EXPECT_EQ(messages, QStringList{texts[c.message - 1]});
                // A refused Apply must stay silent, so time is given for a stray update before the
                // list is checked.
                settle();
                EXPECT_TRUE(changeIds().isEmpty());
                ASSERT_FALSE(dialog.isNull());
                EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open with the user's values";
                dialog->close();
            }
        }
    }
}

TEST_F(GpioDialogTest, EveryVariantIsCaptionedWithTheProgramsName)
{
    // One model for each branch of open(): 1 and 7 have their own classes, and 3 stands for the
    // shared one.
    for (TCorvaneModel model : {TCorvaneModel(1), TCorvaneModel(3), TCorvaneModel(7)}) {
        open(make(model));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ControlCORVANE")) << int(model);
        dialog->close();
    }
}

TEST_F(GpioDialogTest, AMistypedAddressIsKeptAndNamed)
{
    TCorvane* d = connected(1);
    ASSERT_NE(open(d), nullptr);
    // The first text has a part above 255 and a trailing letter, the second only a last part of
    // 300. Both must stay in the edit exactly as typed, so that the message can quote them.
    for (const char* typed : {"999.1.1.1x", "10.1.1.300"}) {
        // The second round must not see the message of the first, because the list is compared as
        // a whole.
        messages.clear();
        type(QStringLiteral("jvpdrsVGPI3"), QString::fromLatin1(typed));
        EXPECT_EQ(control<QLineEdit>(QStringLiteral("jvpdrsVGPI3"))->text(), QString::fromLatin1(typed));
        apply();
        EXPECT_EQ(messages, QStringList{QStringLiteral("'%1' is not a valid IP address").arg(typed)});
        settle();
        EXPECT_TRUE(changeIds().isEmpty());
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
    }
    dialog->close();
}

// A stored function that has no entry in the list leaves it without a selection, and Apply must
// then keep the stored function. The input mode is treated differently: an unknown mode is
// replaced.
TEST_F(GpioDialogTest, StoredValuesTheListsCannotShow)
{
    struct Case {
        TCorvaneModel model;
        quint8 gpo1Stored;
        quint8 gpo1Written;    // after Apply with no selection
        quint8 gpi1ModeWritten; // stored mode unknown
    };
    // RX is not among the entries of the first output on models 1 and 3, and NONE is not on model
    // 7, so each row stores a function its own list cannot show.
    const std::vector<Case> cases = {
        {1, gpoFunctionRx, gpoFunctionRx, gpiModePulse},       // Pulse checked by design; the list keeps RX
        {3, gpoFunctionRx, gpoFunctionRx, gpiModeToggle}, // neither checked; the device's function kept
        {7, gpoFunctionNone, gpoFunctionNone, gpiModeToggle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        TCorvane* d = make(c.model);
        TDeviceLists& lists = d->EditInfo().DeviceLists;
        // The values are put in before the dialog opens, because they decide what it shows. The
        // model is changed through EditInfo() and read back through Info().
        lists.DigBinOutputs.GetItem(0)->Config.Function = c.gpo1Stored;
        lists.DigBinInputs.GetItem(0)->Config.Mode = gpiModeUnknown;
        lists.DigBinInputs.GetItem(0)->Config.Function = gpiFunctionUnknown;
        open(d);
        // -1 is Qt's index for no selection.
        EXPECT_EQ(control(QStringLiteral("CGPO1"))->currentIndex(), -1);
        EXPECT_EQ(control(QStringLiteral("CGPI1"))->currentIndex(), -1);
        apply(); // the link is down: the model is written, nothing goes out
        EXPECT_EQ(d->Info().DeviceLists.DigBinOutputs.GetItem(0)->Config.Function, c.gpo1Written);
        // The unknown mode does not survive Apply: model 1 writes Pulse, models 3 and 7 write
        // Toggle.
        EXPECT_EQ(d->Info().DeviceLists.DigBinInputs.GetItem(0)->Config.Mode, c.gpi1ModeWritten);
        EXPECT_EQ(d->Info().DeviceLists.DigBinInputs.GetItem(0)->Config.Function, gpiFunctionUnknown);
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
        device.reset();
    }
}

// The Talum hub never reloads its GPIO dialog: what the user changed goes
// back as changed, what the user left goes back as the device last reported it.
TEST_F(GpioDialogTest, TheTalumHubsDialogSendsNewerReportsOfWhatTheUserLeft)
{
    TCorvane* d = connected(3);
    TDeviceLists& lists = d->EditInfo().DeviceLists;
    // Known starting values, set before the dialog is opened and different from what the device
    // reports later, so that old and new values can be told apart.
    lists.DigBinOutputs.GetItem(0)->Config.Function = gpoFunctionIncoming;
    lists.DigBinOutputs.GetItem(1)->Config.Function = gpoFunctionSync;
    lists.DigBinInputs.GetItem(0)->Config.Mode = gpiModePulse;
    QPointer<TfmMiscelaneousSettings> hub =
        qobject_cast<TfmMiscelaneousSettings*>(config::CreateMiscellaneousHub(owner.get(), d));
    ASSERT_FALSE(hub.isNull());
    hub->show();
    QTest::mouseClick(hub->Link(misc::TMiscLink::Gpio), Qt::LeftButton);
    // This dialog is made by the hub and not by open(), but storing it in the same pointer lets
    // control(), select() and apply() work on it.
    dialog = qobject_cast<TGpioDialog*>(hub->Child(misc::TMiscChild::GpioTalum));
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(control(QStringLiteral("CGPO2"))->currentIndex(), 0);

    // The user's changes: GPO1 fixed at logic '0', virtual GPO2's ID.
    select(QStringLiteral("CGPO1"), 2);
    // Only the ID of this row is changed. Its function and address stay untouched, which tests
    // that the choice between user and device is made for each field and not for the whole row.
    control<QSpinBox>(QStringLiteral("seVGPO2"))->setValue(12);
    // The device reports GPO1, GPO2, GPI1's mode and virtual GPO2 moved meanwhile.
    notifyChanged(QStringLiteral(
        "<device name=\"dev_dig_bin_output_1\"><configuration><function>FORCE_0</function></configuration></device>"
        "<device name=\"dev_dig_bin_output_2\"><configuration><function>FORCE_0</function></configuration></device>"
        "<device name=\"dev_dig_bin_input_1\"><configuration><mode>TOGGLE</mode></configuration></device>"
        "<device name=\"dev_virt_bin_output_2\"><configuration><function>SYNC</function><virt_id>3</virt_id>"
        "<dest_ip>10.0.0.9</dest_ip></configuration></device>"));
    // Apply must not run before the report is in the model. The ID 3 belongs to the last item of
    // the report.
    ASSERT_TRUE(fake.waitFor([&] { return d->Info().DeviceLists.DigVirOutputs.GetItem(1)->Config.VirtId == 3; }));
    EXPECT_EQ(control(QStringLiteral("CGPO2"))->currentIndex(), 0) << "this hub does not reload its GPIO dialog";

    apply();
    ASSERT_TRUE(waitUpdates(4));
    // Looks one tag up in one item of the given message and prints the item if the value is not
    // there.
    const auto has = [&](int change, const char* item, const QString& tag, const QString& value) {
        const QString xml = ItemOf(update(change), QLatin1String(item));
        EXPECT_TRUE(xml.contains(Tag(tag, value))) << item << " " << xml.toStdString();
    };
    has(121, "dev_dig_bin_output_1", QStringLiteral("function"), QStringLiteral("FORCE_1")); // the user's
    has(121, "dev_dig_bin_output_2", QStringLiteral("function"), QStringLiteral("FORCE_0")); // the device's
    has(120, "dev_dig_bin_input_1", QStringLiteral("mode"), QStringLiteral("TOGGLE"));
    // The user's 12 wins over the reported 3, while the function and the address in the same item
    // are the reported ones.
    has(136, "dev_virt_bin_output_2", QStringLiteral("virt_id"), QStringLiteral("12"));
    has(136, "dev_virt_bin_output_2", QStringLiteral("function"), QStringLiteral("SYNC"));
    has(136, "dev_virt_bin_output_2", QStringLiteral("dest_ip"), QStringLiteral("10.0.0.9"));
    // The hub is deleted here, before the fixture takes down the device it was given.
    delete hub.data();
}

} // namespace
} // namespace corvane::test
