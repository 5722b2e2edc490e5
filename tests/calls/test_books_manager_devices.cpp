// The contact books manager over two connected devices of different families
// (a Brisal and a Talum, each on its own fake device): a book the device reads
// again while a question is open, a device whose link is down, the contact
// dialogs' Advanced pages per interface, codings found by their token, and
// the General book after its changes. Each check reads what each fake device
// received.
#include "calls/BooksWindowDriver.h"
#include "calls/CallDialogFixture.h"

#include "calls/ui/ufmBooksManagementAdvance.h"
#include "calls/ui/ufmBooksManagementII.h"
#include "calls/ui/ufmEditContact.h"
#include "calls/ui/ufmNewContact.h"
#include "device/uCorvaneFleet.h"
#include "protocol/uQwpRequests.h"
#include "device/ui/uFileDialogService.h"
#include "storage/uContactBooksStore.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace corvane;
using namespace corvane::test;
using namespace corvane::test::calldialog;

namespace {

QString ContactObject(const QString& object, const QString& name)
{
    return QStringLiteral("<object type=\"obj_contact\" name=\"%1\"><configuration><name>%2</name></configuration>"
                          "</object>")
        .arg(object, name);
}

// The device's whole book, as its answer to the contacts query.
QByteArray ContactListReply(const QStringList& objects)
{
    return QStringLiteral("<message type=\"query-results\"><results id=\"25\"><list name=\"list_contact\"><items>%1"
                          "</items></list></results></message>")
        .arg(objects.join(QString()))
        .toUtf8();
}

class BooksOnTwoDevices : public CallDialogFixture, public BooksWindowDriver {
protected:
    // The books window's tree of device books, not the fixture's device list.
    using BooksWindowDriver::devices;
    void SetUp() override
    {
        CallDialogFixture::SetUp();
        ASSERT_TRUE(fb.listen());
        talumId = module->AddEquipment(QString(), QStringLiteral("127.0.0.1"), modelTalum, QStringLiteral("Studio B"),
                                       true, fb.port());
        talum = CreateCorvaneOfModel(modelTalum, module.get(), talumId, fb.port(), QStringLiteral("127.0.0.1"));
        corvane::test::LinkOf(talum)->Connect();
        ASSERT_TRUE(fb.waitFor([&] { return talum->IsConnected(); }));
        settle(100);
        fb.clearReceived();
        fleet.Add(brisal.get());
        fleet.Add(talum.get());
        store = std::make_unique<TContactBooksStore>(*module);
        TdmBooks books(db());
        books.AddContact(id, 0, QStringLiteral("Bravo"), QStringLiteral("111"), QString(), QStringLiteral("sip:b@x"),
                         QStringLiteral("obj_contact_1"));
        books.AddContact(id, 0, QStringLiteral("Alpha"), QString(), QString(), QStringLiteral("sip:a@x"),
                         QStringLiteral("obj_contact_2"));
        books.AddContact(talumId, 0, QStringLiteral("Tango"), QStringLiteral("222"), QString(), QString(),
                         QStringLiteral("obj_contact_1"));
    }
    void TearDown() override
    {
        delete window.data();
        FileDialogService::SetResponder(nullptr);
        store.reset();
        fleet.Remove(brisal.get());
        fleet.Remove(talum.get());
        talum.reset();
        CallDialogFixture::TearDown();
    }

    // The window of the main window's "Contacts" command: every book, changes through the fleet.
    TfmBooksManagementII* open()
    {
        window = new TfmBooksManagementII(nullptr, -1, *module, true, QStringLiteral("Studio"));
        books::BindToFleet(*window, fleet);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }
    void showBook(int node) { clickNode(devices(), node); }
    // The General book (the window opens on the device book it highlights).
    void showGeneral() { clickNode(child<QTreeWidget>("tv2"), 0); }
    // Types into a cell in place and commits with Return.
    void editCell(int row, int column, const QString& text)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(row, column));
        QTest::keyClick(grid(), Qt::Key_F2);
        auto* editor = grid()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The bodies each fake device received since the last clear.
    QStringList sentToBrisal(int ms = 100) { return sent(ms); }
    QStringList sentToTalum()
    {
        settle(50);
        return RemoteControlBodies(fb);
    }
    QStringList bookOf(int device)
    {
        TContactList list;
        store->ReadContacts(device, list);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.At(i)->Name;
        return out;
    }
    int addGeneral(const QString& name, int interfaceId, std::optional<TContactCoding> coding = {})
    {
        TContact c;
        c.Name = name;
        c.Uri = QStringLiteral("10.0.0.9:5004");
        TGeneralContactData data;
        data.InterfaceId = interfaceId;
        data.Coding = coding;
        return store->AddGeneralContact(c, data);
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    FakeDevice fb;
    int talumId = -1;
    CorvanePtr talum;
    TCorvaneFleet fleet;
    std::unique_ptr<TContactBooksStore> store;
};

// The device re-reads its book while "Delete contact" asks: OK deletes the
// contact chosen, wherever it sits now, and nothing when it has gone.
TEST_F(BooksOnTwoDevices, DeleteTakesTheChosenContactsNotTheRowsTheyHeld)
{
    open();
    showBook(0);
    ASSERT_EQ(names(), (QStringList{"Alpha", "Bravo"}));
    clickRow(1); // Bravo

    // While asking, a contact sorting first arrives: Bravo moves a row down.
    MessageService::SetResponder([this](const QString& text, bool) {
        messages << text;
        fake.send(fake.reply(ContactListReply({ContactObject("obj_contact_3", "Aaron"),
                                               ContactObject("obj_contact_2", "Alpha"),
                                               ContactObject("obj_contact_1", "Bravo")})));
        EXPECT_TRUE(fake.waitFor([this] { return names().size() == 3; }));
        return true;
    });
    trigger("BDeleteContactANt");
    EXPECT_EQ(messages.last(), QStringLiteral("Do you want to delete 1 contact(s) from\rStudio A ?"));
    TContactList bravo;
    bravo.AddContact(QStringLiteral("obj_contact_1"), QStringLiteral("Bravo"), 0, {}, {}, {}, 0);
    EXPECT_EQ(sentToBrisal(), QStringList{DeleteContactsMessage(bravo)});
    EXPECT_TRUE(sentToTalum().isEmpty());
    EXPECT_EQ(names(), (QStringList{"Aaron", "Alpha"}));
    EXPECT_EQ(bookOf(id), (QStringList{"Aaron", "Alpha"}));
    fake.clearReceived();

    // While asking, the book shrinks to one: the chosen contact is gone, nothing is deleted.
    clickRow(1); // Alpha
    MessageService::SetResponder([this](const QString& text, bool) {
        messages << text;
        fake.send(fake.reply(ContactListReply({ContactObject("obj_contact_3", "Aaron")})));
        EXPECT_TRUE(fake.waitFor([this] { return names().size() == 1; }));
        return true;
    });
    trigger("BDeleteContactANt");
    EXPECT_TRUE(sentToBrisal().isEmpty());
    EXPECT_TRUE(sentToTalum().isEmpty());
    EXPECT_EQ(names(), QStringList{"Aaron"});
    EXPECT_EQ(bookOf(talumId), QStringList{"Tango"});
}

// A book whose device's link is down takes no change: the grid, the edit
// dialog and the import wizard stay as they were, and nothing is sent.
TEST_F(BooksOnTwoDevices, ADisconnectedDevicesBookRefusesChangesAndKeepsWhatWasTyped)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Description;Phone 1;Phone 2;URI\r\nNew one;5;;sip:n@x\r\n");
    }
    FileDialogService::SetResponder([&](bool, const QString&) { return file; });
    open();
    showBook(0);
    trigger("LoadfromExcelfile1");
    QDialog* wizard = window->ImportWizard();
    ASSERT_TRUE(wizard);
    QTest::mouseClick(wizard->findChild<QPushButton*>("B2"), Qt::LeftButton);
    ASSERT_TRUE(wizard->findChild<QPushButton*>("BFinish")->isEnabled());

    brisal->Disconnect();
    settle(100);
    ASSERT_FALSE(store->IsDeviceConnected(id));

    // The import confirmed now: told, and the wizard stays on its grid.
    QTest::mouseClick(wizard->findChild<QPushButton*>("BFinish"), Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("Equipment disconnected. \r\nOption not enabled."));
    flushDeletes();
    EXPECT_EQ(window->ImportWizard(), wizard);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(wizard->findChild<QPushButton*>("BFinish")->isEnabled());
    wizard->reject();
    flushDeletes();

    // An edit in place: told, and the row shows the device's name again.
    messages.clear();
    editCell(0, 1, QStringLiteral("Renamed"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 1000));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Equipment disconnected.")});
    QTest::qWait(20);
    EXPECT_EQ(names(), (QStringList{"Alpha", "Bravo"}));

    // The edit dialog: told, and it stays open with the text typed.
    clickRow(1);
    trigger("BEditContacANT");
    QDialog* edit = window->EditContactDialog();
    ASSERT_TRUE(edit);
    edit->findChild<QLineEdit*>("eDesc")->setText(QStringLiteral("Bravo two"));
    messages.clear();
    QTest::mouseClick(edit->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Equipment disconnected.")});
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->findChild<QLineEdit*>("eDesc")->text(), QStringLiteral("Bravo two"));
    edit->reject();
    flushDeletes();

    // Delete and duplicate: told, the rows stay.
    clickRow(0);
    messages.clear();
    trigger("BDeleteContactANt");
    trigger("tbDuplicate");
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Equipment disconnected."), QStringLiteral("Equipment disconnected.")}));
    EXPECT_EQ(names(), (QStringList{"Alpha", "Bravo"}));
    EXPECT_TRUE(RemoteControlBodies(fake).isEmpty());

    // The other device's book still takes its changes.
    showBook(1);
    editCell(0, 1, QStringLiteral("Tango two"));
    settle(100);
    ASSERT_EQ(RemoteControlBodies(fb).size(), 1);
    EXPECT_TRUE(RemoteControlBodies(fb).first().contains(QLatin1String("<name>Tango two</name>")));
    EXPECT_TRUE(RemoteControlBodies(fake).isEmpty());
}

// Texts typed into the grid are held to the sizes of its fields.
TEST_F(BooksOnTwoDevices, InPlaceEditsAreHeldToTheFieldSizes)
{
    open();
    showBook(1);
    editCell(0, 1, QString(80, QLatin1Char('n')));
    settle(100);
    QStringList bodies = RemoteControlBodies(fb);
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(bodies.first().contains(QStringLiteral("<name>%1</name>").arg(QString(50, QLatin1Char('n')))));
    EXPECT_TRUE(sentToBrisal().isEmpty());
    fb.clearReceived();

    // Whatever reaches the rows, not only what a key types.
    struct Case {
        int column;
        int size;
    };
    for (const Case c : {Case{3, 50}, Case{4, 20}, Case{5, 100}}) {
        grid()->model()->setData(grid()->model()->index(0, c.column), QString(100000, QLatin1Char('7')));
        const TContact shown = window->ShownContacts()[0];
        const QString& field = c.column == 3 ? shown.Phone1 : c.column == 4 ? shown.Phone2 : shown.Uri;
        EXPECT_EQ(field.size(), c.size) << c.column;
    }
    settle(100);
    for (const QString& body : RemoteControlBodies(fb))
        EXPECT_LT(body.size(), 2000);
    EXPECT_TRUE(sentToBrisal().isEmpty());
}

// An RTMP General contact's copy keeps the coding; an edit in place shows the
// General book again in its order. Nothing goes to either device.
TEST_F(BooksOnTwoDevices, GeneralBookDuplicateKeepsRtmpCodingAndAnEditReordersTheBook)
{
    TContactCoding aac;
    aac.Format = QStringLiteral("format_aac_lc");
    aac.DisplayName = QStringLiteral("AAC-LC");
    aac.Mode = QStringLiteral("STEREO");
    aac.SampleRate = 48000;
    aac.BitRate = 128000;
    const int stream = addGeneral(QStringLiteral("Stream"), 6, aac);
    addGeneral(QStringLiteral("Mid"), 0);
    open();
    showGeneral();
    ASSERT_EQ(names(), (QStringList{"Mid", "Stream"}));
    clickRow(1);
    trigger("tbDuplicate");
    EXPECT_EQ(names(), (QStringList{"copy_Stream", "Mid", "Stream"}));
    const TContact copy = window->ShownContacts()[0];
    EXPECT_NE(copy.Id, stream);
    const TGeneralContactData data = store->ReadGeneralData(copy.Id);
    EXPECT_EQ(data.InterfaceId, 6);
    EXPECT_EQ(data.Coding, store->ReadGeneralData(stream).Coding);
    EXPECT_TRUE(data.Coding);

    // "Stream" renamed in place to "Aaa" goes to the top, and stays the current row.
    editCell(2, 1, QStringLiteral("Aaa"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return names().first() == QStringLiteral("Aaa"); }, 1000));
    EXPECT_EQ(names(), (QStringList{"Aaa", "copy_Stream", "Mid"}));
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_TRUE(sentToBrisal().isEmpty());
    EXPECT_TRUE(sentToTalum().isEmpty());
}

// "New contact": each interface keeps its own Advanced page, and the contact
// stores the page of its own interface.
TEST_F(BooksOnTwoDevices, AdvancedKeepsEachInterfacesPage)
{
    open();
    showGeneral();
    trigger("BNewContactAnt");
    auto* dialog = static_cast<TfmNewContact*>(window->NewContactDialog());
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->findChild<QLineEdit*>("eDesc"), QStringLiteral("Link"));
    auto* interfaces = dialog->findChild<QComboBox*>("cbInterface");
    interfaces->setCurrentIndex(3);
    QTest::keyClicks(dialog->findChild<QLineEdit*>("eURI"), QStringLiteral("10.1.1.1:5004"));
    auto* advanced = dialog->Advanced();
    const auto openAdvanced = [&] {
        QTest::mouseClick(dialog->findChild<QPushButton*>("btadvanced"), Qt::LeftButton);
        ASSERT_TRUE(advanced->isVisible());
    };

    // RTP: a coding and a replica, applied.
    openAdvanced();
    auto* codings = advanced->findChild<QTableView*>("GridRtp");
    QTest::mouseClick(codings->viewport(), Qt::LeftButton, {},
                      codings->visualRect(codings->model()->index(2, 0)).center());
    const TContactCoding chosen = advanced->CodingRows()[2].Coding;
    QTest::mouseClick(advanced->findChild<QPushButton*>("BNewReplica"), Qt::LeftButton);
    QDialog* editor = advanced->ReplicaEditor();
    ASSERT_TRUE(editor);
    auto* address = editor->findChild<QLineEdit*>("JvIPAddress");
    address->selectAll();
    QTest::keyClick(address, Qt::Key_Delete);
    QTest::keyClicks(address, QStringLiteral("10.2.2.2"));
    editor->findChild<QSpinBox*>("spPort")->setValue(5010);
    QTest::mouseClick(editor->findChild<QPushButton*>("BAdd"), Qt::LeftButton);
    flushDeletes();
    QTest::mouseClick(advanced->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);

    // PROXY SIP looked at and closed, then RTP again.
    interfaces->setCurrentIndex(5);
    openAdvanced();
    advanced->findChild<QLineEdit*>("EdPSIPProfile")->setText(QStringLiteral("Sip page"));
    QTest::mouseClick(advanced->findChild<QPushButton*>("B3"), Qt::LeftButton);
    interfaces->setCurrentIndex(3);
    QTest::mouseClick(dialog->findChild<QPushButton*>("BAdd"), Qt::LeftButton);
    TContactList general;
    store->ReadContacts(0, general);
    ASSERT_EQ(general.Count(), 1);
    TGeneralContactData data = store->ReadGeneralData(general.At(0)->Id);
    EXPECT_EQ(data.InterfaceId, 3);
    EXPECT_EQ(data.Coding, std::optional<TContactCoding>(chosen));
    EXPECT_EQ(data.Replicas, (std::vector<TContactReplica>{{1, QStringLiteral("10.2.2.2"), 5010, true}}));
    EXPECT_TRUE(data.ProfileName.isEmpty());

    // The RTP page opened again is as it was left.
    openAdvanced();
    const QModelIndexList selected = codings->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 2);
    QTest::mouseClick(advanced->findChild<QPushButton*>("B3"), Qt::LeftButton);
    EXPECT_TRUE(sentToBrisal().isEmpty());
    EXPECT_TRUE(sentToTalum().isEmpty());
}

// The edit dialog after the same steps: the contact's coding profile keeps no
// name and its coding and replicas stay.
TEST_F(BooksOnTwoDevices, EditingKeepsTheCodingOfTheContactsInterface)
{
    TContactCoding g722{QStringLiteral("format_g722"), QStringLiteral("G.722"), QStringLiteral("MONO"), QString(),
                        16000, 64000, -1, QString()};
    TContact c;
    c.Name = QStringLiteral("Link");
    c.Uri = QStringLiteral("10.1.1.1:5004");
    TGeneralContactData stored;
    stored.InterfaceId = 3;
    stored.Coding = g722;
    stored.Replicas = {{1, QStringLiteral("10.2.2.2"), 5010, false}};
    const int contact = store->AddGeneralContact(c, stored);
    open();
    showGeneral();
    clickRow(0);
    trigger("BEditContacANT");
    auto* edit = static_cast<TfmEditContact*>(window->EditContactDialog());
    ASSERT_TRUE(edit);
    TfmBooksManagementAdvance* advanced = edit->Advanced();
    auto* interfaces = edit->findChild<QComboBox*>("cbInterface");
    QTest::mouseClick(edit->findChild<QPushButton*>("btAdvanced"), Qt::LeftButton);
    ASSERT_TRUE(advanced->isVisible());
    QTest::mouseClick(advanced->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
    interfaces->setCurrentIndex(5);
    QTest::mouseClick(edit->findChild<QPushButton*>("btAdvanced"), Qt::LeftButton);
    advanced->findChild<QLineEdit*>("EdPSIPProfile")->setText(QStringLiteral("Sip page"));
    QTest::mouseClick(advanced->findChild<QPushButton*>("B3"), Qt::LeftButton);
    interfaces->setCurrentIndex(3);
    QTest::mouseClick(edit->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
    EXPECT_FALSE(window->EditContactDialog());
    const TGeneralContactData data = store->ReadGeneralData(contact);
    EXPECT_EQ(data.InterfaceId, 3);
    EXPECT_TRUE(data.ProfileName.isEmpty()) << data.ProfileName.toStdString();
    EXPECT_EQ(data.Coding, stored.Coding);
    EXPECT_EQ(data.Replicas, stored.Replicas);
    EXPECT_TRUE(sentToBrisal().isEmpty());
    EXPECT_TRUE(sentToTalum().isEmpty());
}

// A coding stored under other display names than the formats file's (an
// import's "G722", "MPEG L2", "G711") is found by its token: Advanced shows it
// chosen and "Apply" keeps it.
TEST_F(BooksOnTwoDevices, AnImportedCodingIsFoundByItsFormatToken)
{
    struct Case {
        int interfaceId;
        const char* grid;
        TContactCoding coding;
    };
    TContactCoding g722{QStringLiteral("format_g722"), QStringLiteral("G722"), QStringLiteral("MONO"), QString(),
                        16000, 64000, -1, QString()};
    TContactCoding mp2{QStringLiteral("format_mp2"), QStringLiteral("MPEG L2"), QStringLiteral("MONO"), QString(),
                       48000, 64000, -1, QString()};
    const Case cases[] = {{1, "GridIsdn", g722}, {3, "GridRtp", mp2}};
    for (const Case& c : cases) {
        const int contact = addGeneral(QStringLiteral("Imported %1").arg(c.interfaceId), c.interfaceId, c.coding);
        delete window.data();
        open();
        showGeneral();
        ASSERT_EQ(names().size(), 1 + (c.interfaceId == 3 ? 1 : 0));
        clickRow(names().indexOf(QStringLiteral("Imported %1").arg(c.interfaceId)));
        trigger("BEditContacANT");
        auto* edit = static_cast<TfmEditContact*>(window->EditContactDialog());
        ASSERT_TRUE(edit);
        QTest::mouseClick(edit->findChild<QPushButton*>("btAdvanced"), Qt::LeftButton);
        TfmBooksManagementAdvance* advanced = edit->Advanced();
        ASSERT_TRUE(advanced->isVisible());
        const QModelIndexList selected =
            advanced->findChild<QTableView*>(QLatin1String(c.grid))->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1) << c.interfaceId;
        EXPECT_EQ(advanced->CodingRows()[size_t(selected.first().row())].Coding.Format, c.coding.Format);
        QTest::mouseClick(advanced->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
        QTest::mouseClick(edit->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
        const TGeneralContactData data = store->ReadGeneralData(contact);
        ASSERT_TRUE(data.Coding) << c.interfaceId;
        EXPECT_EQ(data.Coding->Format, c.coding.Format);
        EXPECT_EQ(data.Coding->BitRate, c.coding.BitRate);
    }
    EXPECT_TRUE(sentToBrisal().isEmpty());
    EXPECT_TRUE(sentToTalum().isEmpty());
}

} // namespace
