/*
 * Drives the windows that bring new devices into an installation, with the user's clicks on one
 * side and fake devices on loopback sockets on the other. In the server window devices connect in
 * and their replies become rows; in the discovery window the program sends a datagram, and the
 * answers can be picked once the search is over. Accepted rows end in the installation, which the
 * tests read back through the module or by SQL. Messages go to a responder in the fixture, which
 * records each text and gives the answer held in answerOk, so a test sets that flag before it
 * clicks.
 */
#include "support/TextFit.h"
#include "device/ui/uMessageService.h"
#include "support/CorvaneTestAccess.h"
#include "device/ui/ufmAssigName.h"
#include "device/ui/ufmAutoDiscovering.h"
#include "device/ui/ufmServerTCPIP.h"

#include "device/InboundFixture.h"
#include "storage/InstallationFaults.h"
#include "device/uAutoDiscoverySearch.h"
#include "storage/udmDataSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

// Clicks the middle of a row of a table view.
void clickRow(QTableView* view, int row)
{
    // Hits column 1 while the check state sits in column 0, so a row has to toggle when it is
    // clicked outside its box. visualRect is in viewport coordinates, so the click has to go to
    // the viewport.
    const QRect rect = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

void saveShot(QWidget* w, const char* name)
{
    if (qEnvironmentVariableIsSet("CORVANE_SHOTS"))
        w->grab().save(QStringLiteral("/tmp/%1.png").arg(QLatin1String(name)));
}

class InboundWindowsTest : public InstallationFixture {
protected:
    void SetUp() override
    {
        // QwpVersion is global, so the old value is kept before anything below can fail; TearDown
        // runs even when SetUp stops at a failed assertion.
        savedVersion = QwpVersion;
        QwpVersion = QStringLiteral("1.1");
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        // The lambda holds this fixture's address while the responder is global, so TearDown has
        // to remove it before the fixture is destroyed.
        corvane::MessageService::SetResponder([this](const QString& text, bool okCancel) {
            messages << text;
            // A message without a Cancel choice has one possible answer, so answerOk counts for
            // the OK/Cancel questions alone.
            return okCancel ? answerOk : true;
        });
    }
    void TearDown() override
    {
        corvane::MessageService::SetResponder(nullptr);
        QwpVersion = savedVersion;
    }
    // The condition is never true, so waitFor runs out its whole time; that leaves a window room
    // to lay itself out after a resize.
    void settle(int ms = 100) { fake.waitFor([] { return false; }, ms); }

    FakeDevice fake;
    QStringList messages;
    bool answerOk = true;
    QString savedVersion;
};

TEST_F(InboundWindowsTest, ServerWindowShowsNewDevicesAndAddsTheMarkedOnes)
{
    StandInPanels panels(module.get());
    TfmServerTCPIP window(nullptr, QStringLiteral("North site"), &panels, module.get(), 0);
    window.SetAutoInsertTicks(1000); // the user decides here
    int added = 0;
    window.OnEquipmentAdded = [&](QObject* sender) {
        EXPECT_EQ(sender, &window);
        ++added;
    };
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LProjectName"))->text(), QStringLiteral("North site"));

    FakeDevice second;
    for (FakeDevice* d : {&fake, &second}) {
        ASSERT_TRUE(d->connectIn(window.Server()->ServerPort()));
        ASSERT_TRUE(d->waitForFrames(1));
    }
    fake.send(fake.reply(ListInfoAnswer(QStringLiteral("001EC01A2B3C"))));
    second.send(second.reply(ListInfoAnswer(QStringLiteral("001EC01A2B3D"), QStringLiteral("CORVANE_TALUM2"))));
    ASSERT_TRUE(fake.waitFor([&] { return window.Server()->Model()->rowCount() == 2; }));
    EXPECT_TRUE(window.isVisible());
    auto* view = window.findChild<QTableView*>(QStringLiteral("ListViewCorvane"));
    EXPECT_EQ(view->model()->data(view->model()->index(1, 4)).toString(), QStringLiteral("Corvane Talum2"));
    EXPECT_GT(window.findChild<QProgressBar*>(QStringLiteral("pb1"))->maximum(), 0);
    window.resize(560, 320);
    settle();
    saveShot(&window, "server_window");

    // Rows arrive marked, so one click on row 0 takes 001EC01A2B3C out and leaves 001EC01A2B3D as
    // the one device to add.
    clickRow(view, 0); // unmark the first
    EXPECT_EQ(view->model()->data(view->model()->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("BInclude")), Qt::LeftButton);
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(added, 1);
    EXPECT_EQ(panels.shown, QStringList{QStringLiteral("North site 01")});
    EXPECT_EQ(module->FindIdByDevice(QStringLiteral("001EC01A2B3C")), -1);
    EXPECT_NE(module->FindIdByDevice(QStringLiteral("001EC01A2B3D")), -1);
    // The device's own connection goes on serving the new panel: it gets frames other than
    // keep-alives, and the panel's link reports connected.
    EXPECT_TRUE(second.waitFor([&] { return !second.framesExceptKeepAlives().isEmpty() && corvane::test::LinkOf(panels.devices.front())->Connected; }));
    EXPECT_EQ(window.Server()->Model()->rowCount(), 2) << "the unmarked row stays";

    // Cancel declines what is still listed and closes those connections.
    FakeDevice third;
    ASSERT_TRUE(third.connectIn(window.Server()->ServerPort()));
    ASSERT_TRUE(third.waitForFrames(1));
    third.send(third.reply(ListInfoAnswer(QStringLiteral("001EC01A2B3E"))));
    // A new arrival brings the hidden window back, now with three rows: the unmarked one, the
    // added one and the third device.
    ASSERT_TRUE(third.waitFor([&] { return window.Server()->Model()->rowCount() == 3 && window.isVisible(); }));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("BCancel")), Qt::LeftButton);
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(third.waitForClosed());
    // The device left unmarked earlier is still listed, so Cancel drops it as well: 3 rows less 2
    // declined leave 1.
    EXPECT_TRUE(fake.waitForClosed());
    EXPECT_EQ(window.Server()->Model()->rowCount(), 1) << "the added device's row";
    EXPECT_TRUE(second.isConnected());
    EXPECT_EQ(module->FindIdByDevice(QStringLiteral("001EC01A2B3E")), -1);
}

TEST_F(InboundWindowsTest, DescriptionPromptRefusesEmptyAndTakenDescriptions)
{
    module->AddEquipment(QStringLiteral("001EC0000001"), QStringLiteral("10.0.0.1"), 1, QStringLiteral("Studio A"),
                         true, 4422);
    TfmAssigName prompt(nullptr, 4500, QStringLiteral("10.0.0.9"), QStringLiteral("Test 03"),
                        [this](const QString& d) { return module->DescriptionExists(d); });
    prompt.show();
    EXPECT_EQ(prompt.findChild<QLabel*>(QStringLiteral("LIP"))->text(), QStringLiteral("10.0.0.9 : 4500"));
    auto* edit = prompt.findChild<QLineEdit*>(QStringLiteral("EDesc"));
    EXPECT_EQ(edit->text(), QStringLiteral("Test 03"));
    saveShot(&prompt, "assign_name");

    edit->clear();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(prompt.isVisible()) << "empty: nothing happens";
    EXPECT_TRUE(messages.isEmpty());

    QTest::keyClicks(edit, QStringLiteral("Studio A"));
    QTest::mouseClick(prompt.findChild<QPushButton*>(QStringLiteral("B1")), Qt::LeftButton);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Existing Corvane Brisal with inserted Description")});

    // A plain QDialog would close on Escape.
    QTest::keyClick(&prompt, Qt::Key_Escape);
    EXPECT_TRUE(prompt.isVisible()) << "no way out but a description";

    // The installation failing under the check: told, and the prompt stays for another try.
    messages.clear();
    // The refused text stayed in the edit with the cursor at its end, so these keys make it Studio
    // A 2.
    QTest::keyClicks(edit, QStringLiteral(" 2"));
    {
        // The table is missing just inside this block, and the wait for the message is in here
        // too, so the check fails before the table returns.
        TableAway away(db(), QStringLiteral("CORVANELIST"));
        ASSERT_TRUE(away.active());
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(messages.size(), 1);
    }
    EXPECT_TRUE(messages.front().startsWith(QLatin1String("Checking the description Studio A 2 failed.")))
        << messages.front().toStdString();
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_NE(prompt.result(), int(QDialog::Accepted));

    // The same text and key as before: with the table back the check passes and the prompt
    // accepts.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(prompt.result(), int(QDialog::Accepted));
    EXPECT_EQ(prompt.Description(), QStringLiteral("Studio A 2"));
}

TEST_F(InboundWindowsTest, DiscoveryWindowSearchesThenInsertsTheTickedDevices)
{
    TdmDataSettings().SetMaxTimeDiscovering(5);
    ASSERT_TRUE(fake.bindUdp(0, QHostAddress(QStringLiteral("127.0.0.255"))));
    TIPValuesList interfaces;
    interfaces.AddInterfaceText(QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0"));
    interfaces.AddInterfaceText(QStringLiteral("127.0.0.2"), QStringLiteral("255.255.255.0"));

    // The window deletes itself after closing, so the test watches it through a QPointer and does
    // not delete it.
    QPointer<TfmAutoDiscovering> window =
        new TfmAutoDiscovering(nullptr, QStringLiteral("Test"), module.get(), &interfaces, fake.udpPort());
    int finished = 0, closed = 0;
    QObject::connect(window, &TfmAutoDiscovering::discoveryFinished, [&] { ++finished; });
    QObject::connect(window, &TfmAutoDiscovering::closed, [&] { ++closed; });
    EXPECT_TRUE(window->isVisible());
    auto* include = window->findChild<QPushButton*>(QStringLiteral("BInclude"));
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("BClose"));
    auto* view = window->findChild<QTableView*>(QStringLiteral("ListViewCorvane"));
    auto* interfacesView = window->findChild<QTableView*>(QStringLiteral("ListViewInterfaces"));
    EXPECT_EQ(interfacesView->model()->rowCount(), 1) << "loopback is not listed";
    EXPECT_FALSE(include->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(view->isEnabled());
    window->close();
    EXPECT_TRUE(window->isVisible()) << "it cannot be closed while it searches";

    ASSERT_TRUE(fake.waitForDatagrams(1));
    const Datagram request = fake.datagrams().first();
    fake.sendDatagram("id 001EC0000002 port 4500 product CORVANE_OSTRAND discovered", request.sender,
                      request.senderPort);
    fake.sendDatagram("id 001EC0000003 port 4422 product CORVANE_BRISAL discovered", request.sender,
                      request.senderPort);
    // The list is disabled during the search, so its being enabled marks the end of it.
    ASSERT_TRUE(fake.waitFor([&] { return view->isEnabled(); }, 5000));
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_FALSE(include->isEnabled()) << "nothing ticked yet";
    window->resize(520, 440);
    settle();
    saveShot(window, "auto_discovering");
    // Every column whole, and within the list: IP and Port too.
    ExpectColumnsShowTheirTexts(view, "discovery");
    const QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), view->viewport()->width()) << c;

    // Found devices start unticked, unlike those in the server window; row 1 is the second answer,
    // 001EC0000003.
    clickRow(view, 1);
    EXPECT_TRUE(include->isEnabled());
    answerOk = false;
    QTest::mouseClick(include, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Add selected equipment ?")});
    EXPECT_EQ(window->Prompt(), nullptr) << "Cancel keeps the window";

    answerOk = true;
    QTest::mouseClick(include, Qt::LeftButton);
    ASSERT_NE(window->Prompt(), nullptr);
    auto* edit = window->Prompt()->findChild<QLineEdit*>(QStringLiteral("EDesc"));
    EXPECT_EQ(edit->text(), QStringLiteral("Test 01"));
    edit->setText(QStringLiteral("Roof"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(fake.waitFor([&] { return closed == 1; }));
    // Closing after the insert must not report the end of the search a second time.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(fake.waitFor([&] { return window.isNull(); }));
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDevice = ? AND "
                                       "Description = 'Roof' AND IsTCPIPClient = 1"),
                        {QStringLiteral("001EC0000003")}),
              1);
    EXPECT_EQ(module->FindIdByDevice(QStringLiteral("001EC0000002")), -1);
}

TEST_F(InboundWindowsTest, DiscoveryWindowWithNothingFoundFinishesByItself)
{
    TdmDataSettings().SetMaxTimeDiscovering(3);
    // With no interface to search there can be no answer, and the window goes away without a
    // click.
    TIPValuesList none;
    int finished = 0;
    QPointer<TfmAutoDiscovering> window = new TfmAutoDiscovering(nullptr, QStringLiteral("Test"), module.get(), &none);
    // Connected after construction, so the signal has to come later, from the event loop.
    QObject::connect(window, &TfmAutoDiscovering::discoveryFinished, [&] { ++finished; });
    EXPECT_TRUE(fake.waitFor([&] { return window.isNull(); }, 3000));
    EXPECT_EQ(finished, 1);
}

} // namespace
