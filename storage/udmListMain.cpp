/*
 * Keeps a database table with the status cells of the listed devices, and a copy of its rows in
 * memory for the grid to read. Rebuild writes the table from the ListItemDevices interface and
 * Requery loads it into m_rows, with m_rowIds and m_index kept in step. Device reports then arrive
 * through the Update and Refresh methods, which change the memory copy in ChangeCell, mark the
 * device id as pending and start a one-shot timer. Flush writes the marked rows back in one
 * transaction, and Requery calls it before reading, so that a newer cell is not replaced by an
 * older stored one.
 */
#include "storage/udmListMain.h"

#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"

#include <QSqlError>

#include <unordered_map>

using namespace corvane;

namespace {

// Pending cell changes reach the file this long after the first of them.
constexpr int kFlushDelayMs = 1000;

bool validChannel(int Channel)
{
    return Channel == 0 || Channel == 1;
}

// Requery reads these columns by position: 0 is the id, 1 to 8 are the cells of the first channel,
// 9 to 16 those of the second, 17 to 21 the group mark and the device's columns, and 22 the rowid.
// A column added or moved here shifts the numbers there. The LEFT JOIN keeps a status row whose
// device has no CORVANELIST entry.
const QString kSelectRows = QStringLiteral(
    "SELECT PI.IdCorvaneDDBB, PI.CH1Status, PI.CH1StatusStr, PI.CH1OnAir, PI.CH1AudioTx, PI.CH1AudioRx, "
    "PI.CH1recall_mode, PI.CH1SymRTP, PI.CH1RTP_TX, "
    "PI.CH2Status, PI.CH2StatusStr, PI.CH2OnAir, PI.CH2AudioTx, PI.CH2AudioRx, "
    "PI.CH2recall_mode, PI.CH2SymRTP, PI.CH2RTP_TX, "
    "PI.IDGROUP, P.IP, P.Port, P.Description, P.Connected, PI.rowid "
    "FROM CORVANELISTITEMS PI LEFT JOIN CORVANELIST P ON (PI.IdCorvaneDDBB = P.IdCorvaneDDBB) "
    "ORDER BY PI.rowid");

// The model's display name of every device, read once per requery (the first
// row of a device wins, as a lookup field takes it).
const QString kSelectTypes = QStringLiteral(
    "SELECT R.IdCorvaneDDBB, E.DescText FROM EQUIPMENTTYPE AS E INNER JOIN RELATIONEQUIPMENTTYPE AS R "
    "ON E.Id = R.IdEquipmentType ORDER BY R.rowid");

// A resolved address is reused this long: a status text is resolved once when
// it arrives anyway, and a busy installation repeats the same few addresses.
constexpr qint64 kResolveCacheMs = 2000;
constexpr size_t kResolveCacheMax = 4096;

// A status cell keeps this much of the device's text (before a name replaces an address).
constexpr qsizetype kStatusCellChars = 50;

} // namespace

namespace corvane {

int ListCodeOfCallState(TCallState State)
{
    return State == callStateUnknown ? 99 : static_cast<int>(State);
}

bool IsTwoChannelModel(TCorvaneModel Model)
{
    switch (Model) {
    case modelBrisal:
    case modelTalum:
    case modelVastrel:
    case modelNolk:
    case modelTalum2:
    case modelTalum3: return true;
    // A model missing from the list above counts as single-channel, so a new two-channel model has
    // to be added here.
    default: return false;
    }
}

std::optional<ListItemValues> ListItemDevices::ValuesOf(int IdCorvaneDDBB) const
{
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        ListItemValues values = ValuesAt(i);
        if (values.IdCorvaneDDBB == IdCorvaneDDBB)
            return values;
    }
    return std::nullopt;
}

bool DescriptionAccepted(const QString& Filter, const QString& Description)
{
    if (Filter.isEmpty())
        return true;
    return Description.toUpper().contains(Filter.toUpper());
}

} // namespace corvane

TdmListMain::TdmListMain(ListItemDevices& Devices, const TdmADOConnection& Connection, QObject* Owner)
    : TdmListMain(Devices, Connection.DDBBAccess(), Owner)
{
}

// Devices is kept by reference and has to outlive the calls made on this object. Rebuild runs
// before a caller can set the callbacks, so the first load raises none of them; the rows are ready
// in Rows() when construction ends.
TdmListMain::TdmListMain(ListItemDevices& Devices, const QSqlDatabase& Connection, QObject* Owner)
    : QObject(Owner)
    , PanelList(Devices)
    , m_connectionName(Connection.connectionName())
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushDelayMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &TdmListMain::DelayedFlush);
    Rebuild();
}

TdmListMain::~TdmListMain()
{
    m_flushTimer.stop();
    if (m_pending.empty() || !db().isOpen())
        return;
    try {
        Flush();
    } catch (const EDatabaseError&) {
        // The table is rebuilt at the next opening; nothing depends on these cells.
    }
}

QSqlDatabase TdmListMain::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

int TdmListMain::IndexOfId(int IdCorvaneDDBB) const
{
    auto it = m_index.find(IdCorvaneDDBB);
    return it == m_index.end() ? -1 : static_cast<int>(it->second);
}

ListItemRow* TdmListMain::RowOf(int IdCorvaneDDBB)
{
    const int i = IndexOfId(IdCorvaneDDBB);
    return i < 0 ? nullptr : &m_rows[static_cast<size_t>(i)];
}

void TdmListMain::Rebuild()
{
    // Changes still pending belong to rows that are about to be deleted, and m_rowIds still holds
    // their old rowids. Dropping them keeps the Flush inside Requery from writing old cells over
    // the new rows.
    m_flushTimer.stop();
    m_pending.clear();
    {
        DbTransaction unit(db());
        ClearItems();
        InsertPanelRows();
        unit.Commit();
    }
    Requery();
}

void TdmListMain::ClearItems()
{
    RunSql(db(), QStringLiteral("delete from CORVANELISTITEMS"));
}

void TdmListMain::InsertPanelRows()
{
    const int count = PanelList.Count();
    for (int i = 0; i < count; ++i) {
        ListItemValues values = PanelList.ValuesAt(i);
        for (ListItemChannel& c : values.Channel)
            c.StatusStr = StatusCellText(c.StatusStr);
        InsertItem(values);
    }
}

void TdmListMain::InsertItem(const ListItemValues& Values)
{
    const ListItemChannel& c1 = Values.Channel[0];
    const ListItemChannel& c2 = Values.Channel[1];
    if (!m_insert) {
        m_insert = std::make_unique<QSqlQuery>(db());
        if (!m_insert->prepare(QStringLiteral("INSERT INTO CORVANELISTITEMS (IdCorvaneDDBB, CH1Status, CH1StatusStr, CH1OnAir, CH1AudioTx, "
                          "CH1AudioRx, CH2Status, CH2StatusStr, CH2OnAir, CH2AudioTx, CH2AudioRx, CH1recall_mode, "
                          "CH2recall_mode, CH1SymRTP, CH2SymRTP, CH1RTP_TX, CH2RTP_TX) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
            const QString error = m_insert->lastError().text();
            m_insert.reset();
            throw EDatabaseError(error);
        }
    }
    // The order follows the INSERT's own column list, which puts the recall, symmetric RTP and
    // transmit flags of both channels at the end (positions 11 to 16), unlike the
    // channel-by-channel order in kSelectRows and Flush. A null QString would be stored as SQL
    // NULL, so it becomes an empty text.
    const QVariantList values{Values.IdCorvaneDDBB, ListCodeOfCallState(static_cast<TCallState>(c1.Status)),
                              c1.StatusStr.isNull() ? QStringLiteral("") : c1.StatusStr, c1.OnAir, c1.AudioTx,
                              c1.AudioRx, ListCodeOfCallState(static_cast<TCallState>(c2.Status)),
                              c2.StatusStr.isNull() ? QStringLiteral("") : c2.StatusStr, c2.OnAir, c2.AudioTx,
                              c2.AudioRx, c1.RecallMode, c2.RecallMode, c1.SymRtp, c2.SymRtp, c1.RtpTx, c2.RtpTx};
    for (int i = 0; i < values.size(); ++i)
        m_insert->bindValue(i, values.at(i));
    if (!m_insert->exec())
        throw EDatabaseError(m_insert->lastError().text());
}

void TdmListMain::Requery()
{
    Flush();
    std::unordered_map<int, QString> types;
    {
        QSqlQuery t = RunSql(db(), kSelectTypes);
        while (t.next())
            types.emplace(DbInt(t.value(0), -1), DbText(t.value(1)));
    }
    // The new rows are gathered aside, so a failure while reading leaves the present rows, rowids
    // and index as they were and raises no reset callback.
    std::vector<ListItemRow> rows;
    std::vector<qint64> rowIds;
    QSqlQuery q = RunSql(db(), kSelectRows);
    while (q.next()) {
        ListItemRow row;
        row.Values.IdCorvaneDDBB = DbInt(q.value(0), -1);
        for (int ch = 0; ch < 2; ++ch) {
            // Each channel takes eight columns after the id: the second starts at 1 + 1 * 8 = 9,
            // and its last cell, RtpTx, is column 16. The fallbacks equal the defaults in
            // ListItemChannel.
            const int b = 1 + ch * 8;
            ListItemChannel& c = row.Values.Channel[ch];
            c.Status = DbInt(q.value(b), 99);
            c.StatusStr = DbText(q.value(b + 1));
            c.OnAir = DbInt(q.value(b + 2), -1);
            c.AudioTx = DbInt(q.value(b + 3), -1);
            c.AudioRx = DbInt(q.value(b + 4), -1);
            c.RecallMode = DbInt(q.value(b + 5), -1);
            c.SymRtp = DbInt(q.value(b + 6), -1);
            c.RtpTx = DbInt(q.value(b + 7), -1);
        }
        row.IdGroup = DbInt(q.value(17), 1);
        row.IP = DbText(q.value(18));
        row.Port = DbInt(q.value(19));
        row.Description = DbText(q.value(20));
        row.Connected = DbBool(q.value(21));
        rowIds.push_back(q.value(22).toLongLong());
        const auto type = types.find(row.Values.IdCorvaneDDBB);
        if (type != types.end())
            row.DescText = type->second;
        rows.push_back(std::move(row));
    }
    if (OnBeforeReset)
        OnBeforeReset();
    m_rows = std::move(rows);
    m_rowIds = std::move(rowIds);
    m_resolved.clear();
    m_index.clear();
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_index.emplace(m_rows[i].Values.IdCorvaneDDBB, i); // the first row of an id wins
    if (OnAfterReset)
        OnAfterReset();
}

// The cell updates share this path. Change edits the cells in place, and the copy taken before it
// tells whether something really moved, so a report that repeats the present values causes neither
// a write nor a callback.
void TdmListMain::ChangeCell(int IdCorvaneDDBB, int Channel, const std::function<void(ListItemChannel&)>& Change)
{
    if (!validChannel(Channel))
        return;
    const int i = IndexOfId(IdCorvaneDDBB);
    if (i < 0)
        return; // no row: the statement would change nothing either
    ListItemChannel& cells = m_rows[static_cast<size_t>(i)].Values.Channel[Channel];
    const ListItemChannel before = cells;
    Change(cells);
    if (cells == before)
        return;
    // The id is marked rather than the index, since Flush looks the row up again. Marking comes
    // before the callback, so a handler that calls Requery gets this change written first.
    m_pending.insert(IdCorvaneDDBB);
    ScheduleFlush();
    if (OnRowChanged)
        OnRowChanged(i);
}

void TdmListMain::ScheduleFlush()
{
    // A running timer is left alone. Changes at 0 and 900 ms both go out at 1000 ms, and a steady
    // stream of reports cannot keep pushing the write back.
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void TdmListMain::DelayedFlush()
{
    try {
        Flush();
    } catch (const std::exception& e) {
        qWarning("Equipment list: writing the status cells failed: %s", e.what());
        if (OnWriteError)
            OnWriteError(QString::fromUtf8(e.what()));
    }
}

void TdmListMain::Flush()
{
    m_flushTimer.stop();
    if (m_pending.empty())
        return;
    // The marks are taken out before the write, so a failed write is not repeated by the timer.
    // The cells remain in m_rows, and a later change to the same row writes its full set of
    // sixteen again.
    const std::set<int> ids = std::move(m_pending);
    m_pending.clear();
    DbTransaction unit(db());
    QSqlQuery q(db());
    if (!q.prepare(QStringLiteral(
            "UPDATE CORVANELISTITEMS SET CH1Status = ?, CH1StatusStr = ?, CH1OnAir = ?, CH1AudioTx = ?, CH1AudioRx = ?, "
            "CH1recall_mode = ?, CH1SymRTP = ?, CH1RTP_TX = ?, CH2Status = ?, CH2StatusStr = ?, CH2OnAir = ?, "
            "CH2AudioTx = ?, CH2AudioRx = ?, CH2recall_mode = ?, CH2SymRTP = ?, CH2RTP_TX = ? WHERE rowid = ?")))
        throw EDatabaseError(q.lastError().text());
    for (int id : ids) {
        const int i = IndexOfId(id);
        if (i < 0)
            continue;
        const ListItemRow* row = &m_rows[static_cast<size_t>(i)];
        // n runs on across both channels, eight values each, so it stands at 16 after the loop and
        // the bind that follows fills the rowid of the WHERE clause. The order inside the loop has
        // to match the SET list.
        int n = 0;
        for (const ListItemChannel& c : row->Values.Channel) {
            q.bindValue(n++, c.Status);
            q.bindValue(n++, c.StatusStr.isNull() ? QStringLiteral("") : c.StatusStr);
            q.bindValue(n++, c.OnAir);
            q.bindValue(n++, c.AudioTx);
            q.bindValue(n++, c.AudioRx);
            q.bindValue(n++, c.RecallMode);
            q.bindValue(n++, c.SymRtp);
            q.bindValue(n++, c.RtpTx);
        }
        q.bindValue(n, m_rowIds[static_cast<size_t>(i)]);
        if (!q.exec())
            throw EDatabaseError(q.lastError().text());
    }
    unit.Commit();
}

void TdmListMain::UpdateStatus(int IdCorvaneDDBB, int Channel, const QString& Text)
{
    if (!validChannel(Channel))
        return;
    // The state comes from the device and only the text from the caller, so the device has to hold
    // its new state before this is called.
    const std::optional<TCallState> state = PanelList.CallState(IdCorvaneDDBB, Channel);
    if (!state)
        return;
    if (IndexOfId(IdCorvaneDDBB) < 0)
        return;
    const QString resolved = StatusCellText(Text);
    const int code = ListCodeOfCallState(*state);
    ChangeCell(IdCorvaneDDBB, Channel, [&](ListItemChannel& c) {
        c.StatusStr = resolved;
        c.Status = code;
    });
}

void TdmListMain::RefreshRow(int IdCorvaneDDBB)
{
    if (IndexOfId(IdCorvaneDDBB) < 0)
        return;
    const std::optional<ListItemValues> values = PanelList.ValuesOf(IdCorvaneDDBB);
    if (!values)
        return;
    for (int ch = 0; ch < 2; ++ch) {
        // The values are brought to their stored form before ChangeCell compares them. A raw state
        // of 10 against a stored 99 would otherwise count as a change at each refresh.
        ListItemChannel now = values->Channel[ch];
        now.Status = ListCodeOfCallState(static_cast<TCallState>(now.Status));
        now.StatusStr = StatusCellText(now.StatusStr);
        ChangeCell(IdCorvaneDDBB, ch, [&](ListItemChannel& c) { c = now; });
    }
}

void TdmListMain::UpdateAudioFlags(int IdCorvaneDDBB, int Channel)
{
    const std::optional<ListItemAudio> audio = PanelList.Audio(IdCorvaneDDBB, Channel);
    if (!audio)
        return;
    ChangeCell(IdCorvaneDDBB, Channel, [&](ListItemChannel& c) {
        c.AudioTx = audio->Tx ? 1 : 0;
        c.AudioRx = audio->Rx ? 1 : 0;
    });
}

void TdmListMain::UpdateOnAir(int IdCorvaneDDBB, int Channel, bool Flag)
{
    ChangeCell(IdCorvaneDDBB, Channel, [&](ListItemChannel& c) { c.OnAir = Flag ? 1 : 0; });
}

void TdmListMain::UpdateRecallMode(int IdCorvaneDDBB, int Channel, bool Flag)
{
    ChangeCell(IdCorvaneDDBB, Channel, [&](ListItemChannel& c) { c.RecallMode = Flag ? 1 : 0; });
}

void TdmListMain::UpdateSymRTP(int IdCorvaneDDBB, int Channel, bool Flag)
{
    ChangeCell(IdCorvaneDDBB, Channel, [&](ListItemChannel& c) { c.SymRtp = Flag ? 1 : 0; });
}

void TdmListMain::UpdateRTPTx(int IdCorvaneDDBB, int Channel, bool Flag)
{
    ChangeCell(IdCorvaneDDBB, Channel, [&](ListItemChannel& c) { c.RtpTx = Flag ? 1 : 0; });
}

void TdmListMain::ChangeRecallMode(int IdCorvaneDDBB, int Channel, bool Flag)
{
    // The device goes first and the cell follows only on success, so the list does not show a new
    // setting for an id that no device has.
    if (validChannel(Channel) && PanelList.ChangeRecallMode(IdCorvaneDDBB, Channel, Flag))
        UpdateRecallMode(IdCorvaneDDBB, Channel, Flag);
}

void TdmListMain::ChangeSymRTP(int IdCorvaneDDBB, int Channel, bool Flag)
{
    if (validChannel(Channel) && PanelList.ChangeSymRtp(IdCorvaneDDBB, Channel, Flag))
        UpdateSymRTP(IdCorvaneDDBB, Channel, Flag);
}

void TdmListMain::ChangeRTPTx(int IdCorvaneDDBB, int Channel, bool Flag)
{
    if (validChannel(Channel) && PanelList.ChangeRtpTx(IdCorvaneDDBB, Channel, Flag))
        UpdateRTPTx(IdCorvaneDDBB, Channel, Flag);
}

TdmListMain::GroupChoice TdmListMain::FillGroupCombo()
{
    GroupChoice choice;
    choice.Names << QStringLiteral("ALL");
    choice.Groups.push_back(0);
    int group = 0;
    QSqlQuery q = RunSql(db(), QStringLiteral("Select IDGROUP, DESCRIPTION, SELECTED from Groups ORDER BY rowid"));
    // With stored groups 4 and 7, and 7 selected, Groups becomes 0, 4, 7, Selected is 2 and group
    // is 7. Without a selected row both stay 0, which is "ALL".
    while (q.next()) {
        choice.Names << DbText(q.value(1));
        choice.Groups.push_back(DbInt(q.value(0)));
        if (DbInt(q.value(2)) == 1) {
            choice.Selected = static_cast<int>(choice.Groups.size()) - 1; // a later one wins
            group = choice.Groups.back();
        }
    }
    SelectGroup(group);
    return choice;
}

// IDGROUP in CORVANELISTITEMS is a mark, 1 for a row in the selected group and 0 for the others,
// not a group number. Table and memory are both set here without a requery and no callback is
// raised, so showing the new marks is left to the caller.
void TdmListMain::SelectGroup(int IdGroup)
{
    DbTransaction unit(db());
    if (IdGroup == 0) {
        RunSql(db(), QStringLiteral("UPDATE CORVANELISTITEMS SET IDGROUP = ?"), {1});
        RunSql(db(), QStringLiteral("Update GROUPS set SELECTED = 0"));
    } else {
        RunSql(db(), QStringLiteral("UPDATE CORVANELISTITEMS SET IDGROUP = ?"), {0});
        RunSql(db(), QStringLiteral("UPDATE CORVANELISTITEMS SET IDGROUP = 1 WHERE IdCorvaneDDBB IN "
                                    "(SELECT IDCORVANEDDBB FROM CORVANEGROUP WHERE IDGROUP = ?)"),
               {IdGroup});
        RunSql(db(), QStringLiteral("Update GROUPS set SELECTED = 0"));
        RunSql(db(), QStringLiteral("Update GROUPS set SELECTED = 1 WHERE IDGROUP = ?"), {IdGroup});
    }
    unit.Commit();
    for (ListItemRow& row : m_rows)
        row.IdGroup = IdGroup == 0 ? 1 : 0;
    if (IdGroup != 0) {
        QSqlQuery q = RunSql(db(), QStringLiteral("SELECT IDCORVANEDDBB FROM CORVANEGROUP WHERE IDGROUP = ?"), {IdGroup});
        while (q.next()) {
            if (ListItemRow* row = RowOf(DbInt(q.value(0), -1)))
                row->IdGroup = 1;
        }
    }
}

QString TdmListMain::ResolveStatusText(const QString& Text)
{
    // Splits at the first blank: "Call sip:desk" gives the prefix "Call" and the address "desk",
    // and a match named "News" turns it into "Call News". Text without a blank comes back
    // unchanged.
    const qsizetype blank = Text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return Text;
    const QString prefix = Text.left(blank);
    QString address = Text.mid(blank + 1);
    if (address.startsWith(QLatin1String("sip:")))
        address = address.mid(4);
    // An empty address would match every contact whose phone is empty.
    if (address.isEmpty())
        return Text;
    // The clock starts when the cache is emptied and not when an entry is added, so an address
    // stored at 1900 ms is forgotten by the first lookup after 2000 ms.
    if (!m_resolvedClock.isValid() || m_resolvedClock.elapsed() > kResolveCacheMs ||
        m_resolved.size() >= kResolveCacheMax) {
        m_resolved.clear();
        m_resolvedClock.start();
    }
    const auto known = m_resolved.find(address);
    if (known != m_resolved.end())
        return known->second.isNull() ? Text : prefix + QLatin1Char(' ') + known->second;
    const QString name = LookUpAddress(address);
    // A miss is remembered as well, as a null name, so an unknown caller does not repeat the
    // queries while the cache lasts.
    m_resolved.emplace(address, name);
    return name.isNull() ? Text : prefix + QLatin1Char(' ') + name;
}

QString TdmListMain::StatusCellText(const QString& Text)
{
    return ResolveStatusText(Text.left(kStatusCellChars));
}

QString TdmListMain::LookUpAddress(const QString& address)
{
    if (!m_contactLookup) {
        m_contactLookup = std::make_unique<QSqlQuery>(db());
        m_contactLookup->setForwardOnly(true);
        if (!m_contactLookup->prepare(
                QStringLiteral("SELECT Description FROM CONTACTBOOK where (URI=?) or (Phone1=?) or (Phone2=?)"))) {
            const QString error = m_contactLookup->lastError().text();
            m_contactLookup.reset();
            throw EDatabaseError(error);
        }
    }
    m_contactLookup->bindValue(0, address);
    m_contactLookup->bindValue(1, address);
    m_contactLookup->bindValue(2, address);
    if (!m_contactLookup->exec())
        throw EDatabaseError(m_contactLookup->lastError().text());
    if (m_contactLookup->next()) {
        const QString name = DbText(m_contactLookup->value(0));
        m_contactLookup->finish();
        // Null means no match to the caller, so a contact that was found but has no description
        // answers with an empty text.
        return name.isNull() ? QStringLiteral("") : name;
    }
    m_contactLookup->finish();

    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    // "hostA:5060" gives the host "hostA" and the port part ":5060", colon included, so a device
    // named "Desk" is shown as "Desk:5060".
    const QString host = address.left(colon);
    const QString portPart = address.mid(colon);
    if (!m_deviceLookup) {
        m_deviceLookup = std::make_unique<QSqlQuery>(db());
        m_deviceLookup->setForwardOnly(true);
        if (!m_deviceLookup->prepare(QStringLiteral("SELECT Description FROM CORVANELIST where (IP=?)"))) {
            const QString error = m_deviceLookup->lastError().text();
            m_deviceLookup.reset();
            throw EDatabaseError(error);
        }
    }
    m_deviceLookup->bindValue(0, host);
    if (!m_deviceLookup->exec())
        throw EDatabaseError(m_deviceLookup->lastError().text());
    if (m_deviceLookup->next()) {
        const QString name = DbText(m_deviceLookup->value(0));
        m_deviceLookup->finish();
        return name + portPart;
    }
    m_deviceLookup->finish();
    return QString();
}
