/*
 * Drives TdmListMain with stub devices and an opened installation, checking each change in up to
 * three places: the rows in memory, the CORVANELISTITEMS table and the calls that reached the
 * devices. Updates land in memory first and wait there until a flush, the timer or a requery
 * writes them, so a test has to choose whether to read the table directly or flush before. The
 * fixture fills the stub before it constructs the list, because the rows are taken from the
 * devices at that moment. The last test covers free functions and needs no database.
 */
#include "InstallationFixture.h"
#include "storage/udmListMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <map>

using namespace corvane;
using namespace corvane::test;

namespace {

// Devices given by the test: their rows, call states and audio, and the
// changes asked of them.
class StubDevices : public ListItemDevices {
public:
    std::vector<ListItemValues> rows;
    std::map<std::pair<int, int>, TCallState> states;
    std::map<std::pair<int, int>, ListItemAudio> audio;
    QStringList changes;

    // Decides between an unknown device and one with nothing special set: the getters below answer
    // nullopt for the first and a default value for the second.
    bool has(int id) const
    {
        for (const ListItemValues& v : rows)
            if (v.IdCorvaneDDBB == id)
                return true;
        return false;
    }
    int Count() const override { return static_cast<int>(rows.size()); }
    ListItemValues ValuesAt(int i) const override { return rows.at(static_cast<size_t>(i)); }
    // A known device without an entry reports callStateOk, so a test sets up just the states that
    // matter to it. The channel is not range checked here: channel 2 of a known device also gives
    // callStateOk.
    std::optional<TCallState> CallState(int id, int ch) const override
    {
        if (!has(id))
            return std::nullopt;
        auto it = states.find({id, ch});
        return it == states.end() ? callStateOk : it->second;
    }
    std::optional<ListItemAudio> Audio(int id, int ch) const override
    {
        if (!has(id))
            return std::nullopt;
        auto it = audio.find({id, ch});
        return it == audio.end() ? ListItemAudio{} : it->second;
    }
    // Logs an accepted change as text, with the flag as 1 or 0: recall mode on for device 1,
    // channel 1 becomes "recall 1 1 1". An unknown device returns false and leaves no entry, which
    // is how the tests see a refusal.
    bool change(const char* what, int id, int ch, bool flag)
    {
        if (!has(id))
            return false;
        changes << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(what)).arg(id).arg(ch).arg(flag);
        return true;
    }
    bool ChangeRecallMode(int id, int ch, bool f) override { return change("recall", id, ch, f); }
    bool ChangeSymRtp(int id, int ch, bool f) override { return change("symrtp", id, ch, f); }
    bool ChangeRtpTx(int id, int ch, bool f) override { return change("rtptx", id, ch, f); }
};

// Builds a device row whose flags are exact opposites between the channels, 101101 for the first
// and 010010 for the second. Mixing up the channels would therefore change every flag read back.
ListItemValues twoChannels(int id, TCallState s1, const QString& t1, TCallState s2, const QString& t2)
{
    ListItemValues v;
    v.IdCorvaneDDBB = id;
    v.Channel[0] = {s1, t1, 1, 0, 1, 1, 0, 1};
    v.Channel[1] = {s2, t2, 0, 1, 0, 0, 1, 0};
    return v;
}

} // namespace

class ListMainStore : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        a = module->AddEquipment("00A0", "10.0.0.1", 1, "Studio A", true, 4422);
        b = module->AddEquipment("00B0", "10.0.0.2", 2, "studio b", true, 4422);
        c = module->AddEquipment("00C0", "10.0.0.3", 1, "Outside", true, 4422);
        // Filled before the list is constructed below, since the tests find three rows without
        // calling Rebuild themselves.
        devices.rows = {twoChannels(a, callStateConnected, "CONNECTED x", callStateUnknown, "?"),
                        twoChannels(b, callStateOk, "IDLE", callStateOk, ""),
                        twoChannels(c, callStateOk, "IDLE", callStateOk, "")};
        list = std::make_unique<TdmListMain>(devices, db());
    }
    // Drops the list while the stub devices it keeps reading from still exist.
    void TearDown() override { list.reset(); }

    // Flushes first, so the table holds what is in memory, then reads in rowid order. That keeps
    // the results in device order, and at(1) is device b. Tests of the delayed write call column()
    // directly, as this flush would hide what they look for.
    QStringList stored(const QString& columns)
    {
        list->Flush();
        return column("SELECT " + columns + " FROM CORVANELISTITEMS ORDER BY rowid");
    }
    // IdGroup in a list row is a mark, not the id of a group: 1 means the row belongs to the
    // current selection and 0 means it does not.
    QStringList visibleIds()
    {
        QStringList out;
        for (const ListItemRow& r : list->Rows())
            if (r.IdGroup == 1)
                out << QString::number(r.Values.IdCorvaneDDBB);
        return out;
    }
    // Stores a group with its members and returns its id, taken as the highest one after the
    // insert. The member texts such as "M1" match no device id of the fixture, so a selection can
    // find its rows by device number alone.
    int addGroup(const QString& name, const QList<int>& members)
    {
        RunSql(db(), "INSERT INTO GROUPS (DESCRIPTION) VALUES (?)", {name});
        const int g = scalarInt("SELECT MAX(IDGROUP) FROM GROUPS");
        for (int m : members)
            RunSql(db(), "INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) VALUES (?, ?, ?)",
                   {g, m, QStringLiteral("M%1").arg(m)});
        return g;
    }

    StubDevices devices;
    std::unique_ptr<TdmListMain> list;
    int a = 0, b = 0, c = 0;
};

TEST_F(ListMainStore, RebuildWritesOneRowPerDeviceInOrderWithTheDeviceColumns)
{
    // In the first expected row 2 is the code of a connected call and 99 that of an unknown state.
    // The final 1 shows that rows start out visible while no group is selected.
    EXPECT_EQ(stored("IdCorvaneDDBB || '/' || CH1Status || '/' || CH1StatusStr || '/' || CH2Status || '/' || "
                     "CH1OnAir || CH1AudioTx || CH1AudioRx || CH1recall_mode || CH1SymRTP || CH1RTP_TX || '/' || "
                     "CH2OnAir || CH2AudioTx || CH2AudioRx || CH2recall_mode || CH2SymRTP || CH2RTP_TX || '/' || IDGROUP"),
              (QStringList{QStringLiteral("%1/2/CONNECTED x/99/101101/010010/1").arg(a),
                           QStringLiteral("%1/0/IDLE/0/101101/010010/1").arg(b),
                           QStringLiteral("%1/0/IDLE/0/101101/010010/1").arg(c)}));
    ASSERT_EQ(list->Rows().size(), 3u);
    const ListItemRow& first = list->Rows().front();
    EXPECT_EQ(first.IP, "10.0.0.1");
    EXPECT_EQ(first.Port, 4422);
    EXPECT_EQ(first.Description, "Studio A");
    EXPECT_EQ(first.DescText, "Corvane Brisal");
    EXPECT_EQ(list->Rows()[1].DescText, "Corvane Ostrand");
    // The first channel is in a call, yet this flag stays false: it does not follow from the call
    // state.
    EXPECT_FALSE(first.Connected);

    // A second rebuild replaces the rows.
    devices.rows.pop_back();
    list->Rebuild();
    EXPECT_EQ(stored("IdCorvaneDDBB"), (QStringList{QString::number(a), QString::number(b)}));
}

TEST_F(ListMainStore, StatusTakesTheDeviceStateAndTheResolvedText)
{
    int changed = -1;
    list->OnRowChanged = [&](int row) { changed = row; };
    // The state comes from the device and the text from the caller. The text announces an incoming
    // call while the stub says unknown, so the expected code 99 can have come from the device
    // alone.
    devices.states[{b, 1}] = callStateUnknown;
    list->UpdateStatus(b, 1, "INCOMING_CALL somebody");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(list->Rows()[1].Values.Channel[1].Status, 99);
    EXPECT_EQ(list->Rows()[1].Values.Channel[1].StatusStr, "INCOMING_CALL somebody");

    // Only in memory until written; then in the file.
    EXPECT_TRUE(list->HasPendingWrites());
    EXPECT_EQ(stored("CH2Status || '/' || CH2StatusStr").at(1), "99/INCOMING_CALL somebody");

    // No device of that id, or a channel out of range: nothing.
    changed = -1;
    list->UpdateStatus(999, 0, "X");
    // The stub would answer for channel 2 of a known device, so the list has to check the range
    // itself.
    list->UpdateStatus(a, 2, "X");
    EXPECT_EQ(changed, -1);
    EXPECT_FALSE(list->HasPendingWrites());
}

TEST_F(ListMainStore, PendingCellsReachTheFileByTheTimerAndBeforeARequery)
{
    list->UpdateOnAir(c, 0, false);
    list->UpdateRTPTx(c, 1, true);
    // Read without a flush, the table still has the old values: on air 1 for the first channel and
    // transmit 0 for the second. After the timer they are 0 and 1.
    EXPECT_EQ(column("SELECT CH1OnAir || CH2RTP_TX FROM CORVANELISTITEMS WHERE IdCorvaneDDBB = ?", {c}),
              QStringList{"10"});
    // The delayed write needs a running event loop, so events are processed by hand until nothing
    // is pending. The three second limit turns a timer that does not fire into a failed check
    // instead of a hang.
    const QDeadlineTimer deadline(3000);
    while (list->HasPendingWrites() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(column("SELECT CH1OnAir || CH2RTP_TX FROM CORVANELISTITEMS WHERE IdCorvaneDDBB = ?", {c}),
              QStringList{"01"});

    list->UpdateAudioFlags(c, 0); // stub audio: both off
    // Reading the rows again from the table would bring back the old values if the pending cells
    // were not written first. AudioRx shows this, as it was stored as 1; AudioTx was 0 already.
    list->Requery();
    EXPECT_EQ(list->Rows()[2].Values.Channel[0].AudioTx, 0);
    EXPECT_EQ(list->Rows()[2].Values.Channel[0].AudioRx, 0);
    EXPECT_FALSE(list->HasPendingWrites());
}

TEST_F(ListMainStore, AFailingDelayedWriteIsReportedAndNothingLeavesTheTimer)
{
    QStringList errors;
    list->OnWriteError = [&](const QString& error) { errors << error; };
    list->UpdateOnAir(c, 0, false);
    // The update above is still only in memory, so taking the table away now makes the later timer
    // write fail.
    RunSql(db(), "ALTER TABLE CORVANELISTITEMS RENAME TO CORVANELISTITEMS_GONE");
    const QDeadlineTimer deadline(3000);
    while (list->HasPendingWrites() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // A failed write is not kept for another try: the pending cells are dropped and the error is
    // reported once.
    EXPECT_FALSE(list->HasPendingWrites());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(list->Rows()[2].Values.Channel[0].OnAir, 0) << "the cell stays in memory";
    RunSql(db(), "ALTER TABLE CORVANELISTITEMS_GONE RENAME TO CORVANELISTITEMS");
}

TEST_F(ListMainStore, ChangesGoToTheDeviceFirstAndOnlyForAKnownDevice)
{
    list->ChangeRecallMode(a, 1, true);
    // This flag is already 0, so the table cannot show the change; the log of the devices does.
    list->ChangeSymRTP(b, 0, false);
    list->ChangeRTPTx(c, 1, true);
    // The devices refuse this id, so neither the log nor a row may show it.
    list->ChangeRTPTx(999, 0, true);
    EXPECT_EQ(devices.changes, (QStringList{QStringLiteral("recall %1 1 1").arg(a), QStringLiteral("symrtp %1 0 0").arg(b),
                                            QStringLiteral("rtptx %1 1 1").arg(c)}));
    // Neighbouring literals join, so the rows read "100", "000" and "001": recall mode set for the
    // first device, nothing visible for the second, transmit set for the third.
    EXPECT_EQ(stored("CH2recall_mode || CH1SymRTP || CH2RTP_TX"), (QStringList{"10" "0", "0" "0" "0", "0" "0" "1"}));
}

TEST_F(ListMainStore, StatusTextResolvesAContactOrADeviceAddress)
{
    RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description, Phone1, Phone2, URI) VALUES (0, ?, ?, ?, ?)",
           {"Radio North", "5551234", "", "1000@pbx.example"});
    RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description, Phone1, Phone2, URI) VALUES (3, ?, ?, ?, ?)",
           {"O'Hara", "", "", "x'y@host"});
    // The first word stays and the rest is looked up, with a leading "sip:" left out of the
    // comparison. A contact match replaces the whole address, while a device match replaces just
    // the IP and keeps the port. A device address without a port, or text that matches nothing,
    // comes back unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"CONNECTED sip:1000@pbx.example", "CONNECTED Radio North"},
        {"CALLING 5551234", "CALLING Radio North"},
        {"CONNECTED 10.0.0.2:5060", "CONNECTED studio b:5060"},
        {"CONNECTED sip:10.0.0.3:5061", "CONNECTED Outside:5061"},
        {"CONNECTED 10.0.0.9:5060", "CONNECTED 10.0.0.9:5060"},
        {"CONNECTED 10.0.0.2", "CONNECTED 10.0.0.2"},
        {"IDLE", "IDLE"},
        {"CONNECTED ", "CONNECTED "},      // no address: never the contacts with an empty phone
        {"CONNECTED sip:", "CONNECTED sip:"},
        {"CONNECTED x'y@host", "CONNECTED O'Hara"}, // a peer's text is a bound value
        {"CONNECTED ' OR 1=1 --", "CONNECTED ' OR 1=1 --"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(list->ResolveStatusText(QString::fromUtf8(t.in)), QString::fromUtf8(t.out)) << t.in;
}

// One rule whichever way a status comes: a change, a rebuild from the
// devices, a row read again from its device.
TEST_F(ListMainStore, StatusTextIsCutToFiftyBeforeTheLookup)
{
    // Changed behind the list's back, so the expected text also shows that the lookup reads the
    // stored description and not the one in the row.
    RunSql(db(), "UPDATE CORVANELIST SET Description = 'Studio A, the big room' WHERE IdCorvaneDDBB = ?", {a});
    // 10 + 9 + 61 characters: the port part keeps 31 of its digits.
    const QString text = "CONNECTED 10.0.0.1:" + QString(61, QLatin1Char('9'));
    const QString expected = "CONNECTED Studio A, the big room:" + QString(31, QLatin1Char('9'));
    // The result has 10 + 22 + 1 + 31 = 64 characters: the limit applies to the incoming text, and
    // the resolved text is not cut again.
    EXPECT_GT(expected.size(), 50);
    list->UpdateStatus(b, 0, text);
    EXPECT_EQ(list->Rows()[1].Values.Channel[0].StatusStr, expected) << "a change";

    // A rebuild takes its text from the devices, so the long text has to be there too; otherwise
    // the row would go back to "IDLE".
    devices.rows[1].Channel[0].StatusStr = text;
    list->Rebuild();
    EXPECT_EQ(list->Rows()[1].Values.Channel[0].StatusStr, expected) << "a rebuild";
    EXPECT_EQ(stored("CH1StatusStr").at(1), expected);

    devices.rows[2].Channel[1].StatusStr = text;
    list->RefreshRow(c);
    EXPECT_EQ(list->Rows()[2].Values.Channel[1].StatusStr, expected) << "a row read again";
}

TEST_F(ListMainStore, GroupSelectionMarksRowsAndPersists)
{
    const int g1 = addGroup("Studios", {a, c});
    const int empty = addGroup("Empty", {});

    list->SelectGroup(g1);
    EXPECT_EQ(visibleIds(), (QStringList{QString::number(a), QString::number(c)}));
    EXPECT_EQ(stored("IDGROUP"), (QStringList{"1", "0", "1"}));
    EXPECT_EQ(column("SELECT IDGROUP FROM GROUPS WHERE SELECTED = 1"), QStringList{QString::number(g1)});

    // A group without members hides every row, unlike group 0 below, which means no selection and
    // shows them all.
    list->SelectGroup(empty);
    EXPECT_TRUE(visibleIds().isEmpty());
    EXPECT_EQ(stored("IDGROUP"), (QStringList{"0", "0", "0"}));

    list->SelectGroup(0);
    EXPECT_EQ(visibleIds().size(), 3);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM GROUPS WHERE SELECTED = 1"), 0);
}

TEST_F(ListMainStore, GroupComboStartsWithAllAndRestoresTheLaterSelection)
{
    TdmListMain::GroupChoice none = list->FillGroupCombo();
    EXPECT_EQ(none.Names, QStringList{"ALL"});
    EXPECT_EQ(none.Selected, 0);

    const int g1 = addGroup("First", {a});
    const int g2 = addGroup("Second", {b});
    // Marks both groups as selected, a state SelectGroup does not leave behind, to see which one
    // wins.
    RunSql(db(), "UPDATE GROUPS SET SELECTED = 1");
    const TdmListMain::GroupChoice choice = list->FillGroupCombo();
    EXPECT_EQ(choice.Names, (QStringList{"ALL", "First", "Second"}));
    EXPECT_EQ(choice.Groups, (std::vector<int>{0, g1, g2}));
    // Selected is a position in the list, where 0 is ALL, and not a group id. Filling the combo
    // also applies the choice: the rows are marked for the second group and the mark of the first
    // is cleared in the table.
    EXPECT_EQ(choice.Selected, 2);
    EXPECT_EQ(visibleIds(), QStringList{QString::number(b)});
    EXPECT_EQ(column("SELECT IDGROUP FROM GROUPS WHERE SELECTED = 1"), QStringList{QString::number(g2)});
}

TEST(ListMainRules, DescriptionFilterIgnoresCaseAndListCodes)
{
    EXPECT_TRUE(DescriptionAccepted("", "anything"));
    EXPECT_TRUE(DescriptionAccepted("studio", "MAIN STUDIO"));
    // Letters beyond ASCII have to fold as well, and the filter may match anywhere in the
    // description.
    EXPECT_TRUE(DescriptionAccepted("ÆRØ", "studio ærø"));
    EXPECT_FALSE(DescriptionAccepted("north", "Studio A"));
    EXPECT_EQ(ListCodeOfCallState(callStateUnknown), 99);
    EXPECT_EQ(ListCodeOfCallState(callStateConnected), 2);
    EXPECT_EQ(ListCodeOfCallState(callStateRegistrationError), 12);
    for (TCorvaneModel m : {0, 2, 8, 9})
        EXPECT_FALSE(IsTwoChannelModel(m)) << int(m);
    for (TCorvaneModel m : {1, 3, 4, 5, 6, 7})
        EXPECT_TRUE(IsTwoChannelModel(m)) << int(m);
}
