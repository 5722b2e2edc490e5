// The contact books manager on a Brisal device object talking to the fake
// device: its three modes, the changes of a device's book going out as their
// exact updates, the General book written to the database, the interface
// filter, the contact dialogs' per-interface fields and codings, the picker
// filling the call dialog and the import wizard's messages.
#include "calls/BooksWindowDriver.h"
#include "calls/ui/uContactPictures.h"
#include "calls/CallDialogFixture.h"

#include "calls/ui/uContactsModels.h"
#include "calls/ui/ufmBooksExcelImport.h"
#include "calls/ui/ufmBooksManagementAdvance.h"
#include "calls/ui/ufmBooksManagementII.h"
#include "calls/ui/ufmCallOnChannel.h"
#include "calls/ui/ufmEditContact.h"
#include "calls/ui/ufmNewContact.h"
#include "calls/ui/ufmProfilesManagement.h"
#include "config/ufmProxySIPAccounts.h"
#include "config/ufmReplicasAdd.h"
#include "protocol/uQwpRequests.h"
#include "device/ui/uFileDialogService.h"
#include "storage/uContactBooksStore.h"
#include "storage/uProfileOperations.h"
#include "storage/udmProfiles.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

using namespace corvane;
using namespace corvane::test::calldialog;
using corvane::test::BooksWindowDriver;

namespace {

// Joins the connected device fixture with the helpers that click through the books window. A test
// usually calls open, picks a book, acts on the rows, then checks the database through store or
// the traffic through onlyUpdate and sent.
class BooksManager : public CallDialogFixture, public BooksWindowDriver {
protected:
    // The books window's tree of device books, not the fixture's device list.
    using BooksWindowDriver::devices;
    void SetUp() override
    {
        // The base fixture goes first because the device, the module and the database used below
        // come from it.
        CallDialogFixture::SetUp();
        ASSERT_TRUE(brisal->IsConnected());
        store = std::make_unique<TContactBooksStore>(*module);
        // The device's book as the device sent it.
        TdmBooks books(db());
        // Bravo is stored before Alpha on purpose of order: the tests find Alpha in row 0 and
        // Bravo in row 1, so row 0 is obj_contact_2 and row 1 is obj_contact_1.
        books.AddContact(id, 0, QStringLiteral("Bravo"), QStringLiteral("111"), QString(), QStringLiteral("sip:b@x"),
                         QStringLiteral("obj_contact_1"));
        books.AddContact(id, 0, QStringLiteral("Alpha"), QString(), QString(), QStringLiteral("sip:a@x"),
                         QStringLiteral("obj_contact_2"));
    }
    void TearDown() override
    {
        // The windows go before the store and the device they work on. A window that has already
        // closed and been deleted leaves a null pointer here, and deleting null does nothing.
        delete window.data();
        delete call.data();
        // The picker hook and the file responder are global and hold lambdas that capture the test
        // or its locals. Left in place, they would be called with dangling references by the next
        // test.
        CallDialogContactPicker() = nullptr;
        FileDialogService::SetResponder(nullptr);
        store.reset();
        CallDialogFixture::TearDown();
    }

    // With all set, the window gets the device id -1 and is bound to no device, as from the main
    // window. Otherwise it gets the Brisal's id and is bound to it before it is shown, as from a
    // device panel.
    TfmBooksManagementII* open(bool all)
    {
        window = new TfmBooksManagementII(nullptr, all ? -1 : id, *module, all, QStringLiteral("Test"));
        if (!all)
            books::BindToDevice(*window, brisal.get());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }
    // One body sent, with that change id; returns it.
    QString onlyUpdate(int change)
    {
        // A loaded machine may take longer than the settling time to deliver it.
        fake.waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }, 3000);
        const QStringList bodies = sent();
        EXPECT_EQ(bodies.size(), 1);
        // The size is checked again because EXPECT_EQ does not stop the function, and bodies[0]
        // must not be read from an empty list. The empty string returned then fails the caller's
        // own comparison.
        if (bodies.size() != 1)
            return {};
        // Captures the id of the first change, add or delete element. A body without one captures
        // an empty text, which becomes 0 and fails the comparison.
        static const QRegularExpression re(QStringLiteral("<(?:change|add|delete) id=\"(\\d+)\">"));
        EXPECT_EQ(re.match(bodies[0]).captured(1).toInt(), change) << bodies[0].toStdString();
        // Forgets what was received so that the next call counts only the bodies sent after this
        // one.
        fake.clearReceived();
        return bodies[0];
    }
    // The interface kind goes in the general data, not in the contact itself. The address is
    // derived from the name: "Gen one" gives "sip:Gen one@g", which the drag test expects to find
    // again.
    int addGeneral(const QString& name, int interfaceId)
    {
        TContact c;
        c.Name = name;
        c.Uri = QStringLiteral("sip:%1@g").arg(name);
        TGeneralContactData data;
        data.InterfaceId = interfaceId;
        return store->AddGeneralContact(c, data);
    }

    // The General book shown (the window opens on the device book it highlights).
    void showGeneral() { clickNode(child<QTreeWidget>("tv2"), 0); }
    // "New contact" on the General book with the fields and interface given, its Advanced dialog open.
    TfmNewContact* newContactWithAdvanced(const QString& name, int interfaceItem, const QString& uri)
    {
        // The General book has to be on show before "New contact" is triggered, since the dialog
        // starts from the book being shown. The interface is then chosen before the URI is typed,
        // because the choice decides which fields are enabled: with item 1 the URI field is
        // disabled.
        open(false);
        showGeneral();
        trigger("BNewContactAnt");
        auto* dialog = static_cast<TfmNewContact*>(window->NewContactDialog());
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded here and callers assert on the pointer they get.
        EXPECT_TRUE(dialog);
        if (!dialog)
            return nullptr;
        QTest::keyClicks(dialog->findChild<QLineEdit*>("eDesc"), name);
        dialog->findChild<QComboBox*>("cbInterface")->setCurrentIndex(interfaceItem);
        QTest::keyClicks(dialog->findChild<QLineEdit*>("eURI"), uri);
        QTest::mouseClick(dialog->findChild<QPushButton*>("btadvanced"), Qt::LeftButton);
        EXPECT_TRUE(dialog->Advanced()->isVisible());
        return dialog;
    }

    // Runs the pending deleteLater calls of all objects at once. Without it a window that has
    // closed itself would still exist, and the checks that its pointer is null would fail.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<TContactBooksStore> store;
    // A QPointer, so it becomes null by itself if the call dialog is deleted before TearDown.
    QPointer<TfmCallOnChannel> call;
};

// The first column shows the contact's interface kind as a picture: one per
// kind, the same for an unknown kind as for "NOT DEFINED"; no other column has one.
TEST(ContactRows, TheIconColumnDrawsTheInterfaceKind)
{
    books::TContactsModel model;
    std::vector<TContact> contacts;
    // Kinds 0 to 6 take rows 0 to 6; 9 stands for an unknown kind and lands in row 7.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 9}) {
        TContact c;
        c.Name = QStringLiteral("c%1").arg(kind);
        c.InterfaceId = kind;
        contacts.push_back(c);
    }
    model.SetContacts(contacts);
    std::vector<QImage> pictures;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariant icon = model.index(row, books::TContactsModel::ColIcon).data(Qt::DecorationRole);
        ASSERT_TRUE(icon.canConvert<QPixmap>()) << row;
        ASSERT_FALSE(icon.value<QPixmap>().isNull()) << row;
        pictures.push_back(icon.value<QPixmap>().toImage());
        EXPECT_FALSE(model.index(row, books::TContactsModel::ColDescription).data(Qt::DecorationRole).isValid());
    }
    // Compares each pair among the first seven pictures once, 21 in all. Row 7 is left out because
    // it has to equal row 0, which is checked afterwards.
    for (size_t a = 0; a + 1 < 7; ++a)
        for (size_t b = a + 1; b < 7; ++b)
            EXPECT_NE(pictures[a], pictures[b]) << a << " " << b;
    EXPECT_EQ(pictures[7], pictures[0]);
}

TEST_F(BooksManager, MainWindowModeListsEveryBookAndOpensOnTheFirstDeviceBook)
{
    // A second device makes the list long enough to show both the order and which book the window
    // picks when it opens.
    AddOther(QStringLiteral("Zulu"), modelBrisal, aoipModeDirectSip, aoipModeDirectSip);
    addGeneral(QStringLiteral("Gen"), 0);
    open(true);
    // Two nodes for two devices: the General book is not among them, it has its own tree.
    ASSERT_EQ(devices()->topLevelItemCount(), 2);
    EXPECT_EQ(devices()->topLevelItem(0)->text(0), QStringLiteral("Studio A"));
    EXPECT_EQ(devices()->topLevelItem(1)->text(0), QStringLiteral("Zulu"));
    EXPECT_EQ(window->ShownBook(), id) << "the highlighted book";
    EXPECT_EQ(window->SelectedCaption(), QStringLiteral("Studio A"));
    showGeneral();
    EXPECT_EQ(window->ShownBook(), 0);
    EXPECT_EQ(window->SelectedCaption(), QStringLiteral("General"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Gen")});

    clickNode(devices(), 0);
    EXPECT_EQ(window->ShownBook(), id);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo")}));
    // The book holds 250 contacts at most and SetUp stored two, so 248 are free.
    EXPECT_EQ(child<QLabel>("LGauge")->text(), QStringLiteral("248 free of 250"));
    EXPECT_TRUE(child<QLabel>("LGauge")->isVisible());

    // Here a double click edits.
    doubleClickRow(1);
    ASSERT_TRUE(window->EditContactDialog());
    EXPECT_EQ(window->EditContactDialog()->findChild<QLineEdit*>("eDesc")->text(), QStringLiteral("Bravo"));
    // The interface belongs to General contacts; for a device's contact the field is shown but
    // cannot be changed.
    EXPECT_FALSE(window->EditContactDialog()->findChild<QComboBox*>("cbInterface")->isEnabled());
}

TEST_F(BooksManager, PanelModeShowsTheDeviceBookOnlyAndDoubleClickDoesNothing)
{
    AddOther(QStringLiteral("Zulu"), modelBrisal, aoipModeDirectSip, aoipModeDirectSip);
    open(false);
    // Zulu is in the database too, so a single node proves that this mode leaves out the other
    // devices.
    ASSERT_EQ(devices()->topLevelItemCount(), 1);
    EXPECT_EQ(window->ShownBook(), id) << "the device's book, which it highlights";
    clickNode(devices(), 0);
    doubleClickRow(0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->EditContactDialog());
    // A double click that started an edit or a call could show up as traffic, so silence is
    // checked as well as the absence of a dialog.
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(BooksManager, DeviceBookChangesGoOutAsTheirUpdates)
{
    open(false);
    clickNode(devices(), 0);

    // Edited in place: a change (107) of that object, and the database row at once.
    grid()->setCurrentIndex(grid()->model()->index(0, 1));
    QTest::keyClick(grid(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" One"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QString body = onlyUpdate(changeIdChangeContacts);
    EXPECT_TRUE(body.contains(QLatin1String("obj_contact_2"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("<name>Alpha One</name>"))) << body.toStdString();

    // Duplicate: an addition (105) of the copy.
    clickRow(1);
    // Row 1 is still Bravo, as "Alpha One" sorts before it.
    trigger("tbDuplicate");
    EXPECT_EQ(messages.last(), QStringLiteral("Do you want a copy of this contact?"));
    // The copy is new to the device, so it has an empty object name and the id -1; only the
    // description changes, to "copy_Bravo". Comparing whole messages checks that no other field
    // was altered.
    TContactList copy;
    copy.AddContact(QString(), QStringLiteral("copy_Bravo"), 0, QStringLiteral("111"), QString(),
                    QStringLiteral("sip:b@x"), -1);
    body = onlyUpdate(changeIdAddContacts);
    EXPECT_EQ(body, AddContactsMessage(copy));

    // Delete two rows: one deletion (106) naming both objects.
    clickRow(0);
    // Shift extends the selection from row 0 to row 1, so one deletion covers both contacts
    // instead of one message each.
    clickRow(1, Qt::ShiftModifier);
    trigger("BDeleteContactANt");
    EXPECT_EQ(messages.last(), QStringLiteral("Do you want to delete 2 contact(s) from\rStudio A ?"));
    body = onlyUpdate(changeIdDeleteContacts);
    EXPECT_TRUE(body.contains(QLatin1String("obj_contact_1")) && body.contains(QLatin1String("obj_contact_2")));
    // The copy made above is not a row yet: removing the two original contacts empties the list.
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(BooksManager, DraggingCopiesBetweenTheGeneralBookAndADeviceBook)
{
    addGeneral(QStringLiteral("Gen one"), 3);
    open(false);
    showGeneral();
    ASSERT_EQ(names(), QStringList{QStringLiteral("Gen one")});
    clickRow(0);
    // The selected rows as the grid's drag carries them.
    const auto drop = [this](QTreeWidget* tree, int node) {
        // Builds the data from the selection as a real drag would and sends the events directly,
        // which avoids the blocking loop of a real drag. The events do not own the data, so the
        // unique_ptr keeps it alive until both are handled. They go to the viewport, where item
        // views receive drags.
        std::unique_ptr<QMimeData> data(grid()->model()->mimeData(grid()->selectionModel()->selectedIndexes()));
        const QPoint at = tree->visualItemRect(tree->topLevelItem(node)).center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &enter);
        QDropEvent event(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &event);
    };

    // The General book's row onto the device: the warning, then an addition.
    drop(devices(), 0);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Do you want to copy \"Gen one\" to Studio A?\r\nWARNING:")));
    TContactList expected;
    // The interface kind 3 given to addGeneral travels with the contact, while the object name is
    // empty and the id -1, as for any contact the device has yet to store.
    expected.AddContact(QString(), QStringLiteral("Gen one"), 3, QString(), QString(), QStringLiteral("sip:Gen one@g"),
                        -1);
    EXPECT_EQ(onlyUpdate(changeIdAddContacts), AddContactsMessage(expected));

    // Onto the book it shows: refused.
    drop(child<QTreeWidget>("tv2"), 0);
    // The General book is still on show, so dropping its row on its own node has the same source
    // and target.
    EXPECT_EQ(messages.last(), QStringLiteral("Same book. Select another one."));

    // The device's rows into the General book: stored there, nothing sent.
    clickNode(devices(), 0);
    clickRow(0);
    drop(child<QTreeWidget>("tv2"), 0);
    EXPECT_TRUE(sent().isEmpty());
    // The drop also switches the window to the General book, which is why the names below are read
    // without another click.
    EXPECT_EQ(window->ShownBook(), 0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gen one")}));

    // A disconnected device takes nothing.
    brisal->Disconnect();
    // Gives the window time to learn of the lost connection. The General book is on show, so the
    // refusal that follows comes from the connection and not from the same-book check.
    settle(100);
    drop(devices(), 0);
    EXPECT_EQ(messages.last(), QStringLiteral("Studio A is disconnected. Select another one."));
}

TEST_F(BooksManager, InterfaceFilterAndDescriptionFilter)
{
    // One contact for each case of the filter: the wanted kind 2, the undefined kind 0, the
    // unknown kind 9, and kinds 1 and 3, which must disappear.
    for (const auto& [name, kind] : std::vector<std::pair<QString, int>>{
             {QStringLiteral("isdn128"), 2}, {QStringLiteral("isdn64"), 1}, {QStringLiteral("none"), 0},
             {QStringLiteral("rtp"), 3}, {QStringLiteral("odd"), 9}})
        addGeneral(name, kind);
    window = new TfmBooksManagementII(nullptr, id, *module, false, QString());
    // Set before the window is shown, so the first list it displays is already filtered and no
    // device book is needed to trigger it.
    window->SetInterfaceFilter(interfaceTypeIsdn1Both);
    window->show();
    // Kinds 0 and 9 stay visible beside ISDN 128: a contact without a known interface is not ruled
    // out. ISDN 64 and RTP are.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("isdn128"), QStringLiteral("none"), QStringLiteral("odd")}));
    EXPECT_EQ(window->SelectedCaption(), QStringLiteral("General Filtered by ISDN 128 Interface"));
    // The text matches inside the name and ignores case. It works on top of the interface filter:
    // "isdn64" contains it too, yet remains hidden.
    QTest::keyClicks(child<QLineEdit>("EdFilter"), QStringLiteral("DN"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("isdn128")});
    // Device books are never filtered by interface.
    clickNode(devices(), 0);
    // Neither name contains "DN", so both being listed shows that the text typed for the General
    // book does not narrow this one.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo")}));
}

TEST_F(BooksManager, NewContactGoesToTheGeneralBookAndTheDevice)
{
    open(false);
    clickNode(devices(), 0);
    trigger("BNewContactAnt");
    QDialog* dialog = window->NewContactDialog();
    ASSERT_TRUE(dialog);
    auto* tree = dialog->findChild<QTreeWidget*>("tv1");
    // Node 0 is the General book and node 1 the device. Both start ticked, so one "Add" writes to
    // both.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(tree->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_TRUE(dialog->findChild<QLabel*>("LWarning")->isVisible());
    // A click on the tick square, or beside it on the name, flips the tick once.
    for (bool onSquare : {true, false, true, false}) {
        QTreeWidgetItem* device = tree->topLevelItem(1);
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.rect = tree->visualItemRect(device);
        // The style reserves room for the tick square only when this feature is set; without it
        // the rectangle asked for below would not be usable.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect square = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
        // 30 pixels to the right of the square is past its edge and on the name.
        const QPoint at = onSquare ? square.center() : QPoint(square.right() + 30, square.center().y());
        const Qt::CheckState before = device->checkState(0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        EXPECT_NE(device->checkState(0), before) << (onSquare ? "on the square" : "on the name");
    }

    QTest::keyClicks(dialog->findChild<QLineEdit*>("eDesc"), QStringLiteral("Newsroom"));
    QTest::keyClicks(dialog->findChild<QLineEdit*>("ePhone1"), QStringLiteral("12a3#"));
    // The letter is dropped as it is typed and "#" is kept, so "12a3#" becomes "123#".
    EXPECT_EQ(dialog->findChild<QLineEdit*>("ePhone1")->text(), QStringLiteral("123#"));

    // An interface without its Advanced settings applied blocks "Add".
    auto* interfaces = dialog->findChild<QComboBox*>("cbInterface");
    // Item 1 is ISDN 64 Kb, a single number call: the second phone and the URI are disabled.
    interfaces->setCurrentIndex(1);
    EXPECT_FALSE(dialog->findChild<QLineEdit*>("ePhone2")->isEnabled());
    EXPECT_FALSE(dialog->findChild<QLineEdit*>("eURI")->isEnabled());
    QTest::mouseClick(dialog->findChild<QPushButton*>("BAdd"), Qt::LeftButton);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Please, make sure that:")));
    EXPECT_TRUE(sent().isEmpty());

    // ISDN 64 Kb: AUTOSYNC first and no 128000 coding; one is chosen and applied.
    QTest::mouseClick(dialog->findChild<QPushButton*>("btadvanced"), Qt::LeftButton);
    auto* advanced = static_cast<TfmNewContact*>(dialog)->Advanced();
    ASSERT_TRUE(advanced->isVisible());
    const auto& rows = advanced->CodingRows();
    // At least two rows are needed because row 1 is clicked and copied below.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front().Format, QStringLiteral("AUTOSYNC"));
    for (const auto& r : rows)
        EXPECT_NE(r.Coding.BitRate, 128000);
    auto* codings = advanced->findChild<QTableView*>("GridIsdn");
    // Row 1 is picked rather than the leading AUTOSYNC, so the stored coding proves that the click
    // counted and not a default.
    QTest::mouseClick(codings->viewport(), Qt::LeftButton, {}, codings->visualRect(codings->model()->index(1, 0)).center());
    // A copy, not a reference, because the dialog's rows may change once the choice is applied.
    const books::TCodingRow chosen = rows[1];
    // Applies the coding and hides the Advanced dialog; this is what unblocks "Add".
    QTest::mouseClick(advanced->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
    EXPECT_FALSE(advanced->isVisible());

    QTest::mouseClick(dialog->findChild<QPushButton*>("BAdd"), Qt::LeftButton);
    TContactList expected;
    // The device is sent the name, the interface and the phone; the URI stays empty, since its
    // field was disabled.
    expected.AddContact(QString(), QStringLiteral("Newsroom"), 1, QStringLiteral("123#"), QString(), QString(), -1);
    EXPECT_EQ(onlyUpdate(changeIdAddContacts), AddContactsMessage(expected));
    EXPECT_TRUE(dialog->findChild<QLineEdit*>("eDesc")->text().isEmpty()) << "stays open for the next one";
    TContactList general;
    // Book 0 is the General book. The coding is read separately, as it is kept with the general
    // data and is not part of the contact.
    store->ReadContacts(0, general);
    ASSERT_EQ(general.Count(), 1);
    EXPECT_EQ(general.At(0)->InterfaceId, 1);
    const TGeneralContactData data = store->ReadGeneralData(general.At(0)->Id);
    // Coding may be absent, so this must stop the test before it is dereferenced.
    ASSERT_TRUE(data.Coding);
    EXPECT_EQ(*data.Coding, chosen.Coding);
}

TEST_F(BooksManager, EditingAGeneralContactKeepsItsInterfaceAndCoding)
{
    TContact c;
    c.Name = QStringLiteral("Stream");
    c.Uri = QStringLiteral("rtmp://s/live");
    TGeneralContactData data;
    // Kind 6 is the one the dialog shows as RTMP.
    data.InterfaceId = 6;
    TContactCoding pcm;
    pcm.Format = QStringLiteral("format_pcm");
    pcm.DisplayName = QStringLiteral("PCM");
    pcm.Mode = QStringLiteral("MONO");
    pcm.SampleRate = 48000;
    pcm.SampleBits = 16;
    // The coding is stored directly in the database, so the dialog has to find its row from the
    // stored values alone.
    data.Coding = pcm;
    store->AddGeneralContact(c, data);
    open(false);
    showGeneral();
    clickRow(0);
    trigger("BEditContacANT");
    auto* dialog = static_cast<TfmEditContact*>(window->EditContactDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QComboBox*>("cbInterface")->currentText(), QStringLiteral("RTMP"));
    EXPECT_EQ(dialog->findChild<QLabel*>("LURI")->text(), QStringLiteral("IP:Port"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("btAdvanced"), Qt::LeftButton);
    TfmBooksManagementAdvance* advanced = dialog->Advanced();
    ASSERT_TRUE(advanced->isVisible());
    // The stored PCM coding is the selected row; 16 bits at 48000 mono is 768 kbps.
    const QModelIndexList selected = advanced->findChild<QTableView*>("GridRtp")->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // The grid's rows and CodingRows are in the same order, so the selected row number serves as
    // the index.
    const books::TCodingRow& row = advanced->CodingRows()[size_t(selected.first().row())];
    EXPECT_EQ(row.Coding.Format, QStringLiteral("format_pcm"));
    EXPECT_EQ(row.BitRate, 768);
    // The Advanced dialog is applied without any change, and then only the description is edited.
    // Whatever differs afterwards, apart from the name, was lost on the way through the dialogs.
    QTest::mouseClick(advanced->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
    dialog->findChild<QLineEdit*>("eDesc")->setText(QStringLiteral("Stream 2"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
    EXPECT_FALSE(window->EditContactDialog());
    EXPECT_TRUE(sent().isEmpty()) << "a General contact goes to no device";
    TContactList general;
    store->ReadContacts(0, general);
    ASSERT_EQ(general.Count(), 1);
    EXPECT_EQ(general.At(0)->Name, QStringLiteral("Stream 2"));
    EXPECT_EQ(general.At(0)->InterfaceId, 6);
    // The sample size comes back from the database as 16, so saving the new name did not drop the
    // coding.
    EXPECT_EQ(store->ReadGeneralData(general.At(0)->Id).Coding->SampleBits, 16);
}

// The replicas of an RTP contact through the replica editor: at most nine,
// an edit keeps the number, a new one after a deletion takes a free number.
TEST_F(BooksManager, AnRtpContactsReplicasAreAddedEditedAndDeletedThroughTheReplicaEditor)
{
    TfmNewContact* dialog = newContactWithAdvanced(QStringLiteral("Link"), 3, QStringLiteral("10.0.0.9:5004"));
    ASSERT_TRUE(dialog);
    TfmBooksManagementAdvance* advanced = dialog->Advanced();
    // The contact needs a coding before its advanced settings can be applied; which one does not
    // matter here, so the first is taken.
    advanced->SelectCoding(0);
    const auto button = [&](const char* name) { return advanced->findChild<QPushButton*>(QLatin1String(name)); };
    auto* replicas = advanced->findChild<QTableView*>("GridReplicas");
    const auto clickReplica = [&](int row) {
        QTest::mouseClick(replicas->viewport(), Qt::LeftButton, {},
                          replicas->visualRect(replicas->model()->index(row, 1)).center());
    };
    // Opens the replica editor with the given button, fills it, confirms and checks that it is
    // gone. A failed ASSERT_NE leaves only this lambda, not the test.
    const auto enter = [&](const char* opener, const QString& ip, int port, bool toggleFec) {
        QTest::mouseClick(button(opener), Qt::LeftButton);
        auto* editor = qobject_cast<TfmReplicasAdd*>(advanced->ReplicaEditor());
        ASSERT_NE(editor, nullptr) << opener;
        EXPECT_FALSE(button("BNewReplica")->isEnabled()) << "one editor at a time";
        auto* address = editor->findChild<QLineEdit*>("JvIPAddress");
        // When an existing replica is edited, the field already holds its address, so it is
        // emptied before typing.
        address->selectAll();
        QTest::keyClick(address, Qt::Key_Delete);
        QTest::keyClicks(address, ip);
        editor->findChild<QSpinBox*>("spPort")->setValue(port);
        if (toggleFec)
            QTest::mouseClick(editor->findChild<QToolButton*>("ImgFecEnabled"), Qt::LeftButton);
        QTest::mouseClick(editor->findChild<QPushButton*>("BAdd"), Qt::LeftButton);
        // The editor deletes itself later; flushing makes ReplicaEditor return null now, and the
        // next call starts with no editor open.
        flushDeletes();
        EXPECT_EQ(advanced->ReplicaEditor(), nullptr);
    };
    EXPECT_FALSE(button("BEditReplica")->isEnabled());
    // Replica k gets the address 10.0.0.k and the port 5000 + 4k, so each can be told apart: 5004
    // for the first, 5036 for the ninth. "New" must be enabled before each one.
    for (int k = 1; k <= books::kMaxReplicas; ++k) {
        ASSERT_TRUE(button("BNewReplica")->isEnabled()) << k;
        enter("BNewReplica", QStringLiteral("10.0.0.%1").arg(k), 5000 + 4 * k, false);
    }
    EXPECT_FALSE(button("BNewReplica")->isEnabled());
    EXPECT_TRUE(button("BEditReplica")->isEnabled());

    clickReplica(1);
    QTest::mouseClick(button("BEditReplica"), Qt::LeftButton);
    auto* editor = qobject_cast<TfmReplicasAdd*>(advanced->ReplicaEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->IpText(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(editor->PortValue(), 5008);
    QTest::mouseClick(editor->findChild<QPushButton*>("B3"), Qt::LeftButton); // Cancel changes nothing
    flushDeletes();
    // The row is still selected after the cancel, so the same replica is edited. Its FEC button is
    // pressed once, which turns the setting off.
    enter("BEditReplica", QStringLiteral("10.9.9.9"), 6000, true);

    // Deleting the first replica leaves numbers 2 to 9, eight in all, so there is room for one
    // more.
    clickReplica(0);
    QTest::mouseClick(button("BDeleteReplica"), Qt::LeftButton);
    ASSERT_TRUE(button("BNewReplica")->isEnabled());
    enter("BNewReplica", QStringLiteral("10.0.0.10"), 6100, false);

    QTest::mouseClick(button("BEdit1"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton*>("BAdd"), Qt::LeftButton);
    TContactList general;
    store->ReadContacts(0, general);
    ASSERT_EQ(general.Count(), 1);
    const std::vector<TContactReplica> stored = store->ReadGeneralData(general.At(0)->Id).Replicas;
    ASSERT_EQ(stored.size(), 9u);
    // The edited replica keeps number 2 although it is now the first, and its last field is false
    // because FEC was switched off.
    EXPECT_EQ(stored.front(), (TContactReplica{2, QStringLiteral("10.9.9.9"), 6000, false}));
    // The new replica gets 10, the number after the highest, not the 1 that was freed. FEC was not
    // touched in it, so true is the setting a new replica starts with.
    EXPECT_EQ(stored.back(), (TContactReplica{10, QStringLiteral("10.0.0.10"), 6100, true}));
    EXPECT_TRUE(sent().isEmpty());
}

// A PROXY SIP contact: its profile name picked in the profiles manager, its
// account chosen from a list that follows the accounts window.
TEST_F(BooksManager, AProxySipContactTakesAPickedProfileAndAnAccountListFollowingTheAccountsWindow)
{
    TProfileList profiles;
    for (const char* name : {"Talk", "Music"}) {
        auto p = std::make_unique<TProfile>();
        // Count is read before the profile is added, so the names become obj_profile_1 for Talk
        // and obj_profile_2 for Music.
        p->Name = QStringLiteral("obj_profile_%1").arg(profiles.Count() + 1);
        p->Conf.Name = QString::fromLatin1(name);
        profiles.Add(std::move(p));
    }
    TdmProfiles(db()).InsertProfiles(id, profiles);
    TSipAccount account;
    account.Description = QStringLiteral("Main");
    account.UserName = account.DisplayName = account.AuthUser = QStringLiteral("main");
    account.AuthRealm = QStringLiteral("sip.example");
    account.ProviderName = QStringLiteral("Carrier");
    // The id is kept to check at the end that the contact refers to this account and not to the
    // one added later.
    const int mainId = SaveSipAccount(*module, account, QStringLiteral("pw"));

    TfmNewContact* dialog = newContactWithAdvanced(QStringLiteral("Proxy"), 5, QStringLiteral("sip:p@x"));
    ASSERT_TRUE(dialog);
    TfmBooksManagementAdvance* advanced = dialog->Advanced();
    auto* accounts = advanced->findChild<QComboBox*>("cbSIPAccounts");
    // The list is filled when the dialog opens, with the one account saved so far.
    ASSERT_EQ(accounts->count(), 1);
    accounts->setCurrentIndex(0);

    QTest::mouseClick(advanced->findChild<QPushButton*>("bPSIPProfiles"), Qt::LeftButton);
    auto* picker = qobject_cast<TfmProfilesManagement*>(advanced->ProfilePicker());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isModal());
    EXPECT_EQ(picker->findChild<QLabel*>("LCaption")->text(),
              QStringLiteral("Available Profiles per Equipment. Double Click to Select."));
    EXPECT_FALSE(advanced->findChild<QPushButton*>("bPSIPProfiles")->isEnabled());
    // The profiles listed are those of the device selected in the tree, so the device is chosen
    // before a profile is looked for.
    picker->findChild<QTreeView*>("Tv1")->setCurrentIndex(picker->Devices().index(picker->Devices().RowOfDevice(id)));
    auto* list = picker->findChild<QListView*>("ListLProfiles");
    // Profile 1 is Music, the second one inserted. Picking it rather than the first shows that the
    // clicked row is what is returned.
    const QPoint at = list->visualRect(picker->Profiles().index(1)).center();
    // An item view reports a double click only on the item that was pressed just before, so a
    // plain click comes first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    flushDeletes();
    EXPECT_EQ(advanced->ProfilePicker(), nullptr);
    EXPECT_EQ(advanced->findChild<QLineEdit*>("EdPSIPProfile")->text(), QStringLiteral("Music"));
    EXPECT_TRUE(advanced->findChild<QPushButton*>("bPSIPProfiles")->isEnabled());

    QTest::mouseClick(advanced->findChild<QPushButton*>("bSIPAccounts"), Qt::LeftButton);
    auto* editor = qobject_cast<TfmProxySIPAccounts*>(advanced->AccountsWindow());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isModal());
    // Starts a new account in the window that Advanced opened. All its fields are typed, the
    // account is saved with BEdit1 and the window closed, after which Advanced must show the new
    // account.
    editor->findChild<QAction*>("bNew")->trigger();
    const std::pair<const char*, const char*> fields[] = {
        {"dbEdAccount", "Alt"}, {"EUserNamePRX", "alt"}, {"EDisplayNamePRX", "Alt"}, {"EauUSer", "alt"},
        {"EauPwd", "alt-pw"},   {"EauRml", "alt.example"}, {"dbProviderName", "Carrier"}};
    for (const auto& [name, text] : fields)
        QTest::keyClicks(editor->findChild<QLineEdit*>(QLatin1String(name)), QString::fromLatin1(text));
    QTest::mouseClick(editor->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
    editor->findChild<QAction*>("BClose")->trigger();
    flushDeletes();
    EXPECT_EQ(advanced->AccountsWindow(), nullptr);
    // The list was rebuilt with the new account, yet the selection must stay on Main.
    ASSERT_EQ(accounts->count(), 2);
    EXPECT_EQ(accounts->itemText(1), QStringLiteral("Alt"));
    EXPECT_EQ(accounts->currentText(), QStringLiteral("Main")) << "the chosen account stays chosen";

    QTest::mouseClick(advanced->findChild<QPushButton*>("BEdit1"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton*>("BAdd"), Qt::LeftButton);
    TContactList general;
    store->ReadContacts(0, general);
    ASSERT_EQ(general.Count(), 1);
    const TGeneralContactData data = store->ReadGeneralData(general.At(0)->Id);
    EXPECT_EQ(data.ProfileName, QStringLiteral("Music"));
    // With two accounts in the list, the stored id must be Main's.
    EXPECT_EQ(data.IdAccountSIP, mainId);
    // No message means that nothing on the way asked for confirmation or refused an entry.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(BooksManager, PickerFillsTheCallDialog)
{
    // Connects the call dialog's contact book button to the real picker. TearDown removes it
    // again, because it captures this test.
    CallDialogContactPicker() = [this](const TContactPickerRequest& request) {
        return books::MakeContactPicker(*module, request);
    };
    TCallDialogRequest request;
    request.Devices = &directory;
    request.Channel = 0;
    request.Device = brisal.get();
    call = new TfmCallOnChannel(request);
    call->ShowDialog();
    QTest::mouseClick(call->findChild<QToolButton*>("BCallBook"), Qt::LeftButton);
    // Stored in window so that the driver's helpers, such as devices and doubleClickRow, work on
    // the picker as they do on a books window.
    window = qobject_cast<TfmBooksManagementII*>(call->PickerWindow());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    clickNode(devices(), 0);
    doubleClickRow(1);
    // Row 1 is Bravo, which has both the phone 111 and a URI; on this channel the URI is what is
    // filled in.
    EXPECT_EQ(call->findChild<QLineEdit*>("ECall")->text(), QStringLiteral("sip:b@x"));
    flushDeletes();
    EXPECT_FALSE(window) << "the picker closes once it handed the contact over";
    // The button is usable again once the picker has gone, so another contact can be picked.
    EXPECT_TRUE(call->findChild<QToolButton*>("BCallBook")->isEnabled());
}

TEST_F(BooksManager, SavingAndTheImportWizardsMessages)
{
    QTemporaryDir dir;
    open(false);
    clickNode(devices(), 0);
    const QString saved = dir.filePath(QStringLiteral("book.csv"));
    // Stands in for the save dialog and returns the path at once. It captures local variables by
    // reference, so it is replaced before each new path and cleared in TearDown.
    FileDialogService::SetResponder([&](bool, const QString&) { return saved; });
    trigger("SavetoExcelfile1");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Fields are separated by semicolons and lines end in CR LF. A name with a space is quoted,
    // and an empty phone still takes its place, so Alpha has three semicolons in a row before the
    // URI.
    EXPECT_EQ(file.readAll(), QByteArray("Description;\"Phone 1\";\"Phone 2\";URI\r\nAlpha;;;sip:a@x\r\nBravo;111;;sip:b@x\r\n"));

    // A file without the names.
    const QString wrong = dir.filePath(QStringLiteral("wrong.csv"));
    QFile w(wrong);
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    // Neither heading is one that the wizard knows, so the file is refused as a whole.
    w.write("Name;Number\r\nx;1\r\n");
    w.close();
    FileDialogService::SetResponder([&](bool, const QString&) { return wrong; });
    trigger("LoadfromExcelfile1");
    QDialog* wizard = window->ImportWizard();
    ASSERT_TRUE(wizard);
    EXPECT_FALSE(wizard->findChild<QLabel*>("LExample")->pixmap().isNull()) << "the example is a picture";
    QTest::mouseClick(wizard->findChild<QPushButton*>("B2"), Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("Wrong CSV file format.\r\nPlease check CSV file."));
    EXPECT_FALSE(wizard->findChild<QPushButton*>("BNext")->isEnabled());

    // The four names and one that is not known: where it stops.
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    // Opening for writing empties the file, so only this content remains. Colour is the fifth
    // heading of the first row, which the message gives as row 0, column 5.
    w.write("Description;Phone 1;Phone 2;URI;Colour\r\nx;1;;u;red\r\n");
    w.close();
    QTest::mouseClick(wizard->findChild<QPushButton*>("B2"), Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("Please, check Excel Sheet position (row,col) = 0,5"));

    // The device's own file goes back in as additions.
    FileDialogService::SetResponder([&](bool, const QString&) { return saved; });
    // The saved file has quoted headings, so loading it also shows that the wizard reads back what
    // the window writes.
    QTest::mouseClick(wizard->findChild<QPushButton*>("B2"), Qt::LeftButton);
    EXPECT_TRUE(wizard->findChild<QPushButton*>("BFinish")->isEnabled());
    QTest::mouseClick(wizard->findChild<QPushButton*>("BFinish"), Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("Confirm process."));
    TContactList expected;
    // The contacts come back without object names or ids: the file holds neither, so they go out
    // as new contacts even though the device has the same two already.
    expected.AddContact(QString(), QStringLiteral("Alpha"), 0, QString(), QString(), QStringLiteral("sip:a@x"), -1);
    expected.AddContact(QString(), QStringLiteral("Bravo"), 0, QStringLiteral("111"), QString(),
                        QStringLiteral("sip:b@x"), -1);
    // Both contacts travel in one message, in the order of the file.
    EXPECT_EQ(onlyUpdate(changeIdAddContacts), AddContactsMessage(expected));
    flushDeletes();
    EXPECT_FALSE(window->ImportWizard());

    // A disconnected device takes no import.
    brisal->Disconnect();
    settle(100);
    // The check comes before the file is asked for or the wizard is made, so no import window may
    // exist afterwards.
    trigger("LoadfromExcelfile1");
    EXPECT_EQ(messages.last(), QStringLiteral("Equipment disconnected. \r\nOption not enabled."));
    EXPECT_FALSE(window->ImportWizard());
}

} // namespace

// The CSV wizard's example sheet: every cell's text fits its column, the
// bold header row included.
TEST(CsvExamplePicture, ColumnsHoldTheirBoldHeadersWhole)
{
    QFont font = QGuiApplication::font();
    // pointSizeF is -1 for a font set in pixels, hence the fixed size of 8 in that case. The font
    // must match the one used in the picture, otherwise the widths below would not compare.
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.9 : 8);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics fm(font), boldFm(bold);
    const int pad = 6;
    const char* headers[] = {"Description", "Phone 1", "Phone 2", "URI", "Interface", "..."};
    const char* longest[] = {"Studio North", "935550101", "", "10.0.0.7:5004", "ISDN 64 Kb", ""};
    // Starts with one extra column, wide enough for two digits plus 6 pixels on either side. With
    // the six columns added below, the padding alone comes to 7 * 12 = 84 pixels.
    int needed = fm.horizontalAdvance(QStringLiteral("00")) + 2 * pad;
    // A column must hold the wider of its bold header and its longest plain entry. Measuring the
    // header in the plain font would come out too narrow, as bold text is usually wider.
    for (int c = 0; c < 6; ++c)
        needed += std::max(boldFm.horizontalAdvance(QString::fromLatin1(headers[c])),
                           fm.horizontalAdvance(QString::fromLatin1(longest[c])))
                  + 2 * pad;
    const QPixmap picture = corvane::books::CsvExamplePicture();
    // The size is compared without the device pixel ratio: on a screen with a ratio of 2 the raw
    // pixel width would be twice as large and hide a column that is too narrow.
    EXPECT_GE(picture.deviceIndependentSize().width(), needed);
    // Four rows, each as high as the bold text plus 6 pixels.
    EXPECT_GE(picture.deviceIndependentSize().height(), 4 * (boldFm.height() + 6));
}
