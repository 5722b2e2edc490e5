#pragma once
// The equipment-list status table (CORVANELISTITEMS): one row per device of the
// open installation with each channel's call state, line text, on air, audio
// presence, per-call flag, symmetric RTP and RTP transmit. Rebuilt from the
// devices when the grid opens or the set of devices changes, and kept current
// cell by cell as the devices report. The rows are also held in memory, so the
// grid never reads the database while it draws; cell changes reach the file in
// one transaction shortly after (Flush), and before anything reads the table.
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace corvane {

// One channel's cells of a status row. Status holds the list code (the call
// state, 99 for "no state"); the flags are 1, 0, or -1 for a channel the model
// does not have.
struct ListItemChannel {
    int Status = 99;
    QString StatusStr;
    int OnAir = -1;
    int AudioTx = -1;
    int AudioRx = -1;
    int RecallMode = -1;
    int SymRtp = -1;
    int RtpTx = -1;

    bool operator==(const ListItemChannel&) const = default;
};

// The values of one device's status row.
struct ListItemValues {
    int IdCorvaneDDBB = -1;
    ListItemChannel Channel[2];
};

// One row as the grid shows it: the status values, the group mark and the
// device's own columns.
struct ListItemRow {
    ListItemValues Values;
    int IdGroup = 1;
    QString IP;
    int Port = 0;
    QString Description;
    bool Connected = false;
    QString DescText; // the model's display name
};

struct ListItemAudio {
    bool Tx = false;
    bool Rx = false;
};

// What the status table needs of the devices, without depending on them; the
// panel list's side implements it.
class ListItemDevices {
public:
    virtual ~ListItemDevices() = default;
    virtual int Count() const = 0;
    // The status values of the device at Index, from its model (call states raw).
    virtual ListItemValues ValuesAt(int Index) const = 0;
    // The status values of the device of that id now; none when no device has it.
    virtual std::optional<ListItemValues> ValuesOf(int IdCorvaneDDBB) const;
    // Of the device of that id; none when no device has it.
    virtual std::optional<TCallState> CallState(int IdCorvaneDDBB, int Channel) const = 0;
    virtual std::optional<ListItemAudio> Audio(int IdCorvaneDDBB, int Channel) const = 0;
    // Change the device and send the change; false when no device has the id.
    virtual bool ChangeRecallMode(int IdCorvaneDDBB, int Channel, bool Flag) = 0;
    virtual bool ChangeSymRtp(int IdCorvaneDDBB, int Channel, bool Flag) = 0;
    virtual bool ChangeRtpTx(int IdCorvaneDDBB, int Channel, bool Flag) = 0;
};

// The list code of a call state: 10 ("no state") is stored as 99.
int ListCodeOfCallState(TCallState State);
// Two-channel models: 1, 3, 4, 5, 6 and 7.
bool IsTwoChannelModel(TCorvaneModel Model);
// The description filter: every row while the filter is empty, else the rows
// whose description holds the filter, letter case ignored.
bool DescriptionAccepted(const QString& Filter, const QString& Description);

} // namespace corvane

class TdmADOConnection;

class TdmListMain : public QObject {
    Q_OBJECT
public:
    // Rebuilds the table from the devices.
    TdmListMain(corvane::ListItemDevices& Devices, const QSqlDatabase& Connection, QObject* Owner = nullptr);
    // The same over the installation's connection module (what windows hold).
    TdmListMain(corvane::ListItemDevices& Devices, const TdmADOConnection& Connection, QObject* Owner = nullptr);
    // Writes what is pending; stops the write timer first.
    ~TdmListMain() override;

    corvane::ListItemDevices& PanelList;
    QString DescriptionFilter;

    // The rows of the table in table order (every group), as last read.
    const std::vector<corvane::ListItemRow>& Rows() const { return m_rows; }
    int IndexOfId(int IdCorvaneDDBB) const;

    // Fired by the grid when its current row moves (QueryListAfterScroll).
    std::function<void(QObject* Sender)> OnListScroll;
    // Raised after one row's values changed in memory (its index).
    std::function<void(int Row)> OnRowChanged;
    // Raised when the delayed write of cell changes failed (the error's text);
    // the cells stay in memory and the table is rebuilt at the next opening.
    std::function<void(const QString& Error)> OnWriteError;
    // Raised around a requery: before the rows are replaced, and after.
    std::function<void()> OnBeforeReset;
    std::function<void()> OnAfterReset;

    void Rebuild();
    void ClearItems();
    void InsertPanelRows();
    void InsertItem(const corvane::ListItemValues& Values);
    // Reads the rows again (pending cell writes go first).
    void Requery();

    void UpdateStatus(int IdCorvaneDDBB, int Channel, const QString& Text);
    // Every cell of the device's row as the device holds it now (its whole
    // description came): not only what changed since.
    void RefreshRow(int IdCorvaneDDBB);
    void UpdateAudioFlags(int IdCorvaneDDBB, int Channel);
    void UpdateOnAir(int IdCorvaneDDBB, int Channel, bool Flag);
    void UpdateRecallMode(int IdCorvaneDDBB, int Channel, bool Flag);
    void UpdateSymRTP(int IdCorvaneDDBB, int Channel, bool Flag);
    void UpdateRTPTx(int IdCorvaneDDBB, int Channel, bool Flag);
    void ChangeRecallMode(int IdCorvaneDDBB, int Channel, bool Flag);
    void ChangeSymRTP(int IdCorvaneDDBB, int Channel, bool Flag);
    void ChangeRTPTx(int IdCorvaneDDBB, int Channel, bool Flag);

    // The group selector: "ALL" (group 0) then every group in table order.
    struct GroupChoice {
        QStringList Names;
        std::vector<int> Groups; // 0 for "ALL"
        int Selected = 0;        // position of the stored selection
    };
    // Lists the groups, applies the stored selection (SelectGroup) and answers it.
    GroupChoice FillGroupCombo();
    void SelectGroup(int IdGroup);

    // A caller's name in place of its address: a contact whose URI or phone
    // is the address, else a device whose IP is its host (the ":port" stays).
    QString ResolveStatusText(const QString& Text);
    // A status cell's text, whichever way the status comes: its first 50
    // characters, then the name lookup.
    QString StatusCellText(const QString& Text);

    // Writes the pending cell changes in one transaction.
    void Flush();
    bool HasPendingWrites() const { return !m_pending.empty(); }

private:
    QSqlDatabase db() const;
    corvane::ListItemRow* RowOf(int IdCorvaneDDBB);
    void ChangeCell(int IdCorvaneDDBB, int Channel, const std::function<void(corvane::ListItemChannel&)>& Change);
    void ScheduleFlush();
    // The write timer's tick: no database error leaves it.
    void DelayedFlush();
    // The name text that replaces an address (a device's with its port part);
    // a null text when nothing matches.
    QString LookUpAddress(const QString& Address);

    QString m_connectionName;
    std::vector<corvane::ListItemRow> m_rows;
    std::vector<qint64> m_rowIds; // the table's rowid of each row
    std::map<int, size_t> m_index;
    // Rows whose cells changed since the last write.
    std::set<int> m_pending;
    QTimer m_flushTimer;
    std::unique_ptr<QSqlQuery> m_contactLookup;
    std::unique_ptr<QSqlQuery> m_deviceLookup;
    std::unique_ptr<QSqlQuery> m_insert;
    // Addresses resolved lately (null: no name), emptied every few seconds and
    // at each requery.
    std::map<QString, QString> m_resolved;
    QElapsedTimer m_resolvedClock;
};
