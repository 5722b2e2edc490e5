// The panel base through the Brisal panel (and the unknown-model panel's menu):
// status lines, pictures, labels, the web page, the panel menu and removal
// around modal windows.
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "device/ui/ufmVumeterXBase.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneUnknownVisual01.h"
#include "protocol/uProgramPaths.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

namespace corvane::test {

// Drives panels from both ends: the tests feed the device through a fake network peer or by
// calling its hooks and link directly, then read the panel's widgets, its database row and the
// files it writes. A row comes before its panel, because addRow gives the id that addPanel takes,
// and brisal() builds the form before the labels are read. Menu removal and popup closing finish
// in the event loop, so tests hold a QPointer or ask the panel again after settle or waitFor. The
// last test needs no panel and checks the colour and pixmap helpers on bare widgets.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

namespace {

// A panel with a popup of its own, to watch the base open and forget it.
class PopupPanel : public TfmCorvaneBrisalVisual {
public:
    using TfmCorvaneBrisalVisual::TfmCorvaneBrisalVisual;
    // Counts the calls of CreateChannelInfo, which tells a newly made popup from one that was
    // merely brought forward.
    int created = 0;
    QPoint at;

protected:
    // ShowChannelInfo gets its window from here. WA_DeleteOnClose makes closing the popup destroy
    // it, after which GetChannelInfo gives null; a popup still open when the panel goes is
    // destroyed as its child.
    QWidget* CreateChannelInfo(int, int X, int Y) override
    {
        ++created;
        at = QPoint(X, Y);
        auto* popup = new QWidget(this, Qt::Tool);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        return popup;
    }
};

// Latin-1 maps every byte to the character of the same value, so the binary picture survives as a
// QString and can be turned back byte for byte. The 5 by 4 size is what the reading test later
// compares.
QString bmpText()
{
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return QString::fromLatin1(buffer.data());
}

class PanelBaseTest : public PanelsTest {
protected:
    // The fake must listen before its port is read, since the same port goes into the row and the
    // panel. Returns once the device reports csConnected. The checks are EXPECT because
    // googletest's ASSERT macros cannot be used in a function that returns a value, so a failure
    // here does not stop the calling test.
    TfmCorvaneBrisalVisual* connectedPanel(const QString& description = QStringLiteral("Studio A"))
    {
        EXPECT_TRUE(fake.listen());
        const int id = addRow(description, fake.port(), true);
        auto* p = brisal(addPanel(id, fake.port()));
        p->Connect();
        EXPECT_TRUE(waitFor([&] { return corvane::test::DeviceOf(p->Device).State() == csConnected; }));
        return p;
    }

    // The panel with its form built, as the tests look at its controls.
    static TfmCorvaneBrisalVisual* brisal(TfmCorvaneVisual* panel)
    {
        // Gives null for a panel of another class, in which case no form is built.
        auto* p = qobject_cast<TfmCorvaneBrisalVisual*>(panel);
        if (p)
            p->EnsureForm();
        return p;
    }
};

TEST_F(PanelBaseTest, ChannelStatusLineFollowsTheLineStateOfTheDevice)
{
    TfmCorvaneBrisalVisual* panel = connectedPanel();
    QList<std::tuple<int, int, QString>> relayed;
    bool configured = false;
    // Context object of both connections. It is declared after the locals the lambdas capture, so
    // it is destroyed first and the connections end before relayed and configured do.
    QObject hearing;
    QObject::connect(&list->Fleet(), &TCorvaneFleet::channelLineStatus, &hearing,
                     [&](TCorvane* d, int ch, const QString& text) { relayed << std::make_tuple(d->DeviceId(), ch, text); });
    QObject::connect(&list->Fleet(), &TCorvaneFleet::systemReceived, &hearing,
                     [&](TCorvane*, int) { configured = true; });
    // The reply is sent after the fake has received a request from the device, so that there is
    // something to answer.
    ASSERT_TRUE(waitFor([&] { return RemoteControlBodies(fake).size() >= 1; }));
    fake.send(fake.reply(FamilyFixture(QStringLiteral("system_brisal.xml")).toUtf8()));
    // Waiting for systemReceived keeps the announcement below from racing with the reply still
    // being read.
    ASSERT_TRUE(waitFor([&] { return configured; }));

    panel->Device->AnnounceChannelLineStatus(0);
    const QString status = panel->StatusLabel[0]->text();
    // The status line keeps the state word and the blank after it, hence the trailing space; the
    // address appears in DetailLabel, which holds the whole text.
    EXPECT_TRUE(status.endsWith(QLatin1String(" CONNECTED "))) << status.toStdString();
    EXPECT_FALSE(panel->LeftPanel[0]->isHidden());
    EXPECT_EQ(panel->StatusLabel[0]->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(panel->LeftPanel[0]->palette().color(QPalette::Window), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(panel->DetailLabel[0]->text(), QStringLiteral("CONNECTED sip:bcn@corvane.example"))
        << "no contact or device answers to that address";
    // Exactly one entry: the announcement was relayed by the fleet once, and taking in the system
    // reply relayed none.
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed.first(), std::make_tuple(panel->IdCorvaneDDBB, 0, QStringLiteral("CONNECTED sip:bcn@corvane.example")));

    // Clearing undoes what the announcement showed: the text goes and the coloured strip is hidden
    // again.
    panel->ClearChannelLines();
    EXPECT_TRUE(panel->StatusLabel[0]->text().isEmpty());
    EXPECT_TRUE(panel->LeftPanel[0]->isHidden());
    EXPECT_TRUE(panel->BodyPanel[1]->isHidden());
}

TEST_F(PanelBaseTest, DeviceTextsAreShownAsPlainText)
{
    // A QLabel left on its default AutoText format would take this description for rich text and
    // render the tags instead of showing them.
    const int id = addRow(QStringLiteral("<b>bold</b><img src=x>"), 4050);
    TfmCorvaneVisual* panel = brisal(addPanel(id, 4050));
    EXPECT_EQ(panel->NameLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel->NameLabel->text(), QStringLiteral("<b>bold</b><img src=x>"));
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(panel->StatusLabel[ch]->textFormat(), Qt::PlainText);
        EXPECT_EQ(panel->DetailLabel[ch]->textFormat(), Qt::PlainText);
    }
    // The new description reaches the label within this call; the check below runs without waiting
    // for events.
    corvane::test::DatabaseOf(panel->Device).SetDeviceDescription(QStringLiteral("<i>renamed</i>"));
    EXPECT_EQ(panel->NameLabel->text(), QStringLiteral("<i>renamed</i>"));
}

TEST_F(PanelBaseTest, ScreenPictureIsWrittenInsideImgAndAnnounced)
{
    // The folder must exist beforehand: the panel writes nothing when it is absent, as the next
    // test shows.
    QDir(folder.dir()).mkpath(QStringLiteral("img"));
    // The description becomes the file name with the dots and slashes dropped, so "../Front/panel"
    // ends up as Frontpanel.bmp inside img instead of climbing out of it.
    const int id = addRow(QStringLiteral("../Front/panel"), 4060);
    TfmCorvaneVisual* panel = addPanel(id, 4060);
    // The panel's own event: the picture was written.
    int announced = 0;
    // Adds 1 only when the event carries this panel's id, so the count also checks the argument.
    panel->OnScreenImage = [&](int which) { announced += which == id; };

    corvane::test::HooksOf(panel->Device).OnScreenImage(QStringLiteral("not a picture"));
    EXPECT_EQ(announced, 0);
    corvane::test::HooksOf(panel->Device).OnScreenImage(bmpText());
    // The handler refers to locals of this test, so it is taken off before they go out of scope.
    panel->OnScreenImage = nullptr;
    EXPECT_EQ(announced, 1);
    const QString written = folder.path(QStringLiteral("img/Frontpanel.bmp"));
    ASSERT_TRUE(QFile::exists(written));
    QImage back;
    // Loading the file back and comparing its size shows that the bytes survived the way through
    // the QString.
    EXPECT_TRUE(back.load(written, "BMP"));
    EXPECT_EQ(back.size(), QSize(5, 4));
    EXPECT_EQ(QDir(folder.dir()).entryList(QDir::Files).filter(QStringLiteral(".bmp")), QStringList())
        << "nothing beside the img folder";
}

TEST_F(PanelBaseTest, WithoutAnImgFolderThePictureIsDroppedQuietly)
{
    const int id = addRow(QStringLiteral("Studio"), 4061);
    TfmCorvaneVisual* panel = addPanel(id, 4061);
    int announced = 0;
    // Counts a call with any id, so zero means the event was not raised at all.
    panel->OnScreenImage = [&](int) { ++announced; };
    corvane::test::HooksOf(panel->Device).OnScreenImage(bmpText());
    panel->OnScreenImage = nullptr;
    EXPECT_EQ(announced, 0);
}

TEST_F(PanelBaseTest, ClickingTheAddressOpensTheWebPageOfAValidAddressOnly)
{
    UrlCatcher catcher;
    // QDesktopServices calls the handler's slot by its name, which is why UrlCatcher needs
    // Q_OBJECT and a slot called open. While it is set, http addresses land in the catcher and no
    // browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    const int good = addRow(QStringLiteral("Good"), 4070, true, -1, QStringLiteral("192.168.5.6"));
    const int bad = addRow(QStringLiteral("Bad"), 4071, true, -1, QStringLiteral("evil.example/x"));
    auto* pg = brisal(addPanel(good, 4070, -1, QStringLiteral("192.168.5.6")));
    auto* pb = brisal(addPanel(bad, 4071, -1, QStringLiteral("evil.example/x")));
    area->show();
    QTest::mouseClick(pg->MainPanel->findChild<QLabel*>(QStringLiteral("LIP")), Qt::LeftButton);
    QTest::mouseClick(pb->MainPanel->findChild<QLabel*>(QStringLiteral("LIP")), Qt::LeftButton);
    // The handler is global to the process and catcher is a local, so it has to be unset before
    // the test returns.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // Two clicks but one address: the second panel's text is not an IPv4 address, so its click
    // opens nothing.
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("http://192.168.5.6/"))});
}

TEST_F(PanelBaseTest, DeleteAsksFirstAndRemovesThePanelAndItsRows)
{
    // The last argument, 0, is the model for which addPanel creates the unknown-model panel, the
    // one whose menu is used here.
    const int id = addRow(QStringLiteral("Doomed"), 4080, true, 0);
    auto* panel = qobject_cast<TfmCorvaneUnknownVisual*>(addPanel(id, 4080, 0));
    ASSERT_NE(panel, nullptr);
    const QPointer<TfmCorvaneVisual> guard(panel);
    area->show();

    // trigger() returns with the question still open, so the test can look the box up by name and
    // press its buttons itself.
    panel->findChild<QAction*>(QStringLiteral("Delete1"))->trigger();
    auto* box = panel->MainPanel->findChild<QMessageBox*>(QStringLiteral("DeleteQuestion"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Are you sure?"));
    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    // Gives a deletion wrongly queued by Cancel the chance to run; without it the check below
    // could pass too early.
    settle();
    EXPECT_FALSE(guard.isNull());

    panel->findChild<QAction*>(QStringLiteral("Delete1"))->trigger();
    box = panel->MainPanel->findChild<QMessageBox*>(QStringLiteral("DeleteQuestion"));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    // The panel is deleted some time after the click, so the test waits for the pointer to clear
    // before it counts the rows.
    EXPECT_TRUE(waitFor([&] { return guard.isNull(); }));
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id}), 0);
}

// Nothing is freed under a modal window of the panel itself; another window's
// modal state holds nothing back.
TEST_F(PanelBaseTest, ARemovalWaitsOnlyWhileAModalWindowOfThePanelIsOpen)
{
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the panel's own" : "another window");
        const quint16 port = own ? 4090 : 4091;
        const int id = addRow(QStringLiteral("Calls in %1").arg(port), port, false);
        TfmCorvaneVisual* panel = addPanel(id, port);
        const QPointer<TfmCorvaneVisual> guard(panel);
        // The parent decides the case: a dialog under MainPanel counts as the panel's own, one
        // without a parent as another window. Both are application modal, so modality alone cannot
        // explain a difference.
        const QPointer<QDialog> modal = new QDialog(own ? panel->MainPanel.data() : nullptr);
        modal->setWindowModality(Qt::ApplicationModal);
        modal->show();
        ASSERT_EQ(QApplication::activeModalWidget(), modal.data());

        // Reporting a connection and then its loss straight to the link sets off the removal
        // without any network traffic.
        corvane::test::LinkOf(panel->Device)->IPPortCorvaneBrisalConnected(0, QStringLiteral("OK"));
        corvane::test::LinkOf(panel->Device)->IPPortCorvaneBrisalDisconnected(0, QStringLiteral("gone"));
        settle(200);
        // After the wait the panel must still exist under its own dialog and be gone under the
        // foreign one.
        EXPECT_EQ(guard.isNull(), !own);
        // Ends the modal state; a removal held back until now has to go through by itself, with no
        // second disconnection.
        modal->hide();
        EXPECT_TRUE(waitFor([&] { return guard.isNull(); }));
        EXPECT_EQ(list->Count(), 0);
        // The panel's own dialog died with its parent, so the QPointer is null and delete does
        // nothing; the parentless one is still alive and is freed here.
        delete modal.data();
    }
}

// Sends the event directly and synchronously. The global position is worked out from where the
// widget is now, so after a move the same local point means another place on the screen. A move
// has no button of its own; the held ones travel in buttons.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST_F(PanelBaseTest, DraggingMovesThePanelInsideItsAreaAndStoresThePlace)
{
    const int id = addRow(QStringLiteral("Dragged"), 4095);
    TfmCorvaneVisual* panel = addPanel(id, 4095);
    area->show();
    QFrame* body = panel->MainPanel;
    ASSERT_EQ(body->pos(), QPoint(10, 10));
    mouse(body, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
    // Grabbed at (20, 20) and moved to (120, 70), the body shifts by (100, 50), from (10, 10) to
    // (110, 60).
    mouse(body, QEvent::MouseMove, {120, 70}, Qt::LeftButton);
    EXPECT_EQ(body->pos(), QPoint(110, 60));
    mouse(body, QEvent::MouseMove, {-500, -500}, Qt::LeftButton);
    EXPECT_EQ(body->pos(), QPoint(0, 0)) << "kept inside the panel area";
    // The body now sits at (0, 0) and the grab point is still (20, 20), so local (60, 50) puts it
    // at (40, 30). The clamped move before has not shifted the grab point.
    mouse(body, QEvent::MouseMove, {60, 50}, Qt::LeftButton);
    mouse(body, QEvent::MouseButtonRelease, {60, 50}, Qt::NoButton);
    EXPECT_EQ(body->pos(), QPoint(40, 30));
    EXPECT_EQ(corvane::test::DatabaseOf(panel->Device).ReadVisualLeft(), 40);
    EXPECT_EQ(corvane::test::DatabaseOf(panel->Device).ReadVisualTop(), 30);
    mouse(body, QEvent::MouseMove, {200, 200}, Qt::NoButton);
    EXPECT_EQ(body->pos(), QPoint(40, 30)) << "no button, no drag";

    panel->HostedInListItem = true;
    mouse(body, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
    mouse(body, QEvent::MouseMove, {120, 70}, Qt::LeftButton);
    EXPECT_EQ(body->pos(), QPoint(40, 30)) << "a panel shown under the equipment list stays put";
}

TEST_F(PanelBaseTest, AChannelPopupOpensOncePerChannelUntilItCloses)
{
    const int id = addRow(QStringLiteral("Popups"), 4096);
    // Built directly instead of through addPanel, which could not create this subclass.
    PopupPanel panel(nullptr, module.get(), QStringLiteral("127.0.0.1"), 4096, 0, nullptr, id);
    panel.ShowChannelInfo(0);
    panel.ShowChannelInfo(0);
    EXPECT_EQ(panel.created, 1) << "a second click while it is open only brings it forward";
    QWidget* first = panel.GetChannelInfo(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(panel.GetChannelInfo(1), nullptr);
    EXPECT_EQ(panel.GetChannelInfo(7), first) << "any other value is channel 1";
    panel.ShowChannelInfo(1);
    EXPECT_EQ(panel.created, 2);
    first->close();
    // WA_DeleteOnClose deletes the popup through the event loop, so the panel forgets it only
    // after this.
    settle();
    EXPECT_EQ(panel.GetChannelInfo(0), nullptr);
    EXPECT_NE(panel.GetChannelInfo(1), nullptr);
    panel.ShowChannelInfo(0);
    // Channel 0 gets a new popup, the third in all, since its first one was destroyed; channel 1
    // still has its own.
    EXPECT_EQ(panel.created, 3);
}

TEST_F(PanelBaseTest, ChildWindowsCloseWithTheirPanel)
{
    TfmCorvaneBrisalVisual* panel = connectedPanel();
    area->show();
    auto* vu = panel->MainPanel->findChild<QPushButton*>(QStringLiteral("BVu"));
    vu->show(); // as when the device reports its meters
    ASSERT_TRUE(vu->isEnabled());
    QTest::mouseClick(vu, Qt::LeftButton);
    ASSERT_FALSE(panel->Vumeter.isNull());
    // A separate guard on the window, because the panel and its Vumeter pointer are gone after
    // DeleteDevice. The check follows without waiting, so the window must be closed and freed
    // within that call.
    const QPointer<QWidget> window(panel->Vumeter.data());
    list->DeleteDevice(panel->IdCorvaneDDBB);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(list->Count(), 0);
}

// The "only on change" helpers must still make a colour or picture the
// widget's own when it merely looked the same (inherited, or not there yet):
// a later change of the parent's colours must not reach it.
TEST(PanelHelpers, ColoursAndPicturesAreTakenEvenWhenTheyAlreadyLookTheSame)
{
    using namespace corvane::panels;
    const QColor grey(0x80, 0x80, 0x80), white(Qt::white), red(Qt::red);
    QWidget parent;
    QPalette inherited = parent.palette();
    inherited.setColor(QPalette::Window, grey);
    inherited.setColor(QPalette::WindowText, white);
    parent.setPalette(inherited);
    auto* box = new QFrame(&parent);
    auto* label = new QLabel(&parent);
    // Precondition: the box already looks grey by inheritance, so a helper that compared colours
    // alone would skip it and leave it tied to the parent.
    ASSERT_EQ(box->palette().color(QPalette::Window), grey);

    auto* filled = new QFrame(&parent);
    SetPanelColoursIfChanged(box, grey, white);
    SetTextColourIfChanged(label, white);
    SetBackgroundIfChanged(filled, grey);
    EXPECT_TRUE(filled->autoFillBackground());
    QPalette changed = parent.palette();
    changed.setColor(QPalette::Window, red);
    changed.setColor(QPalette::WindowText, red);
    // Turns red whatever still inherits, so a colour that stays must belong to the widget itself.
    parent.setPalette(changed);
    EXPECT_EQ(box->palette().color(QPalette::Window), grey);
    EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::WindowText), white);
    EXPECT_EQ(label->palette().color(QPalette::Inactive, QPalette::WindowText), white);
    EXPECT_EQ(filled->palette().color(QPalette::Disabled, QPalette::Window), grey);

    // Set again with one colour changed: both stay in every state.
    SetPanelColoursIfChanged(box, grey, red);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(box->palette().color(group, QPalette::Window), grey);
        EXPECT_EQ(box->palette().color(group, QPalette::WindowText), red);
    }

    // Both pixmaps have the same pixels but separate data, so their cache keys differ; the key
    // tells which one the label holds.
    QPixmap one(4, 4), two(4, 4);
    one.fill(Qt::green);
    two.fill(Qt::green);
    SetPixmapIfChanged(label, one);
    EXPECT_EQ(label->pixmap().cacheKey(), one.cacheKey());
    SetPixmapIfChanged(label, two); // same look, another picture: shown
    EXPECT_EQ(label->pixmap().cacheKey(), two.cacheKey());
    // setText drops the label's pixmap, so the helper has to compare with what the label holds
    // now, not with what was last set.
    label->setText(QStringLiteral("text"));
    SetPixmapIfChanged(label, two); // the text replaced it: shown again
    EXPECT_EQ(label->pixmap().cacheKey(), two.cacheKey());
}

} // namespace
} // namespace corvane::test

#include "test_panel_base.moc"
