// The call-error pop-ups: one per device, the newest error on top, each new
// pop-up 50 pixels right of and below the last one.
#include "CallsTestSupport.h"
#include "support/CorvaneTestAccess.h"
#include "calls/uCallErrorInfoList.h"
#include "calls/ui/ufmCallErrorInfo.h"

#include <QLabel>
#include <QTableView>
#include <QPushButton>
#include <QTest>

using namespace corvane::test;

namespace {

// Stands in for the on-screen pop-up with a widget that writes down what the list asks of it, so
// placement, row order and closing can be checked without showing a window. The fixture builds
// three devices of one model and a fourth of another, then gives TfmCallErrorInfoList a factory
// that makes these recorders. Each recorder enters itself in the fixture's views vector when built
// and leaves it when destroyed, so that vector tells which pop-ups are still alive. The last test
// sets no factory and clicks through the real TfmCallErrorInfo.
class RecordingView : public QWidget, public TCallErrorView {
public:
    explicit RecordingView(const TCallErrorViewArgs& args, std::vector<RecordingView*>& alive)
        : Args(args), m_alive(alive)
    {
        m_alive.push_back(this);
    }
    ~RecordingView() override { std::erase(m_alive, this); }
    void InsertRow(const QString& Channel, const QString& Error) override { Rows.insert(Rows.begin(), {Channel, Error}); }
    void MoveTo(const QPoint& Position) override { Pos = Position; }
    // Over the opener: where the test's opener would centre it.
    void MoveOverOwner() override { Pos = QPoint(5, 7); }
    QPoint Position() const override { return Pos; }
    void ShowView() override { ++Shows; }
    // With Deferred the view outlives this call until its deferred delete is delivered. Otherwise
    // the object is gone when the call returns, so nothing may use a member after that point.
    void FreeView(bool Deferred) override
    {
        if (Deferred)
            deleteLater();
        else
            delete this;
    }
    QWidget* Window() override { return this; }
    // The close and the deferred free it leads to.
    void UserCloses()
    {
        close();
        // Deferred deletes normally wait for an event loop, and none runs here, so they are
        // flushed by hand. The view may be destroyed by this call, which is why no member is used
        // after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TCallErrorViewArgs Args;
    std::vector<std::pair<QString, QString>> Rows;
    QPoint Pos;
    int Shows = 0;

private:
    std::vector<RecordingView*>& m_alive;
};

class CallErrors : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        for (int i = 0; i < 3; ++i)
            make(QStringLiteral("Site %1").arg(i + 1), QStringLiteral("10.0.0.%1").arg(i + 1), modelBrisal);
        make(QStringLiteral("Nolk site"), QStringLiteral("10.0.0.9"), modelNolk);
        list.ViewFactory = [this](const TCallErrorViewArgs& args) { return new RecordingView(args, views); };
        list.OnChange = [this](TfmCallErrorInfoList*) { ++changes; };
    }
    void TearDown() override
    {
        // The pop-ups go before the devices, because each recorder's Args still holds a pointer to
        // its device.
        list.Clear();
        for (TCorvane* d : devices)
            d->Free();
    }
    void make(const QString& description, const QString& host, TCorvaneModel model)
    {
        const int id = module->AddEquipment(QString(), host, model, description, true, 4422);
        // release() leaves a bare pointer, so the vector's entries live until TearDown calls Free
        // on them.
        devices.push_back(corvane::CreateCorvaneOfModel(model, module.get(), id, 4422, host).release());
    }
    // Returns null when the device has no live view; tests that use the result directly rely on
    // the pop-up being open.
    RecordingView* viewOf(TCorvane* device)
    {
        for (RecordingView* v : views)
            if (v->Args.Device == device)
                return v;
        return nullptr;
    }

    std::vector<TCorvane*> devices;
    // Declared before list: members are destroyed in reverse order, so a view freed along with the
    // list still finds this vector to erase itself from.
    std::vector<RecordingView*> views;
    TfmCallErrorInfoList list;
    int changes = 0;
};

TEST_F(CallErrors, OnePopupPerDeviceNewestErrorOnTopPlacedInSteps)
{
    list.ShowError(nullptr, devices[0], QStringLiteral("CALL_ERROR 404 Not Found"), 0);
    list.ShowError(nullptr, devices[1], QStringLiteral("CALL_ERROR 486 Busy"), 1);
    list.ShowError(nullptr, devices[0], QStringLiteral("CALL_ERROR 408 Timeout"), 1);
    ASSERT_EQ(views.size(), 2u);
    RecordingView* first = viewOf(devices[0]);
    RecordingView* second = viewOf(devices[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Pos, QPoint(5, 7));
    // One step from the first pop-up: (5, 7) plus (50, 50). The third error only adds a row to the
    // first pop-up, so it takes no step.
    EXPECT_EQ(second->Pos, QPoint(55, 57));
    EXPECT_EQ(first->Args.Description, QStringLiteral("Site 1"));
    EXPECT_NE(first->Args.Number, second->Args.Number);
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("Channel 2"), QStringLiteral("CALL_ERROR 408 Timeout")},
        {QStringLiteral("Channel 1"), QStringLiteral("CALL_ERROR 404 Not Found")}};
    EXPECT_EQ(first->Rows, rows);
    // One show for the new pop-up and one more for the error added to it while it was open.
    EXPECT_EQ(first->Shows, 2);

    // Closing the first leaves the second where it is; the next new pop-up steps from the last one.
    first->UserCloses();
    // Opening two pop-ups and adding a row raised no OnChange; this close is the first to do so.
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(second->Pos, QPoint(55, 57));
    EXPECT_EQ(second->Rows.size(), 1u);
    second->Pos = QPoint(300, 200); // the user moved it
    list.ShowError(nullptr, devices[2], QStringLiteral("CALL_ERROR x"), 0);
    EXPECT_EQ(viewOf(devices[2])->Pos, QPoint(350, 250));

    // A device whose pop-up was closed gets a new one, placed as a new one.
    list.ShowError(nullptr, devices[0], QStringLiteral("CALL_ERROR y"), 0);
    EXPECT_EQ(viewOf(devices[0])->Pos, QPoint(400, 300));
    EXPECT_EQ(viewOf(devices[0])->Rows.size(), 1u);
    EXPECT_EQ(list.Count(), 3);

    list.CloseAll();
    // The count drops before the deferred deletes are flushed below, so it does not tell when the
    // view objects are gone.
    EXPECT_EQ(list.Count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(views.empty());
    // Three pop-ups closed together raise OnChange once, on top of the 1 from the earlier close.
    EXPECT_EQ(changes, 2);
    list.ShowError(nullptr, devices[1], QStringLiteral("CALL_ERROR z"), 0);
    EXPECT_EQ(viewOf(devices[1])->Pos, QPoint(5, 7));
}

// Index 3 is the fixture's one modelNolk device. Its channel 0 reads PRG and its channel 1 CRD,
// where the other devices show Channel 1 and Channel 2.
TEST_F(CallErrors, ModelFiveNamesItsChannelsPrgAndCrd)
{
    list.ShowError(nullptr, devices[3], QStringLiteral("e1"), 0);
    list.ShowError(nullptr, devices[3], QStringLiteral("e2"), 1);
    const std::vector<std::pair<QString, QString>> rows = {{QStringLiteral("CRD"), QStringLiteral("e2")},
                                                           {QStringLiteral("PRG"), QStringLiteral("e1")}};
    EXPECT_EQ(viewOf(devices[3])->Rows, rows);
}

TEST_F(CallErrors, RealPopupShowsPlainTextAndCloses)
{
    TfmCallErrorInfoList real;
    int changed = 0;
    real.OnChange = [&](TfmCallErrorInfoList*) { ++changed; };
    corvane::test::DatabaseOf(devices[0]).SetDeviceDescription(QStringLiteral("<b>Studio</b>"));
    real.ShowError(nullptr, devices[0], QStringLiteral("CALL_ERROR <i>404</i>"), 0);
    real.ShowError(nullptr, devices[0], QStringLiteral("CALL_ERROR 486"), 1);
    ASSERT_EQ(real.Count(), 1);
    auto* popup = dynamic_cast<TfmCallErrorInfo*>(real.Popup(0).View);
    ASSERT_TRUE(popup);
    // QPointer turns null when the widget is destroyed, so the end of the test can check the
    // deletion without touching freed memory.
    QPointer<TfmCallErrorInfo> watch(popup);
    // The window has to be showing first: a child of a hidden window is not visible either, so the
    // LCallAll check below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("ControlCORVANE"));
    EXPECT_EQ(popup->findChild<QLabel*>("LCorvane")->text(), QStringLiteral("<b>Studio</b>"));
    EXPECT_EQ(popup->findChild<QLabel*>("LCorvane")->textFormat(), Qt::PlainText);
    EXPECT_FALSE(popup->findChild<QLabel*>("LCallAll")->isVisible());
    const QAbstractItemModel* rows = popup->findChild<QTableView*>("ListView1")->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, TCallErrorRows::colError).data().toString(), QStringLiteral("CALL_ERROR 486"));
    EXPECT_EQ(rows->index(1, TCallErrorRows::colChannel).data().toString(), QStringLiteral("Channel 1"));
    EXPECT_EQ(rows->headerData(TCallErrorRows::colChannel, Qt::Horizontal).toString(), QStringLiteral("On channel"));
    popup->grab().save(QStringLiteral("/tmp/i20_callerror.png"));

    QTest::mouseClick(popup->findChild<QPushButton*>("BCancel"), Qt::LeftButton);
    EXPECT_EQ(real.Count(), 0);
    EXPECT_EQ(changed, 1);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

} // namespace
