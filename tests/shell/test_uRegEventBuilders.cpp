/*
 * Follows an event on its way to the log: the builders turn a device's stored fields, the program
 * itself or a free text into a TRegEvent, EventRowTexts makes five column texts of it, and
 * EventsTextLine joins those into one line separated by semicolons. Devices are real rows in a
 * test installation, and the moment is passed in, so the expected texts are fixed. The audio
 * switch is state outside the fixture and has to be put back by the test that turns it on. The
 * last test uses the list model alone and needs no database.
 */
#include "storage/InstallationFixture.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "shell/uEventsListModel.h"
#include "shell/uRegEventBuilders.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <vector>

using namespace corvane;
using namespace corvane::test;

class EventBuilders : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
    }
    // Adds a new equipment row on each call and returns a data module bound to that row's id, so
    // two devices in one test may share address and port. computerCalls false stands for a device
    // that connects in by itself.
    std::unique_ptr<TdmDDBBCorvaneBrisal> device(bool computerCalls, TCorvaneModel model = 1)
    {
        const int id = module->AddEquipment(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("10.0.0.9"), model,
                                            QStringLiteral("Studio A; left"), computerCalls, 4422);
        return std::make_unique<TdmDDBBCorvaneBrisal>(4422, QStringLiteral("10.0.0.9"), id, db());
    }
    // Day 15 cannot pass for a month, so a swapped date order would show in the expected texts.
    const QDateTime when{QDate(2026, 12, 15), QTime(23, 59, 58)};
};

TEST_F(EventBuilders, DeviceEntryCarriesTheRowAndMarksDevicesThatConnectIn)
{
    auto calls = device(true);
    TRegEvent e = BuildDeviceEntry(calls->GetEntryFields(), 12, when);
    EXPECT_EQ(e.DateTimeEvent, when);
    EXPECT_EQ(e.EventId, 12);
    EXPECT_EQ(e.EventText, QStringLiteral("Connecting..."));
    EXPECT_EQ(e.IdCorvaneDevice, QStringLiteral("00:11:22:33:44:55"));
    EXPECT_EQ(e.Equipment, QStringLiteral("Studio A; left"));
    EXPECT_EQ(e.EquipmentType, calls->GetEquipmentTypeText());
    EXPECT_FALSE(e.EquipmentType.isEmpty());

    // The same entry for a device that connects in: only the type text changes, gaining the
    // suffix, while the device's own type text stays in front of it.
    auto remote = device(false);
    e = BuildDeviceEntry(remote->GetEntryFields(), 0, when);
    EXPECT_EQ(e.EquipmentType, remote->GetEquipmentTypeText() + QStringLiteral(" by remote connection"));
}

TEST_F(EventBuilders, ProgramAndTextEntriesHaveNoDevice)
{
    TRegEvent e = BuildComputerEntry(2, when);
    EXPECT_TRUE(e.IdCorvaneDevice.isEmpty());
    EXPECT_EQ(e.Equipment, GetComputerNameText() + '(' + GetUserNameText() + ')');
    EXPECT_EQ(e.EquipmentType, QStringLiteral("Computer"));
    EXPECT_EQ(e.EventText, QStringLiteral("App started"));

    // The replaced text names the new device first and the old one after the arrow. It goes into
    // the equipment column, and the event text comes from the event id.
    e = BuildTextEntry(ReplacedEquipmentText(QStringLiteral("New"), QStringLiteral("Old")), ReplacedEquipmentEventId, when);
    EXPECT_EQ(e.Equipment, QStringLiteral("Same IP:Port New --> Old"));
    EXPECT_EQ(e.EventText, QStringLiteral("Replaced CorvaneBrisal"));
    EXPECT_TRUE(e.IdCorvaneDevice.isEmpty());
}

TEST_F(EventBuilders, LineStateEntryNamesTheChannelAsTheModelCallsIt)
{
    struct Case { TCorvaneModel model; int channel; const char* text; };
    // Channels count from 0 but are shown from 1, so channel 0 of model 1 reads "Channel 1". Model
    // 5 has names in place of numbers: 0 gives PRG and 1 gives CRD.
    for (const Case& c : {Case{1, 0, "Channel 1 CONNECTED"}, Case{1, 1, "Channel 2 CONNECTED"},
                          Case{5, 0, "PRG CONNECTED"}, Case{5, 1, "CRD CONNECTED"}}) {
        auto d = device(true, c.model);
        TRegEvent e = BuildLineStatusEntry(d->GetEntryFields(), c.model, c.channel, QStringLiteral("CONNECTED"), when);
        EXPECT_EQ(e.EventId, LineStatusEventId);
        EXPECT_EQ(e.EventText, QString::fromLatin1(c.text));
        EXPECT_EQ(e.Equipment, QStringLiteral("Studio A; left"));
    }
}

TEST_F(EventBuilders, AudioEventsHaveNoTextWhileTheSwitchIsOff)
{
    auto d = device(true);
    SetAudioEventsSwitch(false);
    EXPECT_TRUE(BuildDeviceEntry(d->GetEntryFields(), 16, when).EventText.isEmpty());
    SetAudioEventsSwitch(true);
    EXPECT_FALSE(BuildDeviceEntry(d->GetEntryFields(), 16, when).EventText.isEmpty());
    // The switch outlives the test, so it is set back to off for those that follow; EXPECT does
    // not leave the test, so this line is reached even after a failed check.
    SetAudioEventsSwitch(false);
}

TEST_F(EventBuilders, TextLineAndDailyFileName)
{
    TRegEvent e = BuildTextEntry(QStringLiteral("a;b"), 2, when);
    const QStringList texts = EventRowTexts(e, QStringLiteral("dd/mm/yyyy"), when);
    EXPECT_EQ(texts, (QStringList{"15/12/2026", "23:59:58", "a;b", "Computer", "App started"}));
    // The semicolon is the field separator, so the one inside "a;b" becomes a comma and the line
    // still splits into five fields.
    EXPECT_EQ(EventsTextLine(texts), QStringLiteral("15/12/2026;23:59:58;a,b;Computer;App started"));
    // A device cannot forge a line or a field: a status with CR LF, control
    // characters and a separator stays one field of one line, cut to its column.
    const QString forged = QStringLiteral("Channel 1 IDLE\r\n15/12/2026;23:59:59;PC(user);Computer;App closed\x01\t");
    const QString line = EventsTextLine({"15/12/2026", "23:59:58", "Studio\nA", "Corvane Brisal", forged});
    // Each control character becomes one space: CR LF gives the two spaces after IDLE, and \x01
    // with the tab gives the two at the end. The four semicolons in the status turn into commas.
    EXPECT_EQ(line, QStringLiteral("15/12/2026;23:59:58;Studio A;Corvane Brisal;"
                                   "Channel 1 IDLE  15/12/2026,23:59:59,PC(user),Computer,App closed  "));
    EXPECT_EQ(line.split(u';').size(), 5);
    // Equipment, type and event text are each longer than their column, and each is cut to its own
    // limit.
    const QString longLine = EventsTextLine({"d", "t", QString(80, u'e'), QString(80, u'y'), QString(5082, u'x')});
    EXPECT_EQ(longLine.split(u';').at(2).size(), kRegEquipmentChars);
    EXPECT_EQ(longLine.split(u';').at(3).size(), kRegEquipmentTypeChars);
    EXPECT_EQ(longLine.split(u';').at(4).size(), kRegEventTextChars);
    EXPECT_EQ(EventsTextFileBase(QDate(2026, 12, 15)), folder.path("log/events15_12_26"));
    EXPECT_EQ(EventsTextFileBase(QDate(2027, 1, 5)), folder.path("log/events05_01_27"));
}

// Row texts in sequence, as a burst of events gives them: each must show its
// own moment and format, whatever the rows before it showed.
TEST_F(EventBuilders, RowDateAndTimeFollowEachMomentAndFormat)
{
    const TRegEvent e = BuildTextEntry(QStringLiteral("x"), 2, when);
    const QDate day(2026, 12, 15);
    struct Case {
        QString Format;
        QDateTime At;
        QString Date;
        QString Time;
    };
    // Each row differs from the one before in a way that a reused text would miss: the same second
    // with another format, the next second, the next day, the same day and time a year later, and
    // finally a format with milliseconds, where 1 ms and 2 ms in one second must give "01.001" and
    // "01.002".
    const std::vector<Case> cases = {
        {"dd/mm/yyyy", QDateTime(day, QTime(23, 59, 58, 100)), "15/12/2026", "23:59:58"},
        {"dd/mm/yyyy", QDateTime(day, QTime(23, 59, 58, 900)), "15/12/2026", "23:59:58"},
        {"yyyy-mm-dd", QDateTime(day, QTime(23, 59, 58, 950)), "2026-12-15", "23:59:58"},
        {"dd/mm/yyyy", QDateTime(day, QTime(23, 59, 59, 0)), "15/12/2026", "23:59:59"},
        {"dd/mm/yyyy", QDateTime(day.addDays(1), QTime(0, 0, 0, 5)), "16/12/2026", "00:00:00"},
        {"dd/mm/yyyy", QDateTime(day.addYears(1).addDays(1), QTime(0, 0, 0, 5)), "16/12/2027", "00:00:00"},
        {"ss.zzz", QDateTime(day, QTime(10, 0, 1, 1)), "01.001", "10:00:01"},
        {"ss.zzz", QDateTime(day, QTime(10, 0, 1, 2)), "01.002", "10:00:01"},
    };
    for (const Case& c : cases) {
        // The entry was built with another moment; date and time have to follow the one passed
        // here.
        const QStringList texts = EventRowTexts(e, c.Format, c.At);
        EXPECT_EQ(texts.value(0), c.Date) << c.At.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(texts.value(1), c.Time) << c.At.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST(EventsListModel, NewestRowOnTopWithItsPicture)
{
    TEventsListModel m;
    m.InsertTop({"d1", "t1", "e1", "k1", "first"}, 2);
    m.InsertTop({"d2", "t2", "e2", "k2", "second"}, 0);
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.index(0, TEventsListModel::ColEvent).data().toString(), QStringLiteral("second"));
    EXPECT_EQ(m.index(1, TEventsListModel::ColDate).data().toString(), QStringLiteral("d1"));
    // Event id 0 is an ordinary event: it is kept with its row and has a picture like others.
    EXPECT_EQ(m.RowEventId(0), 0);
    EXPECT_FALSE(m.index(0, TEventsListModel::ColImage).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(m.headerData(TEventsListModel::ColDevice, Qt::Horizontal).toString(), QStringLiteral("Device"));
    m.Clear();
    EXPECT_EQ(m.rowCount(), 0);
}
