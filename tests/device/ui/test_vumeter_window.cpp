/*
 * Checks the level meters from single pixels up to the windows that show them. A meter paints
 * black over a base picture, so its dark rows can be compared with rows worked out by hand; a
 * TVumeterListds owns the meters, and a window's Control passes levels on to them. The window
 * tests run that path over UDP: the window announces a port through the callbacks of a fake
 * device, the device binds that port on its own loopback address, and its datagrams end as meter
 * values. The fixture changes a static bind address, so its TearDown has to set it back.
 */
#include "device/ui/dsVuMeter.h"
#include "device/ui/uOpenOnce.h"
#include "device/ui/ufmVumeterX.h"
#include "device/ui/ufmVumeterXOstrand.h"
#include "device/ui/uVumeter.h"
#include "device/udmVumeter.h"
#include "storage/udmDataSettings.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QLabel>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <vector>

using corvane::test::TempProgramFolder;

namespace {

// Two loopback addresses, because device and program both use the same port number and could not
// both bind it on one address.
const QHostAddress kDeviceHost(QStringLiteral("127.0.0.1"));
const QHostAddress kProgramHost(QStringLiteral("127.0.0.2"));

// Rows of a meter's picture that are dark (black across the meter).
std::vector<bool> darkRows(const TdsVuMeter& m)
{
    const QImage& img = m.Picture();
    std::vector<bool> rows;
    for (int y = 0; y < img.height(); ++y)
        rows.push_back(img.pixelColor(img.width() / 2, y) == QColor(Qt::black));
    return rows;
}

// Rows 0 .. n-1 dark, the rest lit.
std::vector<bool> darkAbove(int n, int height)
{
    std::vector<bool> rows(size_t(height), false);
    for (int y = 0; y < qMin(n, height); ++y)
        rows[size_t(y)] = true;
    return rows;
}

QImage white(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

TEST(TdsVuMeter, StepsDarkenTheMeterAboveTheLevel)
{
    TdsVuMeter m;
    m.SetBaseBitmap(white(12, 87));
    EXPECT_EQ(m.size(), QSize(12, 87));
    m.SetMaxValue(82);
    // A height of 87 leaves 85 rows for the 82 steps, with one more at each end. Step 60 gives 22
    // / 82 * 85 = 22.8, rounded to 23, plus 1 = 24 dark rows. Step 0 still leaves the bottom row
    // lit; below 0 the meter is all dark, and above 82 all lit.
    struct Case {
        int step;
        int darkRows;
    };
    // y(s) = round((82 - s) / 82 * 85) + 1
    for (const Case& c : {Case{0, 86}, Case{82, 1}, Case{60, 24}, Case{30, 55}, Case{-1, 87}, Case{-52, 87},
                          Case{83, 0}, Case{200, 0}}) {
        m.SetValues(c.step, -1);
        EXPECT_EQ(m.Value(), c.step);
        EXPECT_EQ(m.Peak(), qMax(c.step, -1)); // the peak never falls below the -1 passed
        EXPECT_EQ(darkRows(m), darkAbove(c.darkRows, 87)) << c.step;
    }
}

TEST(TdsVuMeter, PositionsRoundHalvesToEven)
{
    TdsVuMeter m;
    // Height 7 leaves 5 rows, so step 2 falls at exactly 2.5. Rounding halves up would give
    // position 4, not the 3 expected here.
    m.SetBaseBitmap(white(4, 7));
    m.SetMaxValue(4);
    // (4 - s) / 4 * 5: s 2 gives 2.5 -> 2, s 1 gives 3.75 -> 4, s 3 gives 1.25 -> 1.
    EXPECT_EQ(m.StepPosition(2, 7), 3);
    EXPECT_EQ(m.StepPosition(1, 7), 5);
    EXPECT_EQ(m.StepPosition(3, 7), 2);
    m.SetValues(2, -1);
    EXPECT_EQ(darkRows(m), darkAbove(3, 7));
}

TEST(TdsVuMeter, AHigherPeakLeavesOneStepLit)
{
    TdsVuMeter m;
    m.SetBaseBitmap(white(12, 87));
    m.SetMaxValue(82);
    m.SetValues(30, 50);
    EXPECT_EQ(m.Peak(), 50);
    EXPECT_EQ(m.Value(), 30);
    // Worked out, the positions are 34, 35 and 55: rows 0 to 33 are dark, row 34 is the lit peak
    // mark, rows 35 to 54 are dark and the level fills the rest.
    const int y50 = m.StepPosition(50, 87);
    const int y49 = m.StepPosition(49, 87);
    const int y30 = m.StepPosition(30, 87);
    const auto rows = darkRows(m);
    for (int y = 0; y < 87; ++y) {
        const bool dark = y < y50 || (y >= y49 && y < y30);
        EXPECT_EQ(rows[size_t(y)], dark) << y;
    }
    // With equal positions the loop would pass without a lit mark, so the gap is checked too.
    EXPECT_LT(y50, y49); // the mark is really there
}

TEST(TdsVuMeter, CaptionsShowDecibels)
{
    TdsVuMeter m;
    QLabel peak;
    QLabel gain;
    m.SetPeakCaption(&peak);
    m.SetGainCaption(&gain);
    m.SetBaseBitmap(white(12, 87));
    m.SetValues(10, 10);
    EXPECT_EQ(peak.text(), QString::number(-6.45, 'g', 15));
    EXPECT_EQ(gain.text(), QString::number(-6.45, 'g', 15));
    m.SetValues(31, 31);
    EXPECT_EQ(gain.text(), QStringLiteral("6.75"));
    m.SetPrecission(true);
    // On the finer scale a step is half a decibel: the 61 steps from 100 to 161 raise the text by
    // 30.5.
    EXPECT_EQ(m.DbText(100), QStringLiteral("-30"));
    EXPECT_EQ(m.DbText(161), QStringLiteral("0.5"));
}

TEST(TdsVuMeter, WithoutPictureNothingIsDrawn)
{
    TdsVuMeter m;
    m.SetValues(10, -1);
    EXPECT_TRUE(m.Picture().isNull());
    m.SetBaseBitmap(white(12, 87));
    m.SetBaseBitmap(QImage());
    EXPECT_TRUE(m.BaseBitmap().isNull());
    EXPECT_TRUE(m.Picture().isNull());
    EXPECT_FALSE(m.Locked());
}

// At a device-pixel ratio of 2 the strip is drawn with twice the pixels, and a
// meter lights and darkens exactly the device pixels under its logical rows.
TEST(TdsVuMeter, LedStripIsDrawnAtTheDevicePixelRatio)
{
    const QImage one = corvane::VumeterLedPicture(1);
    const QImage two = corvane::VumeterLedPicture(2);
    ASSERT_EQ(one.size(), QSize(12, 87));
    ASSERT_EQ(two.size(), QSize(24, 174));
    EXPECT_EQ(two.devicePixelRatio(), 2.0);
    const std::pair<int, int> levels[] = {{0, 0}, {20, 20}, {30, 50}, {82, 82}};
    for (TVuKind kind : {vuVertical, vuHorizontal}) {
        for (auto [value, peak] : levels) {
            TdsVuMeter a, b;
            for (TdsVuMeter* m : {&a, &b}) {
                m->SetKind(kind);
                m->SetBaseBitmap(m == &a ? one : two);
                m->SetMaxValue(82);
                m->SetValues(value, peak);
            }
            // Widget size is in logical pixels: 24 x 174 at ratio 2 is again 12 x 87.
            EXPECT_EQ(b.size(), a.size());
            const QImage& small = a.Picture();
            const QImage& large = b.Picture();
            int differing = 0;
            for (int y = 0; y < small.height(); ++y) {
                for (int x = 0; x < small.width(); ++x) {
                    // Pixel (x, y) of the small picture covers the four from (2x, 2y) to (2x + 1,
                    // 2y + 1) in the large one. The 4176 comparisons are summed, so a mismatch
                    // shows as one failed line.
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            differing += large.pixel(2 * x + dx, 2 * y + dy) != small.pixel(x, y);
                }
            }
            EXPECT_EQ(differing, 0) << "kind " << kind << " value " << value << " peak " << peak;
        }
    }
}

TEST(TVumeterListds, OwnsItsMeters)
{
    QWidget panel;
    auto list = std::make_unique<TVumeterListds>();
    QPointer<TdsVuMeter> a = list->AddMeter(&panel, corvane::VumeterLedPicture());
    list->AddMeter(&panel, corvane::VumeterLedPicture());
    EXPECT_EQ(a->MaxValue(), 82);
    EXPECT_EQ(a->Value(), 0);
    EXPECT_EQ(a->parentWidget(), &panel);
    EXPECT_EQ(list->GetItem(0), a.data());
    EXPECT_EQ(list->GetItem(2), nullptr);
    EXPECT_EQ(list->GetItem(-1), nullptr);
    // The panel is the Qt parent and stays alive, yet the meters go: their deletion is up to the
    // list.
    list->Clear();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(list->Count(), 0);
}

struct Update129 {
    bool enabled;
    int port;
};

class VumeterWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TdmVumeter::BindAddress = kProgramHost;
        TdmDataSettings().dsIni1.WriteInteger(QStringLiteral("Vumeters"), QStringLiteral("MaxTimeWaiting"), 2000);
        // Takes in and drops what the program sends; a QUdpSocket stops emitting readyRead while
        // datagrams are left unread.
        QObject::connect(&udp, &QUdpSocket::readyRead, [this] {
            while (udp.hasPendingDatagrams())
                udp.receiveDatagram();
        });
    }
    void TearDown() override { TdmVumeter::BindAddress = QHostAddress(QHostAddress::AnyIPv4); }

    // The two setters just store a value, and SendSendingConfig puts the stored pair into effect,
    // so they have to come first. The callbacks refer to this fixture, so they must not be called
    // once the test is over.
    corvane::VumeterDevice device()
    {
        corvane::VumeterDevice d;
        d.Host = [] { return kDeviceHost.toString(); };
        d.Description = [] { return QStringLiteral("Studio 4"); };
        d.SetSendingEnabled = [this](bool on) { enabled = on; };
        d.SetSendingPort = [this](int p) { port = p; };
        d.SendSendingConfig = [this] {
            updates.push_back({enabled, port});
            // Rebinds when the announced port differs from the bound one; abort comes first, since
            // a bound socket cannot take a new address.
            if (enabled && udp.localPort() != port) {
                udp.abort();
                udp.bind(kDeviceHost, quint16(port));
            }
        };
        return d;
    }
    void sendLevels(qint32 seq, std::array<qint8, 8> levels)
    {
        // Four header bytes with the sequence number in the last, so it has to fit in one byte,
        // then one signed byte for each of the 8 levels: 12 bytes in all.
        QByteArray d(4, '\0');
        d[3] = char(seq);
        for (qint8 l : levels)
            d.append(char(l));
        udp.writeDatagram(d, kProgramHost, quint16(port));
    }

    TempProgramFolder folder;
    QUdpSocket udp;
    bool enabled = false;
    int port = -1;
    std::vector<Update129> updates;
};

std::vector<int> values(const TVumeterListds& meters)
{
    std::vector<int> v;
    for (int i = 0; i < meters.Count(); ++i)
        v.push_back(meters.GetItem(i)->Value());
    return v;
}

TEST_F(VumeterWindow, TwoChannelWindowShowsTheLevelsItReceives)
{
    auto* w = new TfmVumeterX(nullptr, false, device());
    QPointer<TfmVumeterX> alive(w);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("controlCORVANE"));
    EXPECT_EQ(w->size(), QSize(247, 203));
    EXPECT_TRUE(w->windowFlags() & Qt::Tool);
    EXPECT_EQ(w->LCorvane->text(), QStringLiteral("Studio 4"));
    EXPECT_EQ(w->LCorvane->textFormat(), Qt::PlainText); // a description with markup shows as typed
    EXPECT_EQ(w->LIP->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->LIP->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w->lCH1->text(), QStringLiteral("CH1"));
    EXPECT_EQ(w->LCH2->text(), QStringLiteral("CH2"));
    EXPECT_FALSE(w->Image1->isVisible());

    const TVumeterListds& meters = *w->Control->Meters;
    ASSERT_EQ(meters.Count(), 8);
    const QWidget* panels[8] = {w->Panel1, w->Panel2, w->Panel3, w->Panel4,
                                w->Panel5, w->Panel6, w->Panel7, w->Panel8};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(meters.GetItem(i)->parentWidget(), panels[i]);
        EXPECT_EQ(meters.GetItem(i)->Value(), 0); // empty until levels arrive
    }
    EXPECT_EQ(w->Panel1->parentWidget(), w->PanelCH1);
    EXPECT_EQ(w->Panel5->parentWidget(), w->PanelCH2);
    EXPECT_LT(w->Panel1->x(), w->Panel2->x());
    EXPECT_LT(w->Panel3->x(), w->Panel4->x());

    sendLevels(1, {-60, 22, 0, -61, -10, 5, -112, 30}); // 30: the highest level a meter sends
    // Waits on meter 1, since meter 0 is expected at 0 and would match before the datagram
    // arrives. Each level is raised by 60: 22 becomes 82, -61 becomes -1, and 30 becomes 90, above
    // the maximum of 82 and still kept.
    ASSERT_TRUE(QTest::qWaitFor([&] { return meters.GetItem(1)->Value() == 82; }, 3000));
    EXPECT_EQ(values(meters), (std::vector<int>{0, 82, 60, -1, 50, 65, -52, 90}));
    EXPECT_EQ(darkRows(*meters.GetItem(1)), darkAbove(1, 87));
    EXPECT_EQ(darkRows(*meters.GetItem(3)), darkAbove(87, 87));
    w->close();
}

TEST_F(VumeterWindow, ChannelNamesOfProgramAndCoordinationModels)
{
    auto* w = new TfmVumeterX(nullptr, true, device());
    EXPECT_EQ(w->lCH1->text(), QStringLiteral("PRG"));
    EXPECT_EQ(w->LCH2->text(), QStringLiteral("CRD"));
    delete w;
    auto* o = new TfmVumeterXOstrand(nullptr, true, device());
    EXPECT_EQ(o->lbCH1->text(), QStringLiteral("PRG"));
    delete o;
    o = new TfmVumeterXOstrand(nullptr, false, device());
    EXPECT_EQ(o->lbCH1->text(), QStringLiteral("CH1"));
    delete o;
}

TEST_F(VumeterWindow, OneChannelWindowShowsOnlyChannelOne)
{
    auto* w = new TfmVumeterXOstrand(nullptr, false, device());
    const TVumeterListds& meters = *w->Control->Meters;
    ASSERT_EQ(meters.Count(), 4);
    EXPECT_EQ(meters.GetItem(0)->parentWidget(), w->Panel1);
    EXPECT_EQ(meters.GetItem(3)->parentWidget(), w->Panel4);
    // Eight levels are passed to four meters; the last four, for the second channel, are left out.
    // The first meter gets -20 + 60 = 40.
    w->Control->SetLevels({-20, -30, -40, -50, 10, 10, 10, 10});
    EXPECT_EQ(values(meters), (std::vector<int>{40, 30, 20, 10}));
    w->close();
}

TEST_F(VumeterWindow, ClosingFreesTheControllerBeforeTellingTheOpener)
{
    for (bool oneChannel : {false, true}) {
        updates.clear();
        QWidget* w = oneChannel ? static_cast<QWidget*>(new TfmVumeterXOstrand(nullptr, false, device()))
                                : static_cast<QWidget*>(new TfmVumeterX(nullptr, false, device()));
        QPointer<QWidget> alive(w);
        QPointer<TdsVuMeter> meter = w->findChild<TdsVuMeter*>();
        ASSERT_TRUE(meter);
        const int announced = port;
        int closes = 0;
        // Runs inside close(), as the count is checked straight after it. The window is still
        // alive here, while its meters are gone.
        const auto onClose = [&](QObject* sender) {
            ++closes;
            EXPECT_EQ(sender, w);
            EXPECT_TRUE(meter.isNull()); // meters and controller are gone already
            ASSERT_FALSE(updates.empty());
            EXPECT_FALSE(updates.back().enabled);
            EXPECT_EQ(updates.back().port, announced);
        };
        corvane::WhenClosed(w, w, [&, w] { onClose(w); });
        w->show();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(closes, 1);
        // The window outlives its own close() and is deleted later by the event loop, so the test
        // has to wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000)); // freed on close
    }
}

} // namespace
