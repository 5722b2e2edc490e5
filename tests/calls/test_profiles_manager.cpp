// The coding profiles manager and its dialogs, opened from the main window on
// a real installation file with fake devices: what it lists, and the bytes
// that its new, edited, deleted and dragged profiles make the devices receive.
#include "shell/MainWindowFixture.h"

#include "calls/ui/ufmProfilesCopyExiting.h"
#include "calls/ui/ufmProfilesInfo.h"
#include "calls/ui/ufmProfilesManagement.h"
#include "calls/ui/ufmProfilesNEWSelectCoding.h"
#include "calls/ui/ufmProfilesNew.h"
#include "config/ufmProxySIPAccounts.h"
#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"
#include "shell/uMainCommands.h"
#include "storage/udmProfiles.h"
#include "support/FakeDevice.h"

#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace corvane;
using namespace corvane::test;

namespace {

// Types text key by key, letters beyond ASCII included.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        // The key code is left unknown and the character travels as the event's text, so a letter
        // such as é needs no key of its own. sendEvent delivers at once, which is why the events
        // can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Finds a child widget or action by object name. A missing one is reported with its name, but the
// test goes on and the caller receives null; a null window is treated the same way.
template <typename T>
T* ch(const QObject* window, const char* name)
{
    T* child = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Builds a coding with fixed stereo mode and 16 bits. Equal arguments give equal codings, so the
// tests can rebuild an expected profile with it and compare whole messages.
std::unique_ptr<TAudioFormats> coding(const QString& token, const QString& name, int rate, int bitrate)
{
    auto f = std::make_unique<TAudioFormats>();
    f->format = token;
    f->display_name = name;
    f->mode = QStringLiteral("STEREO");
    f->samplerate = rate;
    f->bitrate = bitrate;
    f->samplebits = 16;
    f->law = QString();
    return f;
}

// Picks the update requests out of the frames the fake device holds, in their order. The tests
// here do not clear those frames, so the counts add up: a second request is awaited as size 2 and
// read at index 1.
QStringList updateBodies(const FakeDevice& fake)
{
    QStringList out;
    for (const QwpFrame& f : fake.frames())
        if (f.isRemoteControl() && f.body.contains("type=\"update\""))
            out << QString::fromLatin1(f.body);
    return out;
}

// Starts the real main window on an installation with three devices: Alpha and Beta answered by
// fakes, Gamma unreachable. Tests put profiles straight into the database, then open the manager,
// act on its widgets by object name and compare the update requests the fakes received. Questions
// and notices are recorded in the inherited messages, and answers queues the replies; with nothing
// queued a question counts as accepted.
class ProfilesManager : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        prepareFolder();
        makeInstallation(QStringLiteral("Studio"));
        // The fakes listen before the devices are added because their ports are written into the
        // installation. The devices in turn must exist before start() loads it.
        ASSERT_TRUE(fa.listen());
        ASSERT_TRUE(fb.listen());
        alpha = addDevice("Studio", "Alpha", fa.port());
        beta = addDevice("Studio", "Beta", fb.port());
        gamma = addDevice("Studio", "Gamma", 1); // nothing listens there
        TfmMain& m = start();
        ASSERT_TRUE(waitLoaded());
        ASSERT_TRUE(fa.waitForConnected());
        ASSERT_TRUE(fb.waitForConnected());
        // The fakes seeing a connection is not enough. The application's own devices must also
        // count as connected, since the manager refuses to copy to one that is not.
        ASSERT_TRUE(QTest::qWaitFor([&] { return device(alpha)->IsConnected() && device(beta)->IsConnected(); }));
        // Alpha offers three codings for new profiles.
        TAudioFormatsList& supported = device(alpha)->EditInfo().DeviceLists.Interfaces.Aoip.Formats;
        // These three are what the picker for new profiles offers, in this order. PCM has a bit
        // rate of 0, so the rate on show has to be worked out from its samples.
        supported.Add(coding("format_g722", "G722", 16000, 64000));
        supported.Add(coding("format_aac_lc", "AAC LC", 48000, 128000));
        supported.Add(coding("format_pcm", "PCM", 48000, 0));
        (void)m;
    }
    // Looks the device up afresh on each call, so no test keeps a pointer of its own.
    TCorvane* device(int id) { return main->VisualList()->Fleet().DeviceById(id); }

    // Profiles as a device's report leaves them in the database.
    void storeProfiles(int id, const QList<QPair<QString, int>>& namesAndCodings)
    {
        // Objects are numbered from obj_profile_1 in the order given, and the codings of a profile
        // differ by 1000 in bit rate. A count of 2 gives 48000 and 49000, which makes a change of
        // order visible.
        TProfileList list;
        int n = 0;
        for (const auto& [name, count] : namesAndCodings) {
            auto p = std::make_unique<TProfile>();
            p->Name = QStringLiteral("obj_profile_%1").arg(++n);
            p->Conf.Name = name;
            for (int k = 0; k < count; ++k)
                p->Conf.Formats.Add(coding("format_g722", "G722", 16000, 48000 + 1000 * k));
            list.Add(std::move(p));
        }
        // This writes to the database behind the window's back. Tests therefore store first and
        // open the manager afterwards, so that it reads the rows when it loads.
        TdmProfiles(main->ConnectionModule()->DDBBAccess()).InsertProfiles(id, list);
    }
    TfmProfilesManagement& openManager()
    {
        main->Commands()->EncodingProfiles->trigger();
        TfmProfilesManagement* w = main->ProfilesManager();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    void selectDevice(TfmProfilesManagement& w, int id)
    {
        // Goes through the tree's current index, as a click would, so the window's own reaction to
        // a new device runs.
        ch<QTreeView>(&w, "Tv1")->setCurrentIndex(w.Devices().index(w.Devices().RowOfDevice(id)));
    }
    void selectProfiles(TfmProfilesManagement& w, const QList<int>& rows)
    {
        // Needs at least one row, because the first one also becomes the current row. NoUpdate
        // moves the current row without touching the selection just built; a selecting flag there
        // could drop the other rows.
        QItemSelectionModel* s = ch<QListView>(&w, "ListLProfiles")->selectionModel();
        s->clearSelection();
        for (int r : rows)
            s->select(w.Profiles().index(r), QItemSelectionModel::Select);
        s->setCurrentIndex(w.Profiles().index(rows.first()), QItemSelectionModel::NoUpdate);
    }
    // Drops the selected profile rows on a device's node, as the mouse would.
    void dropOn(TfmProfilesManagement& w, int targetId)
    {
        // The dragged data comes from the model itself, so its own encoding of the rows is tested
        // along with the drop. The events merely borrow the data, so the unique_ptr has to outlive
        // all three.
        QModelIndexList rows = ch<QListView>(&w, "ListLProfiles")->selectionModel()->selectedRows();
        std::unique_ptr<QMimeData> data(w.Profiles().mimeData(rows));
        const QModelIndex node = w.Devices().index(w.Devices().RowOfDevice(targetId));
        // visualRect gives viewport coordinates, so the events are sent to the viewport and not to
        // the tree. Enter, move and drop follow one another as in a real drag, where the view
        // decides on the way whether to accept.
        const QPoint at = ch<QTreeView>(&w, "Tv1")->visualRect(node).center();
        QWidget* viewport = ch<QTreeView>(&w, "Tv1")->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    }
    // Reads one column of the top-level rows, whatever the view hides, which is how the hidden
    // parts of a list can be checked too.
    QStringList texts(const QAbstractItemModel& model, int column = 0)
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, column).data().toString();
        return out;
    }

    FakeDevice fa;
    FakeDevice fb;
    // Database ids of the devices, filled in by SetUp; the windows' rows are found from them.
    int alpha = -1;
    int beta = -1;
    int gamma = -1;
};

TEST_F(ProfilesManager, AGrownWindowGivesTheRoomToTheListsNotToTheCaption)
{
    TfmProfilesManagement& w = openManager();
    w.resize(1400, 1000); // as maximised on a large screen
    // Lets the event loop carry out the new layout before any geometry is read.
    QTest::qWait(20);
    QLabel* caption = ch<QLabel>(&w, "LCaption");
    EXPECT_LE(caption->height(), caption->sizeHint().height() + 2) << "no empty band around the caption";
    QWidget* splitter = ch<QWidget>(&w, "Splitter");
    EXPECT_GE(splitter->geometry().bottom(), w.height() - 20) << "the lists reach the bottom";
}

TEST_F(ProfilesManager, ListsEachDevicesProfilesWithTheirCapacity)
{
    storeProfiles(alpha, {{"Studio", 2}, {"Full", 20}});
    QList<QPair<QString, int>> ten;
    for (int i = 0; i < 10; ++i)
        ten << qMakePair(QStringLiteral("P%1").arg(i), 1);
    storeProfiles(beta, ten);
    TfmProfilesManagement& w = openManager();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ch<QLabel>(&w, "LCaption")->text(), "Studio");
    EXPECT_EQ(texts(w.Devices()), (QStringList{"Alpha", "Beta", "Gamma"}));
    // Nothing has been selected yet, so the manager must have picked the first device by itself.
    EXPECT_EQ(w.SelectedDeviceId(), alpha);
    EXPECT_EQ(ch<QLabel>(&w, "LSelected")->text(), "Alpha");
    // A device holds ten profiles here, and two are stored: 10 - 2 = 8.
    EXPECT_EQ(ch<QLabel>(&w, "LFree")->text(), "8 free of 10");
    EXPECT_EQ(texts(w.Profiles()), (QStringList{"Studio", "Full"}));
    // The first profile's codings, the format token kept in a hidden column.
    EXPECT_EQ(texts(w.Codings(), TCodingsModel::ColType), (QStringList{"G722", "G722"}));
    // Rates are shown in thousands of bits: 48000 and 49000 become 48 and 49 Kbps.
    EXPECT_EQ(texts(w.Codings(), TCodingsModel::ColBitRate), (QStringList{"48 Kbps", "49 Kbps"}));
    EXPECT_TRUE(ch<QTreeView>(&w, "ListCoding")->isColumnHidden(TCodingsModel::ColFormat));

    // Capacity: one frame per profile, the full one with nothing free.
    ch<QAction>(&w, "BCapacity")->trigger();
    TfmProfilesInfo* info = w.CapacityWindow();
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(ch<QAction>(&w, "BCapacity")->isEnabled());
    ASSERT_EQ(info->FrameCount(), 2);
    // A profile has room for 20 codings, so the one with 2 has 18 left.
    EXPECT_EQ(info->Frame(0)->FreeText(), "18 free of 20");
    EXPECT_EQ(info->Frame(1)->FreeText(), "0 free of 20");
    // An index just past the last frame gives null.
    EXPECT_EQ(info->Frame(2), nullptr);

    // A full device: nothing free and a full gauge; the open capacity window follows.
    selectDevice(w, beta);
    EXPECT_EQ(ch<QLabel>(&w, "LFree")->text(), "0 free of 10");
    // Compared with the gauge's own maximum, so the check does not depend on the scale chosen for
    // it.
    EXPECT_EQ(ch<QProgressBar>(&w, "GaugeProfiles")->value(), ch<QProgressBar>(&w, "GaugeProfiles")->maximum());
    // The same info pointer is used on purpose: the open window has to rebuild its frames for Beta
    // instead of being replaced.
    EXPECT_EQ(info->FrameCount(), 10);
    EXPECT_EQ(ch<QLabel>(info, "LTotal")->text(), "0 free of 10");

    // A frame clicked with Ctrl toggles its highlight.
    QTest::mouseClick(info->Frame(0), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(info->Frame(0)->Highlighted());
    QTest::mouseClick(info->Frame(0), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(info->Frame(0)->Highlighted());
    info->close();
    // The command becomes available again once the close has been processed, so this is awaited
    // rather than read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ch<QAction>(&w, "BCapacity")->isEnabled(); }));
}

TEST_F(ProfilesManager, NewProfilesGoToTheDeviceInTheOrderShown)
{
    storeProfiles(alpha, {{"Studio", 1}});
    TfmProfilesManagement& w = openManager();
    ch<QAction>(&w, "BNewProfile")->trigger();
    TfmProfilesNew* d = w.NewDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(ch<QAction>(&w, "BNewProfile")->isEnabled());
    EXPECT_EQ(ch<QLabel>(d, "LCorvane")->text(), "Alpha");

    // The description keeps only letters, digits and blanks.
    typeText(ch<QLineEdit>(d, "EDesc1"), "Late-night é 2");
    // The hyphen and the é are dropped but the blanks on both sides of the é stay, which leaves
    // two in a row.
    EXPECT_EQ(ch<QLineEdit>(d, "EDesc1")->text(), "Latenight  2");

    // "+" offers the device's codings; the same coding twice gives one row.
    QTest::mouseClick(ch<QPushButton>(d, "BAddCodec"), Qt::LeftButton);
    TfmProfilesNEWSelectCoding* picker = d->Picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(ch<QPushButton>(d, "BAddCodec")->isEnabled());
    EXPECT_EQ(texts(picker->Codings(), TCodingsModel::ColType), (QStringList{"G722", "AAC LC", "PCM"}));
    QItemSelectionModel* ps = ch<QTreeView>(picker, "ListCoding")->selectionModel();
    // The rows are selected in reverse, 2 before 0, yet G722 must come out ahead of PCM: codings
    // are added in the picker's order, not in that of the selection.
    ps->select(picker->Codings().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ps->select(picker->Codings().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(ch<QPushButton>(picker, "BAdd"), Qt::LeftButton);
    QTest::mouseClick(ch<QPushButton>(picker, "BAdd"), Qt::LeftButton);
    // Without clearing, the two earlier rows would be added again together with this one. AAC LC
    // comes last in the result because a later addition goes to the end.
    ps->clearSelection();
    ps->select(picker->Codings().index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(ch<QPushButton>(picker, "BAdd"), Qt::LeftButton);
    EXPECT_EQ(texts(d->Chosen(), TCodingsModel::ColType), (QStringList{"G722", "PCM", "AAC LC"}));
    // The PCM figure is derived: 48000 samples x 16 bits x 2 channels = 1536000 bits per second,
    // or 1536 Kbps.
    EXPECT_EQ(texts(d->Chosen(), TCodingsModel::ColBitRate), (QStringList{"64 Kbps", "1536 Kbps", "128 Kbps"}));
    QTest::mouseClick(ch<QPushButton>(picker, "B5"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ch<QPushButton>(d, "BAddCodec")->isEnabled(); }));

    // Up and down: disabled at the ends; the selection moves with the row.
    QItemSelectionModel* s = ch<QTreeView>(d, "ListCoding")->selectionModel();
    s->setCurrentIndex(d->Chosen().index(0, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_FALSE(ch<QToolButton>(d, "BUp")->isEnabled());
    EXPECT_TRUE(ch<QToolButton>(d, "BDown")->isEnabled());
    s->setCurrentIndex(d->Chosen().index(2, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(ch<QToolButton>(d, "BUp")->isEnabled());
    EXPECT_FALSE(ch<QToolButton>(d, "BDown")->isEnabled());
    QTest::mouseClick(ch<QToolButton>(d, "BUp"), Qt::LeftButton); // AAC LC above PCM
    // The current row follows AAC LC from 2 to 1, so repeated clicks keep moving the same coding.
    EXPECT_EQ(ch<QTreeView>(d, "ListCoding")->currentIndex().row(), 1);
    // The list now reads G722, AAC LC, PCM. Moving row 0 down gives the order checked below.
    s->setCurrentIndex(d->Chosen().index(0, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::mouseClick(ch<QToolButton>(d, "BDown"), Qt::LeftButton); // G722 below AAC LC
    EXPECT_EQ(texts(d->Chosen(), TCodingsModel::ColType), (QStringList{"AAC LC", "G722", "PCM"}));
    // "-" removes the selected rows.
    s->setCurrentIndex(d->Chosen().index(2, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::mouseClick(ch<QPushButton>(d, "B2"), Qt::LeftButton);
    EXPECT_EQ(texts(d->Chosen(), TCodingsModel::ColType), (QStringList{"AAC LC", "G722"}));

    // The checks, each leaving the dialog as it was; nothing is sent.
    const QString desc = ch<QLineEdit>(d, "EDesc1")->text();
    ch<QLineEdit>(d, "EDesc1")->clear();
    // Two codings are still chosen, so the missing description alone causes this refusal.
    QTest::mouseClick(ch<QPushButton>(d, "BAdd"), Qt::LeftButton);
    // Differs from the stored "Studio" only in case, which is enough to count as the same name.
    ch<QLineEdit>(d, "EDesc1")->setText("sTUDIO");
    QTest::mouseClick(ch<QPushButton>(d, "BAdd"), Qt::LeftButton);
    EXPECT_EQ(messages, (QStringList{"Please, insert description and at least one encode format.",
                                     "Existing profile name."}));
    EXPECT_EQ(d->Chosen().rowCount(), 2);
    // Neither refusal may have produced a request by now; the later wait for exactly one update
    // relies on this too.
    EXPECT_TRUE(updateBodies(fa).isEmpty());

    ch<QLineEdit>(d, "EDesc1")->setText(desc);
    QTest::mouseClick(ch<QPushButton>(d, "BAdd"), Qt::LeftButton);
    ASSERT_TRUE(fa.waitFor([&] { return updateBodies(fa).size() == 1; }));
    // Only the configuration is filled in. A new profile is sent without an object name, unlike
    // the change and delete requests of the next test, which use it to say which profile is meant.
    TProfileList expected;
    auto p = std::make_unique<TProfile>();
    p->Conf.Name = desc;
    p->Conf.Formats.Add(coding("format_aac_lc", "AAC LC", 48000, 128000));
    p->Conf.Formats.Add(coding("format_g722", "G722", 16000, 64000));
    expected.Add(std::move(p));
    // Comparing the complete body covers the order of the codings as well: AAC LC before G722, as
    // the list showed them.
    EXPECT_EQ(updateBodies(fa).at(0), AddProfilesMessage(expected));
    EXPECT_TRUE(updateBodies(fb).isEmpty());
    // It stays open, emptied, for the next one.
    EXPECT_EQ(w.NewDialog(), d);
    EXPECT_TRUE(ch<QLineEdit>(d, "EDesc1")->text().isEmpty());
    EXPECT_EQ(d->Chosen().rowCount(), 0);
    QTest::mouseClick(ch<QPushButton>(d, "B5"), Qt::LeftButton);
    // Both conditions matter: the command is enabled again and the manager has let go of the
    // closed dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ch<QAction>(&w, "BNewProfile")->isEnabled() && !w.NewDialog(); }));
}

TEST_F(ProfilesManager, EditAndDeleteSendTheChangesOfTheSelectedProfiles)
{
    storeProfiles(alpha, {{"Studio", 2}, {"Backup", 1}, {"Third", 1}});
    TfmProfilesManagement& w = openManager();
    selectProfiles(w, {0});
    ch<QAction>(&w, "BEditProfile")->trigger();
    TfmProfilesEdit* e = w.EditDialog();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), "Edit Encoding Profile:");
    EXPECT_EQ(ch<QPushButton>(e, "BAdd")->text(), "Apply");
    EXPECT_EQ(ch<QLineEdit>(e, "EDesc1")->text(), "Studio");
    EXPECT_EQ(e->Chosen().rowCount(), 2);

    // Another profile's name, in any case, is refused; its own is not.
    ch<QLineEdit>(e, "EDesc1")->setText("BACKUP");
    QTest::mouseClick(ch<QPushButton>(e, "BAdd"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"Existing profile name."});
    // The profile being edited is left out of the duplicate check, so changing just the case of
    // its own name is allowed.
    ch<QLineEdit>(e, "EDesc1")->setText("STUDIO");
    QItemSelectionModel* s = ch<QTreeView>(e, "ListCoding")->selectionModel();
    s->setCurrentIndex(e->Chosen().index(1, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Moves the 49000 coding above the 48000 one, so the request must carry the new order as well
    // as the new name.
    QTest::mouseClick(ch<QToolButton>(e, "BUp"), Qt::LeftButton);
    QTest::mouseClick(ch<QPushButton>(e, "BAdd"), Qt::LeftButton);
    // The count is still one, the refusal of "BACKUP", so this second attempt raised no notice.
    EXPECT_EQ(messages.size(), 1);
    ASSERT_TRUE(fa.waitFor([&] { return updateBodies(fa).size() == 1; }));
    TProfileDDBB changed;
    // The object name is the one storeProfiles gave the first profile. It stays the same while the
    // visible name changes.
    changed.Name = "obj_profile_1";
    changed.Conf.Name = "STUDIO";
    changed.Conf.Formats.Add(coding("format_g722", "G722", 16000, 49000));
    changed.Conf.Formats.Add(coding("format_g722", "G722", 16000, 48000));
    EXPECT_EQ(updateBodies(fa).at(0), ChangeProfileMessage(changed));
    // Unlike the dialog for new profiles, this one closes by itself once the change has been
    // applied.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.EditDialog() && ch<QAction>(&w, "BEditProfile")->isEnabled(); }));
    EXPECT_EQ(w.Profiles().index(0).data().toString(), "STUDIO");

    // Delete: asked with the right word; Cancel sends nothing, OK the selected objects.
    w.ProfilesReceived();
    selectProfiles(w, {1, 2});
    // Queues one refusal. It is used up by the first question, so the second trigger below is
    // accepted and sends the request.
    answers = {false};
    messages.clear();
    ch<QAction>(&w, "BDeleteContact")->trigger();
    EXPECT_EQ(messages, QStringList{"Delete selected profiles from Alpha? "});
    EXPECT_EQ(updateBodies(fa).size(), 1);
    QStringList objects;
    // The object names are taken from the rows on show before the deletion, so the expectation
    // does not assume how the refreshed list is sorted.
    for (int r : {1, 2})
        objects << w.Profiles().Profile(r)->Name;
    ch<QAction>(&w, "BDeleteContact")->trigger();
    ASSERT_TRUE(fa.waitFor([&] { return updateBodies(fa).size() == 2; }));
    // A delete request is built from the object names alone; descriptions and codings are not
    // needed.
    TProfileList gone;
    for (const QString& o : objects) {
        auto p = std::make_unique<TProfile>();
        p->Name = o;
        gone.Add(std::move(p));
    }
    EXPECT_EQ(updateBodies(fa).at(1), DeleteProfilesMessage(gone));
    selectProfiles(w, {0});
    messages.clear();
    answers = {false};
    ch<QAction>(&w, "BDeleteContact")->trigger();
    // With one row selected the question uses the singular. It is refused again, so the test ends
    // without a further request.
    EXPECT_EQ(messages, QStringList{"Delete selected profile from Alpha? "});
}

TEST_F(ProfilesManager, DraggingProfilesCopiesThemToAnotherConnectedDevice)
{
    storeProfiles(alpha, {{"Studio", 1}, {"Backup", 2}});
    // Beta's name differs from Alpha's "Backup" only in case, which must still count as a clash
    // when copying.
    storeProfiles(beta, {{"BACKUP", 1}});
    TfmProfilesManagement& w = openManager();
    // Both rows stay selected through the following drops, so each of these drags carries the same
    // two profiles.
    selectProfiles(w, {0, 1});

    // Not on its own device, nor on one that is not connected.
    dropOn(w, alpha);
    dropOn(w, gamma);
    EXPECT_EQ(messages, (QStringList{"Same equipment. Select another one.",
                                     "Gamma is disconnected. Select another one."}));

    // Cancel: nothing.
    messages.clear();
    answers = {false};
    dropOn(w, beta);
    EXPECT_EQ(messages, QStringList{"Do you want to copy 2 profiles(s) to Beta?"});
    // The clash is not raised until the copy as a whole has been accepted.
    EXPECT_EQ(w.CopyQuestion(), nullptr);

    // The name Beta has already: asked once; "Do not copy" sends only the other profile.
    dropOn(w, beta);
    // No answer is queued for this drop, so the copy is accepted and the clash question opens.
    TfmProfilesCopyExiting* q = w.CopyQuestion();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(ch<QFrame>(q, "PanelDestination")->isVisible());
    EXPECT_TRUE(ch<QFrame>(q, "PanelBoth")->isVisible());
    // The question can show three panels, but in this case just two of the choices are offered.
    EXPECT_FALSE(ch<QFrame>(q, "PanelSource")->isVisible());
    // The label shows the spelling of the profile being copied, not Beta's "BACKUP".
    EXPECT_EQ(ch<QLabel>(q, "LDestinationProfile")->text(), "Backup");
    EXPECT_EQ(ch<QLabel>(q, "LDestinationDevice")->text(), "Beta");
    QTest::mouseClick(ch<QFrame>(q, "PanelDestination"), Qt::LeftButton);
    ASSERT_TRUE(fb.waitFor([&] { return updateBodies(fb).size() == 1; }));
    // Again without an object name: a copied profile reaches the target as a new one. Studio has
    // one coding, so its bit rate is the starting 48000.
    TProfileList studio;
    auto s = std::make_unique<TProfile>();
    s->Conf.Name = "Studio";
    s->Conf.Formats.Add(coding("format_g722", "G722", 16000, 48000));
    studio.Add(std::move(s));
    EXPECT_EQ(updateBodies(fb).at(0), AddProfilesMessage(studio));

    // "Cancel" in the question: not copied either.
    dropOn(w, beta);
    ASSERT_NE(w.CopyQuestion(), nullptr);
    QTest::mouseClick(ch<QPushButton>(w.CopyQuestion(), "B5"), Qt::LeftButton);
    // Cancelling here gives up the one profile asked about, not the whole copy: Studio is sent
    // once more, with the same body as before.
    EXPECT_TRUE(fb.waitFor([&] { return updateBodies(fb).size() == 2; }));
    EXPECT_EQ(updateBodies(fb).at(1), AddProfilesMessage(studio));

    // "Copy, but keep both profiles.": both go, the same name included.
    selectProfiles(w, {1});
    dropOn(w, beta);
    ASSERT_NE(w.CopyQuestion(), nullptr);
    QTest::mouseClick(ch<QFrame>(w.CopyQuestion(), "PanelBoth"), Qt::LeftButton);
    ASSERT_TRUE(fb.waitFor([&] { return updateBodies(fb).size() == 3; }));
    EXPECT_TRUE(updateBodies(fb).at(2).contains("<name>Backup</name>"));
    // Copying must not change the source device, so Alpha has received no update through all the
    // drops.
    EXPECT_TRUE(updateBodies(fa).isEmpty());
}

TEST_F(ProfilesManager, TheDevicesReportRefreshesItsList)
{
    TfmProfilesManagement& w = openManager();
    EXPECT_EQ(w.Profiles().rowCount(), 0);
    EXPECT_EQ(ch<QLabel>(&w, "LFree")->text(), "10 free of 10");
    // The fake sends the report unasked, as a device does when a profile is added. It has to reach
    // the open window without any action by the user.
    fa.send(fa.notification("<message type=\"notification\"><added><object type=\"obj_profile\" name=\"obj_profile_5\">"
                            "<configuration><name>PCM 48k</name><profile_formats><profile_format>"
                            "<format>format_pcm</format><display_name>PCM</display_name><mode>STEREO</mode>"
                            "<samplerate>48000</samplerate><samplebits>24</samplebits></profile_format>"
                            "</profile_formats></configuration></object></added></message>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Profiles().rowCount() == 1; }));
    EXPECT_EQ(w.Profiles().index(0).data().toString(), "PCM 48k");
    EXPECT_EQ(ch<QLabel>(&w, "LFree")->text(), "9 free of 10");
    // The report holds no bit rate, so it is worked out: 48000 x 24 bits x 2 channels = 2304000,
    // shown as 2304 Kbps. The codings appear although the test selected no profile.
    EXPECT_EQ(texts(w.Codings(), TCodingsModel::ColBitRate), QStringList{"2304 Kbps"});
    EXPECT_EQ(texts(w.Codings(), TCodingsModel::ColSampleBits), QStringList{"24"});

    // Closing the manager lets the command open a new one.
    ch<QAction>(&w, "BClose1")->trigger();
    // The main window must have dropped its pointer before the command runs again; otherwise the
    // command would return to the old window, as the next test shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->ProfilesManager() == nullptr; }));
    main->Commands()->EncodingProfiles->trigger();
    EXPECT_NE(main->ProfilesManager(), nullptr);
}

// The Tools menu's two commands open their windows, each once.
TEST_F(ProfilesManager, TheMainWindowsCommandsOpenTheWindows)
{
    main->findChild<QAction*>("BTools")->trigger(); // the button itself runs the profiles command
    TfmProfilesManagement* profiles = main->ProfilesManager();
    ASSERT_NE(profiles, nullptr);
    EXPECT_TRUE(profiles->isVisible());
    main->Commands()->EncodingProfiles->trigger();
    // A second trigger keeps the open window instead of making another.
    EXPECT_EQ(main->ProfilesManager(), profiles);

    QAction* accounts = main->Commands()->SipAccounts;
    accounts->trigger();
    TfmProxySIPAccounts* window = main->SipAccountsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The window is modal, yet trigger() has returned, so it does not block and the test can go on
    // to close it.
    EXPECT_TRUE(window->isModal());
    EXPECT_FALSE(accounts->isEnabled());
    ch<QAction>(window, "BClose")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return accounts->isEnabled() && !main->SipAccountsWindow(); }));

    // Close Installation takes both along.
    accounts->trigger();
    // The accounts window is watched through a QPointer, which turns null when it is destroyed, so
    // actual deletion is checked and not just hiding.
    QPointer<QWidget> open = main->SipAccountsWindow();
    main->findChild<QAction*>("Close1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main->ProfilesManager() && !open; }));
}

// As a picker only the capacity and close commands show; a double click ends it with the profile.
TEST_F(ProfilesManager, PickerModeListsAndPicks)
{
    storeProfiles(beta, {{"Talk", 1}, {"Music", 1}});
    // The picker lives on the stack and is shown without exec(), so its result and the chosen name
    // can still be read after the double click has ended it.
    TfmProfilesManagement picker(nullptr, main->ConnectionModule(), nullptr, nullptr,
                                 "Available Profiles per Equipment. Double Click to Select.");
    picker.SetPickerMode();
    picker.show();
    // Visible separators are recorded as a bar, so one left over between hidden commands would
    // make the comparison fail.
    QStringList shown;
    for (QAction* a : ch<QToolBar>(&picker, "ToolBarProfiles")->actions())
        if (a->isVisible())
            shown << (a->isSeparator() ? "|" : a->text());
    EXPECT_EQ(shown, (QStringList{"Capacity", "Close"}));
    // The profiles were stored for Beta, but the window starts on the first device, so Beta has to
    // be selected before its rows can be found.
    selectDevice(picker, beta);
    const QModelIndex music = picker.Profiles().index(1);
    QListView* list = ch<QListView>(&picker, "ListLProfiles");
    const QPoint at = list->visualRect(music).center();
    // A real double click starts with a press on the same row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // Music is the second row, so the name proves that the clicked profile was returned and not
    // simply the first one.
    EXPECT_EQ(picker.SelectedProfileName(), "Music");
}

} // namespace
