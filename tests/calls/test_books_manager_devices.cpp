// The contact books manager over two connected devices of different families
// (a Brisal and a Talum, each on its own fake device): a book the device reads
// again while a question is open, a device whose link is down, the contact
// dialogs' Advanced pages per interface, codings found by their token, and
// the General book after its changes. Each check reads what each fake device
// received.
#include "calls/BooksWindowDriver.h"
#include "calls/CallDialogFixture.h"

#include "calls/uContactCsv.h"
#include "calls/ui/uContactsModels.h"
#include "calls/ui/ufmBooksExcelImport.h"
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
#include <QMimeData>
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

QString ContactObject(const QString& object, const QString& name, const QString& phone1 = {}, const QString& uri = {})
{
    return QStringLiteral("<object type=\"obj_contact\" name=\"%1\"><configuration><name>%2</name><uri>%3</uri>"
                          "<phone1>%4</phone1></configuration></object>")
        .arg(object, name, uri, phone1);
}
// The fixture's contacts of Studio A as the device lists them.
QString Bravo(const QString& object = QStringLiteral("obj_contact_1"))
{
    return ContactObject(object, QStringLiteral("Bravo"), QStringLiteral("111"), QStringLiteral("sip:b@x"));
}
QString Alpha(const QString& object = QStringLiteral("obj_contact_2"))
{
    return ContactObject(object, QStringLiteral("Alpha"), QString(), QStringLiteral("sip:a@x"));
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

    // What a drag of a window's selected rows carries, as the grid starts one.
    static std::unique_ptr<QMimeData> dragOf(TfmBooksManagementII* from)
    {
        auto* g = from->findChild<QTableView*>(QStringLiteral("cxGrid2"));
        return std::unique_ptr<QMimeData>(g->model()->mimeData(g->selectionModel()->selectedIndexes()));
    }
    // Drops it on a node of a window's tree; false when the tree refused the drag.
    static bool dropOn(TfmBooksManagementII* on, const char* tree, int node, const QMimeData& data)
    {
        auto* t = on->findChild<QTreeWidget*>(QLatin1String(tree));
        const QPoint at = t->visualItemRect(t->topLevelItem(node)).center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(t->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(t->viewport(), &drop);
        return drop.isAccepted();
    }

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
        fake.send(fake.reply(ContactListReply({ContactObject("obj_contact_3", "Aaron"), Alpha(), Bravo()})));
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

// A file beyond what its book can hold is refused as it is opened, before it
// is read, and the message names the limit; the largest file the book takes
// opens whole. Nothing goes to either device until "Confirm".
TEST_F(BooksOnTwoDevices, AnImportBeyondItsBookIsRefusedNamingTheLimit)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.csv"));
    const auto write = [&](const QByteArray& head, const QByteArray& line, int count, qint64 size) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray body = head;
        for (int i = 0; i < count; ++i)
            body += line;
        f.write(body);
        if (size > 0) {
            ASSERT_TRUE(f.resize(size)); // sparse: written in no time, never read
        }
    };
    FileDialogService::SetResponder([&](bool, const QString&) { return file; });
    open();
    const QByteArray deviceHead = "Description;Phone 1;Phone 2;URI\r\n";
    const QByteArray generalHead = csv::JoinFields(csv::GeneralHeader(), QLatin1Char(';')).toLatin1() + "\r\n";
    const QString deviceLimit = QStringLiteral("The file holds more than a device book can take: at most 250 "
                                               "contacts, a file of at most 251 lines and 256 KB.");
    const QString generalLimit = QStringLiteral("The file holds more than the General book can take: at most 2000 "
                                                "contacts, a file of at most 20001 lines and 2048 KB.");
    const auto openWizard = [&](int node) -> TfmBooksExcelImport* {
        if (node < 0)
            clickNode(child<QTreeWidget>("tv2"), 0);
        else
            showBook(node);
        trigger("LoadfromExcelfile1");
        auto* wizard = static_cast<TfmBooksExcelImport*>(window->ImportWizard());
        if (wizard)
            QTest::mouseClick(wizard->findChild<QPushButton*>("B2"), Qt::LeftButton);
        return wizard;
    };
    struct Case {
        const char* what;
        int node; // -1 the General book
        QByteArray head, line;
        int count;
        qint64 size;
        QString message;
    };
    const Case cases[] = {
        {"251 contacts into a device book", 0, deviceHead, "Name;1;;sip:n@x\r\n", 251, 0, deviceLimit},
        {"2001 contacts into the General book", -1, generalHead, "Name;1;;sip:n@x;NOT DEFINED\r\n", 2001, 0,
         generalLimit},
        {"blank lines", -1, generalHead, "\r\n", 30000, 0, generalLimit},
        {"one line of separators", 1, deviceHead, QByteArray(300 * 1024, ';'), 1, 0, deviceLimit},
        {"32 MB", -1, generalHead, QByteArray(), 0, 32 << 20, generalLimit},
        {"ten replicas of one contact", -1, generalHead,
         "Link;;;10.0.0.1:5004;RTP;;;format_opus;STEREO;48000;128000;;\r\n"
             + QByteArray(";;;;;;;;;;;;;1;10.0.0.2;5004;ON\r\n").repeated(10),
         1, 0, QStringLiteral("A contact of the file has more than 9 RTP replicas: a contact takes at most 9.")},
    };
    for (const Case& c : cases) {
        write(c.head, c.line, c.count, c.size);
        messages.clear();
        TfmBooksExcelImport* wizard = openWizard(c.node);
        ASSERT_TRUE(wizard) << c.what;
        EXPECT_EQ(messages, QStringList{c.message}) << c.what;
        EXPECT_TRUE(wizard->Parsed().Contacts.empty()) << c.what;
        EXPECT_FALSE(wizard->findChild<QPushButton*>("BNext")->isEnabled()) << c.what;
        EXPECT_FALSE(wizard->findChild<QPushButton*>("BFinish")->isEnabled()) << c.what;
        wizard->reject();
        flushDeletes();
    }

    // The largest the General book takes: 2000 contacts with nine replicas each.
    write(generalHead, "Link;;;10.0.0.1:5004;RTP;;;format_opus;STEREO;48000;128000;;\r\n"
                       + QByteArray(";;;;;;;;;;;;;1;10.0.0.2;5004;ON\r\n").repeated(9),
          2000, 0);
    messages.clear();
    TfmBooksExcelImport* wizard = openWizard(-1);
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    ASSERT_EQ(wizard->Parsed().Contacts.size(), 2000u);
    EXPECT_EQ(wizard->Parsed().Contacts.back().Replicas.size(), 9u);
    EXPECT_EQ(wizard->findChild<QTableView*>("GridContacts")->model()->rowCount(), 2000);
    wizard->reject();
    flushDeletes();

    // The largest a device book takes: 250 contacts, sent to that device alone.
    write(deviceHead, "Name;1;;sip:n@x\r\n", 250, 0);
    wizard = openWizard(1);
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(wizard->Parsed().Contacts.size(), 250u);
    EXPECT_TRUE(sentToBrisal().isEmpty());
    EXPECT_TRUE(sentToTalum().isEmpty());
    QTest::mouseClick(wizard->findChild<QPushButton*>("BFinish"), Qt::LeftButton);
    const QStringList talumBodies = sentToTalum();
    ASSERT_EQ(talumBodies.size(), 1);
    EXPECT_EQ(talumBodies.first().count(QLatin1String("<name>Name</name>")), 250);
    EXPECT_TRUE(sentToBrisal().isEmpty());
}

// The General book stops at the most one of its files loads back: a new
// contact, a drag, a copy and an import beyond it are refused naming the
// limit, and the full book saved loads back whole, replicas and codings
// included. No device receives anything.
TEST_F(BooksOnTwoDevices, TheGeneralBookStopsWhereItsFileStillLoadsBack)
{
    std::vector<std::pair<TContact, TGeneralContactData>> held;
    for (int i = 0; i < 1999; ++i) {
        TContact c;
        c.Name = QStringLiteral("Site %1").arg(i, 4, 10, QLatin1Char('0'));
        c.Uri = QStringLiteral("10.0.%1.%2:5004").arg(i / 200).arg(i % 200);
        TGeneralContactData d;
        if (i % 100 == 0) {
            d.InterfaceId = 3;
            d.Coding = TContactCoding{QStringLiteral("format_opus"), QStringLiteral("OPUS"), QStringLiteral("STEREO"),
                                      QString(), 48000, 128000, -1, QString()};
            for (int r = 1; r <= 9; ++r)
                d.Replicas.push_back({r, QStringLiteral("10.9.9.%1").arg(r), 5000 + r, r % 2 == 0});
        }
        held.emplace_back(c, d);
    }
    store->AddGeneralContacts(held);
    QTemporaryDir dir;
    QString file;
    FileDialogService::SetResponder([&](bool, const QString&) { return file; });
    const QString full = QStringLiteral("The General book takes at most 2000 contacts: it holds 2000, so 1 more "
                                        "cannot be added.");
    open();
    showGeneral();

    // "New contact" fills the book; one more is refused and what was typed stays.
    trigger("BNewContactAnt");
    QDialog* dialog = window->NewContactDialog();
    ASSERT_TRUE(dialog);
    const auto add = [dialog](const QString& name) {
        dialog->findChild<QLineEdit*>("eDesc")->setText(name);
        dialog->findChild<QLineEdit*>("ePhone1")->setText(QStringLiteral("5"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("BAdd"), Qt::LeftButton);
    };
    add(QStringLiteral("Newsroom"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    ASSERT_EQ(bookOf(0).size(), 2000);
    add(QStringLiteral("Extra"));
    EXPECT_EQ(messages, QStringList{full});
    EXPECT_EQ(dialog->findChild<QLineEdit*>("eDesc")->text(), QStringLiteral("Extra"));
    dialog->reject();
    flushDeletes();

    // A drag from a device book and a copy within the book.
    showBook(0);
    ASSERT_EQ(names(), (QStringList{"Alpha", "Bravo"}));
    clickRow(1);
    ASSERT_EQ(grid()->selectionModel()->selectedRows().size(), 1);
    std::unique_ptr<QMimeData> bravo = dragOf(window);
    messages.clear();
    ASSERT_TRUE(dropOn(window, "tv2", 0, *bravo));
    EXPECT_EQ(messages, QStringList{full});
    showGeneral();
    clickRow(0);
    messages.clear();
    trigger("tbDuplicate");
    EXPECT_EQ(messages, QStringList{full});
    EXPECT_EQ(bookOf(0).size(), 2000);

    // An import of one more contact: refused at "Confirm", the wizard stays.
    file = dir.filePath(QStringLiteral("one.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Description;Phone 1;Phone 2;URI\r\nOne more;5;;\r\n");
    }
    trigger("LoadfromExcelfile1");
    QPointer<TfmBooksExcelImport> wizard = static_cast<TfmBooksExcelImport*>(window->ImportWizard());
    ASSERT_TRUE(wizard);
    QTest::mouseClick(wizard->findChild<QPushButton*>("B2"), Qt::LeftButton);
    messages.clear();
    QTest::mouseClick(wizard->findChild<QPushButton*>("BFinish"), Qt::LeftButton);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Confirm process."), full}));
    EXPECT_EQ(bookOf(0).size(), 2000);
    flushDeletes();
    ASSERT_TRUE(wizard);
    EXPECT_EQ(window->ImportWizard(), wizard.data());
    wizard->reject();
    flushDeletes();

    // The full book saved, emptied and loaded from its file: the same file again.
    file = dir.filePath(QStringLiteral("general.csv"));
    trigger("SavetoExcelfile1");
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();
    EXPECT_EQ(csv::CountLines(bytes), 1 + 2000 + 20 * 9);
    RunSql(db(), QStringLiteral("DELETE FROM CONTACTBOOK WHERE IdCorvaneDDBB = 0"));
    showGeneral();
    ASSERT_TRUE(names().isEmpty());
    trigger("LoadfromExcelfile1");
    wizard = static_cast<TfmBooksExcelImport*>(window->ImportWizard());
    ASSERT_TRUE(wizard);
    messages.clear();
    QTest::mouseClick(wizard->findChild<QPushButton*>("B2"), Qt::LeftButton);
    ASSERT_EQ(wizard->Parsed().Contacts.size(), 2000u) << messages.join(u'|').toStdString();
    QTest::mouseClick(wizard->findChild<QPushButton*>("BFinish"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Confirm process.")});
    flushDeletes();
    EXPECT_EQ(names().size(), 2000);
    file = dir.filePath(QStringLiteral("again.csv"));
    trigger("SavetoExcelfile1");
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll() == bytes);
    // No contact went to a device (their links' own messages aside).
    for (const QString& body : sentToBrisal() + sentToTalum())
        EXPECT_FALSE(body.contains(QLatin1String("obj_contact"))) << body.toStdString();
}

// A book whose file would not load back is not saved, whether it holds more
// contacts than a load takes (a database of before the limit) or a profile
// name (a device's, of no set length) long enough to pass a load's size: told,
// naming the limit; the file there stays as it was.
TEST_F(BooksOnTwoDevices, ABookWhoseFileWouldNotLoadBackIsNotSaved)
{
    struct Case {
        const char* what;
        int contacts;
        int interfaceId;
        QString profile;
    };
    const Case cases[] = {{"2001 contacts", 2001, 0, QString()},
                          {"2000 SIP contacts of a long profile name", 2000, 4, QString(1100, QLatin1Char('p'))}};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("general.csv"));
    FileDialogService::SetResponder([&](bool, const QString&) { return file; });
    const QByteArray before("Description;\"Phone 1\";\"Phone 2\";URI\r\nKept;1;;\r\n");
    const QString tooLarge = QStringLiteral("The book is too large to be saved as a file that loads back: the General "
                                            "book takes at most 2000 contacts, a file of at most 20001 lines and 2048 KB.");
    open();
    for (const Case& c : cases) {
        RunSql(db(), QStringLiteral("DELETE FROM CONTACTBOOK WHERE IdCorvaneDDBB = 0"));
        std::vector<std::pair<TContact, TGeneralContactData>> held(size_t(c.contacts));
        for (int i = 0; i < c.contacts; ++i) {
            held[size_t(i)].first.Name = QString::number(i);
            held[size_t(i)].second.InterfaceId = c.interfaceId;
            held[size_t(i)].second.ProfileName = c.profile;
        }
        store->AddGeneralContacts(held);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        showGeneral();
        ASSERT_EQ(names().size(), c.contacts) << c.what;
        messages.clear();
        trigger("SavetoExcelfile1");
        EXPECT_EQ(messages, QStringList{tooLarge}) << c.what;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == before) << c.what;
    }
}

// A drag carries the contacts dragged: dropped on another books window it
// copies them, not that window's selection; a book read again during the drag
// changes nothing; the question names them; a drag of another program is
// refused; and OK finds the target's link down: told, nothing sent.
TEST_F(BooksOnTwoDevices, ADragCopiesTheContactsDraggedNotTheRowsAtTheDrop)
{
    open();
    showBook(0);
    clickRow(1); // Bravo
    QPointer<TfmBooksManagementII> second = new TfmBooksManagementII(nullptr, -1, *module, true, QStringLiteral("Other"));
    books::BindToFleet(*second, fleet);
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    BooksWindowDriver other{second};
    other.clickNode(other.devices(), 1);
    other.clickRow(0); // Tango

    // Onto the second window's General book: Bravo is stored, not its Tango.
    std::unique_ptr<QMimeData> bravo = dragOf(window);
    messages.clear();
    ASSERT_TRUE(dropOn(second, "tv2", 0, *bravo));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Do you want to copy \"Bravo\" to General?\r\nWARNING:")))
        << messages.first().toStdString();
    EXPECT_EQ(bookOf(0), QStringList{"Bravo"});

    // The second window shows Studio A too: a drop on Studio A is the same book.
    other.clickNode(other.devices(), 0);
    messages.clear();
    ASSERT_TRUE(dropOn(second, "Tv1", 0, *bravo));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Same book. Select another one.")});

    // Studio A read again during the drag: Bravo moved a row down. Dropped on Studio B, Bravo goes there.
    fake.send(fake.reply(ContactListReply({ContactObject("obj_contact_3", "Aaron"), Alpha(), Bravo()})));
    ASSERT_TRUE(fake.waitFor([this] { return names().size() == 3; }));
    fake.clearReceived();
    fb.clearReceived();
    messages.clear();
    ASSERT_TRUE(dropOn(window, "Tv1", 1, *bravo));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Do you want to copy \"Bravo\" to Studio B?")});
    TContactList expected;
    expected.AddContact(QString(), QStringLiteral("Bravo"), 0, QStringLiteral("111"), QString(),
                        QStringLiteral("sip:b@x"), -1);
    EXPECT_EQ(sentToTalum(), QStringList{AddContactsMessage(expected)});
    EXPECT_TRUE(sentToBrisal().isEmpty());
    fb.clearReceived();

    // A few are named, many counted.
    MessageService::SetResponder([this](const QString& text, bool) {
        messages << text;
        return false;
    });
    grid()->selectAll();
    std::unique_ptr<QMimeData> three = dragOf(window);
    messages.clear();
    ASSERT_TRUE(dropOn(window, "Tv1", 1, *three));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Do you want to copy \"Aaron\", \"Alpha\", \"Bravo\" to Studio B?")});
    QStringList many;
    for (int i = 1; i <= 7; ++i)
        many << ContactObject(QStringLiteral("obj_contact_%1").arg(i), QStringLiteral("Name %1").arg(i));
    fake.send(fake.reply(ContactListReply(many)));
    ASSERT_TRUE(fake.waitFor([this] { return names().size() == 7; }));
    grid()->selectAll();
    std::unique_ptr<QMimeData> seven = dragOf(window);
    messages.clear();
    ASSERT_TRUE(dropOn(window, "Tv1", 1, *seven));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Do you want to copy 7 contact(s) to Studio B?")});
    EXPECT_TRUE(sentToTalum().isEmpty());

    // OK after Studio B's link went down while asking: told, nothing sent.
    fb.clearReceived();
    MessageService::SetResponder([this](const QString& text, bool) {
        messages << text;
        if (talum->IsConnected()) {
            talum->Disconnect();
            settle(100);
        }
        return true;
    });
    messages.clear();
    ASSERT_TRUE(dropOn(window, "Tv1", 1, *bravo));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(), QStringLiteral("Equipment disconnected."));
    EXPECT_TRUE(sentToTalum().isEmpty());
    EXPECT_TRUE(sentToBrisal().isEmpty());

    // A drag made by another program is not taken, however it calls itself.
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(books::TContactsModel::kMimeType), "1");
    messages.clear();
    EXPECT_FALSE(dropOn(second, "tv2", 0, foreign));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(bookOf(0), QStringList{"Bravo"});
    delete second.data();
}

// "New contact" with a disconnected device ticked stores nothing anywhere,
// says so and keeps what was typed; with a connected device it goes there.
TEST_F(BooksOnTwoDevices, NewContactForADisconnectedDeviceKeepsWhatWasTyped)
{
    open();
    showBook(0);
    brisal->Disconnect();
    settle(100);
    ASSERT_FALSE(store->IsDeviceConnected(id));
    fake.clearReceived();
    trigger("BNewContactAnt");
    QDialog* dialog = window->NewContactDialog();
    ASSERT_TRUE(dialog);
    auto* tree = dialog->findChild<QTreeWidget*>("tv1");
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    ASSERT_EQ(tree->topLevelItem(1)->checkState(0), Qt::Checked); // Studio A
    QTest::keyClicks(dialog->findChild<QLineEdit*>("eDesc"), QStringLiteral("Newsroom"));
    QTest::keyClicks(dialog->findChild<QLineEdit*>("ePhone1"), QStringLiteral("123"));
    messages.clear();
    QTest::mouseClick(dialog->findChild<QPushButton*>("BAdd"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Equipment disconnected.")});
    EXPECT_EQ(dialog->findChild<QLineEdit*>("eDesc")->text(), QStringLiteral("Newsroom"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>("ePhone1")->text(), QStringLiteral("123"));
    EXPECT_TRUE(bookOf(0).isEmpty());
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_TRUE(RemoteControlBodies(fake).isEmpty());
    EXPECT_TRUE(sentToTalum().isEmpty());

    // Studio A unticked, Studio B ticked: the contact goes to General and Studio B.
    const auto clickNodeOf = [tree](int i) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(i)).center());
    };
    clickNodeOf(1);
    clickNodeOf(2);
    messages.clear();
    QTest::mouseClick(dialog->findChild<QPushButton*>("BAdd"), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    TContactList expected;
    expected.AddContact(QString(), QStringLiteral("Newsroom"), 0, QStringLiteral("123"), QString(), QString(), -1);
    EXPECT_EQ(sentToTalum(), QStringList{AddContactsMessage(expected)});
    EXPECT_EQ(bookOf(0), QStringList{"Newsroom"});
    EXPECT_TRUE(dialog->findChild<QLineEdit*>("eDesc")->text().isEmpty());
    EXPECT_TRUE(RemoteControlBodies(fake).isEmpty());
}

// The device gives a deleted contact's object name to a new one while
// "Delete contact" asks: the new contact is not deleted, the user is told,
// and a chosen contact still there is deleted.
TEST_F(BooksOnTwoDevices, DeleteSparesANewContactThatTookTheChosenOnesObjectName)
{
    open();
    showBook(0);
    grid()->selectAll(); // Alpha and Bravo
    MessageService::SetResponder([this](const QString& text, bool) {
        messages << text;
        if (names().contains(QStringLiteral("Bravo"))) {
            fake.send(fake.reply(ContactListReply({Alpha(), ContactObject("obj_contact_1", "Charlie")})));
            EXPECT_TRUE(fake.waitFor([this] { return names().contains(QStringLiteral("Charlie")); }));
        }
        return true;
    });
    messages.clear();
    trigger("BDeleteContactANt");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.first(), QStringLiteral("Do you want to delete 2 contact(s) from\rStudio A ?"));
    EXPECT_EQ(messages.last(), QStringLiteral("\"Bravo\" is no longer in Studio A: it was not deleted."));
    TContactList alpha;
    alpha.AddContact(QStringLiteral("obj_contact_2"), QStringLiteral("Alpha"), 0, {}, {}, QStringLiteral("sip:a@x"), 0);
    EXPECT_EQ(sentToBrisal(), QStringList{DeleteContactsMessage(alpha)});
    EXPECT_TRUE(sentToTalum().isEmpty());
    EXPECT_EQ(names(), QStringList{"Charlie"});
}

// The device reads its book again while "Edit contact" is open: "Apply"
// changes the contact chosen wherever it sits now, and, when the device gave
// its object name to another contact, changes nothing and says so.
TEST_F(BooksOnTwoDevices, EditChangesTheChosenContactNotAnotherHoldingItsObjectName)
{
    open();
    showBook(0);
    // The device's book read again while the dialog is open shows Shown.
    const auto editBravo = [this](const QStringList& reread, const QStringList& shown) -> QDialog* {
        clickRow(int(names().indexOf(QStringLiteral("Bravo"))));
        trigger("BEditContacANT");
        QDialog* edit = window->EditContactDialog();
        if (!edit)
            return nullptr;
        edit->findChild<QLineEdit*>("eDesc")->setText(QStringLiteral("Bravo X"));
        fake.send(fake.reply(ContactListReply(reread)));
        EXPECT_TRUE(fake.waitFor([this, shown] { return names() == shown; }));
        fake.clearReceived();
        messages.clear();
        QTest::mouseClick(edit->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
        return edit;
    };

    // Bravo moved a row down: it is Bravo that changes.
    QPointer<QDialog> edit =
        editBravo({ContactObject("obj_contact_3", "Aaron"), Alpha(), Bravo()}, {"Aaron", "Alpha", "Bravo"});
    ASSERT_TRUE(edit);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    TContactList changed;
    changed.AddContact(QStringLiteral("obj_contact_1"), QStringLiteral("Bravo X"), 0, QStringLiteral("111"), {},
                       QStringLiteral("sip:b@x"), 0);
    EXPECT_EQ(sentToBrisal(), QStringList{ChangeContactsMessage(changed)});
    flushDeletes();
    EXPECT_FALSE(edit);

    // Bravo went and Zulu took its object name: Zulu is not overwritten.
    fake.send(fake.reply(ContactListReply({Alpha(), Bravo()})));
    ASSERT_TRUE(fake.waitFor([this] { return names() == QStringList{"Alpha", "Bravo"}; }));
    ASSERT_TRUE(editBravo({Alpha(), ContactObject("obj_contact_1", "Zulu")}, {"Alpha", "Zulu"}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("\"Bravo\" is no longer in Studio A: it was not changed.")});
    EXPECT_TRUE(sentToBrisal().isEmpty());
    EXPECT_TRUE(sentToTalum().isEmpty());
    EXPECT_EQ(names(), (QStringList{"Alpha", "Zulu"}));
    flushDeletes();
    EXPECT_FALSE(window->EditContactDialog());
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
