// General settings, About box and equipment colours on a temporary program folder.
#include "device/ui/uMessageService.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "shell/ui/uSettingsRules.h"
#include "shell/ui/uShellServices.h"
#include "shell/ui/ufmAbout.h"
#include "shell/ui/ufmColorEquipment.h"
#include "shell/ui/ufmGeneralSettings.h"
#include "storage/InstallationFixture.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "support/QStringPrinter.h"
#include "support/WidgetTestHelpers.h"

using namespace corvane;
using namespace corvane::settings;

namespace {

// Drives the general settings, About and equipment colour dialogs through their widgets and
// handlers, then reads the outcome back through the settings getters and the installation
// database. The fixture swaps the shared hooks of MessageService and ShellServices for lambdas on
// its own members, so questions and links are recorded and answers come from the test. A test sets
// answer or chosenColour before the call that consults it, and looks at asked or opened
// afterwards. The first test needs none of this and checks the rules for the written keys on plain
// values.
class SettingsWindowsTest : public test::InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no dialog is built on an
        // installation that did not open.
        ASSERT_TRUE(open());
        MessageService::SetResponder([this](const QString& text, bool) {
            asked << text;
            return answer;
        });
        ShellServices::SetUrlOpener([this](const QUrl& url) { opened << url.toString(); });
        ShellServices::SetColourChooser([this](const QColor&) { return chosenColour; });
    }
    void TearDown() override
    {
        // The hooks are static and outlive the test, while the lambdas hold this; left in place
        // they would point into a destroyed fixture.
        MessageService::SetResponder(nullptr);
        ShellServices::SetUrlOpener(nullptr);
        ShellServices::SetColourChooser(nullptr);
        // Runs while folder and module still exist, because gtest destroys the fixture's members
        // only after TearDown.
        flushDeletes();
    }
    

    // Questions and error messages both land here, in the order they were raised.
    QStringList asked;
    QStringList opened;
    // Given to every question until a test changes it; false plays the user who refuses.
    bool answer = true;
    QColor chosenColour;
};

TEST(GeneralSettingsRules, WritesEveryKeyInOrderOrNothing)
{
    GeneralValues values;
    // Only these four values are text that has to parse as an integer. The rest keep the defaults
    // of GeneralValues and still produce their writes.
    values.WatchdogKeepAlive = QStringLiteral("15");
    values.KeepAliveTimeToSend = QStringLiteral("5000");
    values.TimePerformDataIn = QStringLiteral("200");
    values.TimeGetScreen = QStringLiteral("4");
    QString error;
    QStringList keys;
    for (const SettingWrite& write : GeneralWrites(values, &error))
        keys << write.Key;
    // Comparing whole lists makes a moved, missing or extra key fail alike.
    EXPECT_EQ(keys, (QStringList{"MaxTimeDiscovering", "MaxTimeListenAutoInsert", "AvoidAutoDiscovering",
                                 "WatchdogKeepAlive", "KeepAliveTimeToSend", "TimePerformDataIn", "TimeGetScreen",
                                 "CONTACT_GRID_EDT", "LIST_PERM_SHOW", "LIST_RTP_SHOW", "LIST_DEVICE_SHOW",
                                 "LIST_IP_SHOW", "INCOMING_RMT_CONNECT", "LIST_RTP_TX_SHOW"}));
    EXPECT_TRUE(error.isEmpty());

    // Empty text, a trailing letter and a number beyond the 32-bit maximum of 2147483647 are each
    // refused. The bad value belongs to the sixth key, so an empty result also means that the five
    // good writes before it are dropped.
    for (const char* bad : {"", "12a", "99999999999"}) {
        values.TimePerformDataIn = QString::fromLatin1(bad);
        EXPECT_TRUE(GeneralWrites(values, &error).empty()) << bad;
        EXPECT_EQ(error, QStringLiteral("'%1' is not a valid integer value.").arg(QString::fromLatin1(bad)));
    }
}

TEST_F(SettingsWindowsTest, GeneralSettingsOkWritesTheFieldsAndCloses)
{
    // The window has no parent to delete it, so it must see to its own deletion after OK; the
    // QPointer turns null once that has happened.
    auto* window = new TfmGeneralSettings(nullptr, nullptr);
    QPointer<TfmGeneralSettings> alive(window);
    bool written = false;
    window->OnSettingsWritten = [&] { written = true; };
    // 50 and 12 are what a fresh program folder yields; later tests use the same 50 to prove that
    // nothing was written.
    EXPECT_EQ(window->findChild<QSlider*>(QStringLiteral("Bar00"))->value(), 50);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LBar00"))->text(), QStringLiteral("50 sec."));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("EWatchDog"))->text(), QStringLiteral("12"));
    window->findChild<QSlider*>(QStringLiteral("Bar00"))->setValue(77);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LBar00"))->text(), QStringLiteral("77 sec."));
    window->findChild<QSlider*>(QStringLiteral("Bar01"))->setValue(33);
    window->findChild<QCheckBox*>(QStringLiteral("ImgAvoid"))->setChecked(true);
    window->findChild<QLineEdit*>(QStringLiteral("EKeepAlive"))->setText(QStringLiteral("4000"));
    window->findChild<QCheckBox*>(QStringLiteral("ImgIncoming"))->setChecked(false);
    window->findChild<QPushButton*>(QStringLiteral("B1"))->click();
    // The deletion is deferred, so the check on alive has to wait for this call.
    flushDeletes();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(written);
    EXPECT_EQ(GetMaxTimeDiscovering(), 77);
    EXPECT_EQ(GetMaxTimeListenAutoInsert(), 33);
    EXPECT_TRUE(GetAvoidAutoDiscovering());
    EXPECT_EQ(GetKeepAliveTimeToSend(), 4000);
    TdsIni own;
    // Each read passes the opposite of the expected value as its default, so a key that was never
    // written fails the check instead of passing by luck.
    EXPECT_FALSE(own.ReadBool(QStringLiteral("GENERAL"), QStringLiteral("INCOMING_RMT_CONNECT"), true));
    EXPECT_TRUE(own.ReadBool(QStringLiteral("GENERAL"), QStringLiteral("LIST_IP_SHOW"), false));
}

TEST_F(SettingsWindowsTest, GeneralSettingsRefuseABadNumberWithoutWritingAnything)
{
    auto* window = new TfmGeneralSettings(nullptr, nullptr);
    QPointer<TfmGeneralSettings> alive(window);
    // A valid change ahead of the bad field: were the writes made one by one, 77 would be stored
    // before the empty text is reached.
    window->findChild<QSlider*>(QStringLiteral("Bar00"))->setValue(77);
    window->findChild<QLineEdit*>(QStringLiteral("EKeepAlive"))->clear();
    window->B1Click();
    flushDeletes();
    ASSERT_FALSE(alive.isNull()) << "the dialog stays open";
    EXPECT_EQ(asked, QStringList{QStringLiteral("'' is not a valid integer value.")});
    EXPECT_EQ(GetMaxTimeDiscovering(), 50) << "fields before the bad one are not written either";
    // The numeric fields take digits only from the keyboard.
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("EWatchDog"));
    field->clear();
    // Typed as key events because setText would bypass a validator; the x and the minus sign are
    // dropped and 12 remains.
    QTest::keyClicks(field, QStringLiteral("1x2-"));
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    // The refused dialog never closed, so the test has to delete it itself.
    delete window;
}

// The default remote-control password: typed, shown again, kept untouched, cleared.
TEST_F(SettingsWindowsTest, GeneralSettingsKeepTheDefaultRemotePassword)
{
    // Opens a new dialog, notes the text it shows before the edit, applies the edit and presses
    // OK. The returned text therefore tells what the previous call stored, not what this one did.
    const auto okWith = [&](const std::function<void(QLineEdit*)>& edit) {
        auto* window = new TfmGeneralSettings(nullptr, nullptr);
        auto* field = window->findChild<QLineEdit*>(QStringLiteral("EDefaultRemotePass"));
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        const QString shown = field->text();
        edit(field);
        window->findChild<QPushButton*>(QStringLiteral("B1"))->click();
        flushDeletes();
        return shown;
    };
    // Nothing is stored yet, so the field starts empty. The typed text ends up as decimal 42; read
    // as hexadecimal it would be 66.
    EXPECT_EQ(okWith([](QLineEdit* f) { QTest::keyClicks(f, QStringLiteral("0x042")); }), QString());
    EXPECT_EQ(GetDefaultRemotePass(), 42);
    EXPECT_EQ(okWith([](QLineEdit*) {}), QStringLiteral("42"));
    EXPECT_EQ(GetDefaultRemotePass(), 42);
    // An emptied field removes the password: the getter gives nullopt, which stays distinct from a
    // stored 0.
    okWith([](QLineEdit* f) { f->clear(); });
    EXPECT_EQ(GetDefaultRemotePass(), std::nullopt);
}

TEST_F(SettingsWindowsTest, SpinEditWritesAtOnceAndTheNetPageWarns)
{
    auto* window = new TfmGeneralSettings(nullptr, nullptr);
    window->findChild<QSpinBox*>(QStringLiteral("spVUs"))->setValue(5);
    EXPECT_EQ(GetMaxVuToShow(), 5);
    // isHidden looks at the label's own state, whereas isVisible would also depend on its window
    // and page being shown.
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("LReboot"))->isHidden());

    // Refusing the warning must bring the tabs back to page 0; agreeing lets the same call reach
    // page 2.
    answer = false;
    window->Pages()->setCurrentIndex(2);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).startsWith(QStringLiteral("Advanced parameters.")));
    EXPECT_EQ(window->Pages()->currentIndex(), 0);
    answer = true;
    window->Pages()->setCurrentIndex(2);
    EXPECT_EQ(window->Pages()->currentIndex(), 2);
    window->findChild<QPushButton*>(QStringLiteral("BClose"))->click();
    // The 5 survives without OK because the spin box stored it on change.
    EXPECT_EQ(GetMaxVuToShow(), 5);
    EXPECT_EQ(GetMaxTimeDiscovering(), 50);
}

TEST_F(SettingsWindowsTest, AboutShowsAndWritesTheProtocolVersionForTheNextStart)
{
    // Kept to prove that choosing another version changes only the stored setting, not the
    // protocol in use.
    const QString running = QwpVersion;
    auto* about = new TfmAbout(nullptr);
    EXPECT_EQ(about->VersionList()->currentText(), QStringLiteral("QWP VERSION 1.1"));
    EXPECT_EQ(about->CompatibilityLabel(), QStringLiteral("Compatible with codec CPU Version 5.50 or later."));
    EXPECT_EQ(about->VersionLabel(), GetAppVersionText());
    about->VersionList()->setCurrentIndex(0);
    EXPECT_EQ(GetQWPVersion(), QStringLiteral("1.0"));
    EXPECT_EQ(about->CompatibilityLabel(), QStringLiteral("Compatible with codec CPU Version 5.40 or earlier."));
    EXPECT_EQ(QwpVersion, running);
    about->close();
    // A second box reads the stored choice, so it shows 1.0 although the program still runs the
    // former version.
    auto* again = new TfmAbout(nullptr);
    EXPECT_EQ(again->VersionList()->currentText(), QStringLiteral("QWP VERSION 1.0"));

    // The horizontal position alone picks the link: 10 and 54 fall in the first area, 60 in the
    // second, 150 in the third and 200 in the fourth. Five presses thus open four different pages.
    for (int x : {10, 54, 60, 150, 200})
        again->imgLinksMouseDown(x);
    const QStringList pages = MakerPages();
    EXPECT_EQ(opened, (QStringList{pages[0], pages[0], pages[1], pages[2], pages[3]}));
    again->Label3Click();
    EXPECT_EQ(opened.last(), QStringLiteral("mailto:") + SupportAddress());
    again->close();
}

TEST_F(SettingsWindowsTest, TypeColoursGoToEveryTypeAndDeviceInOrder)
{
    // Types 6 and 7 come straight after 3, whose colour they share, ahead of 4 and 5.
    EXPECT_EQ(TypeWriteOrder(), (std::vector<int>{0, 1, 2, 3, 6, 7, 4, 5, 8}));
    const int brisal = module->AddEquipment(QString(), QStringLiteral("10.0.0.1"), 1, QStringLiteral("Brisal"), true, 4422);
    const int talum2 = module->AddEquipment(QString(), QStringLiteral("10.0.0.2"), 6, QStringLiteral("Talum 2"), true, 4422);
    auto* dialog = new TfmColorEquipment(nullptr, module.get());
    int repaints = 0;
    dialog->OnApply = [&] { ++repaints; };
    // Talum 2 and 3 have no entry of their own.
    QStringList types;
    for (int i = 0; i < dialog->TypeTree()->topLevelItemCount(); ++i)
        types << dialog->TypeTree()->topLevelItem(i)->text(0);
    EXPECT_FALSE(types.contains(QStringLiteral("Corvane Talum2")));
    // Select the Talum type and paint it.
    for (int i = 0; i < dialog->TypeTree()->topLevelItemCount(); ++i)
        if (dialog->TypeTree()->topLevelItem(i)->text(0) == QStringLiteral("Corvane Talum"))
            dialog->TypeTree()->setCurrentItem(dialog->TypeTree()->topLevelItem(i));
    // Stops here if the selection did not take, since B1Click would then paint some other group.
    ASSERT_EQ(dialog->ShownTypeGroup(), ColourGroupOf(3));
    chosenColour = QColor(10, 20, 30);
    dialog->B1Click();
    // Red sits in the lowest byte, then green, then blue: 10 + 20 * 256 + 30 * 65536 = 1971210.
    const int colour = 10 | 20 << 8 | 30 << 16;
    EXPECT_EQ(dialog->TypeExampleColour(ColourGroupOf(3)), colour);
    // B1Click has changed the example only; the settings and devices wait for a confirmed
    // BApplyClick.
    answer = false;
    dialog->BApplyClick();
    EXPECT_EQ(GetColorType(3), DefaultColour) << "Cancel writes nothing";
    answer = true;
    dialog->BApplyClick();
    EXPECT_EQ(asked.last(), QStringLiteral("Do you want to apply changes ?"));
    // Two calls but one repaint, as the refused one must not reach OnApply.
    EXPECT_EQ(repaints, 1);
    for (int type : {3, 6, 7})
        EXPECT_EQ(GetColorType(TCorvaneModel(type)), colour) << type;
    EXPECT_EQ(GetColorType(1), DefaultColour);
    // The device of type 6 takes the colour painted on type 3, while the one of type 1 keeps its
    // default.
    EXPECT_EQ(TdmDDBBCorvaneBrisal::GetColorIntOf(db(), talum2), colour);
    EXPECT_EQ(TdmDDBBCorvaneBrisal::GetColorIntOf(db(), brisal), DefaultColour);
}

TEST_F(SettingsWindowsTest, DeviceColoursAndRestore)
{
    const int a = module->AddEquipment(QString(), QStringLiteral("10.0.0.1"), 1, QStringLiteral("A studio"), true, 4422);
    const int b = module->AddEquipment(QString(), QStringLiteral("10.0.0.2"), 5, QStringLiteral("B studio"), true, 4422);
    auto* dialog = new TfmColorEquipment(nullptr, module.get());
    dialog->Pages()->setCurrentIndex(1);
    // The second entry is the device of type 5, so the page has to switch to that type's group and
    // put the device's name on the example.
    dialog->DeviceTree()->setCurrentItem(dialog->DeviceTree()->topLevelItem(1));
    EXPECT_EQ(dialog->ShownDeviceGroup(), ColourGroupOf(5));
    EXPECT_EQ(dialog->DeviceExampleCaption(ColourGroupOf(5)), QStringLiteral("B studio"));
    EXPECT_EQ(dialog->DeviceExampleColour(ColourGroupOf(5)), DefaultColour);
    chosenColour = QColor(200, 0, 0);
    dialog->B5Click();
    dialog->BApplyClick();
    // With green and blue at zero the stored number is just the red byte, 200.
    EXPECT_EQ(TdmDDBBCorvaneBrisal::GetColorIntOf(db(), b), 200);
    EXPECT_EQ(TdmDDBBCorvaneBrisal::GetColorIntOf(db(), a), DefaultColour);

    // Gives the restore a type colour to undo as well; device b still carries 200 from the first
    // dialog.
    SetColorType(1, 1234);
    auto* again = new TfmColorEquipment(nullptr, module.get());
    // Restoring takes effect after its own question, with no BApplyClick, and resets devices and
    // types together.
    again->BRestoreColors1Click();
    EXPECT_EQ(asked.last(), QStringLiteral("Restore original color to all equipment. Continue ?"));
    EXPECT_EQ(TdmDDBBCorvaneBrisal::GetColorIntOf(db(), b), DefaultColour);
    for (int type : TypeWriteOrder())
        EXPECT_EQ(GetColorType(TCorvaneModel(type)), DefaultColour) << type;
}

} // namespace
