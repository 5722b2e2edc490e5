#pragma once
// A device's incoming and outgoing calls, and the selectable call types of a channel.
#include "protocol/uCorvaneBrisalConst.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace corvane {
// The date-time zero of the device's call records: 30 December 1899, midnight.
QDateTime ZeroDateTime();
} // namespace corvane

// One call handed over from the reader or demonstration mode.
struct TCallItemConf {
    QString Name;
    quint8 Channel = 0;
    quint8 Direction = 0;
    quint8 InterfaceKind = 3;
    QString RemoteParty;
    QDateTime StartTime = corvane::ZeroDateTime();
    QDateTime EndTime = corvane::ZeroDateTime();
};

class TConfigCallItem {
public:
    TConfigCallItem() { Reset(); }
    void Reset();
    void SetChannel(quint8 value) { Channel = value; }
    void SetInterfaceType(quint8 value) { InterfaceKind = value; }
    void SetRemoteParty(const QString& value) { RemoteParty = value; }
    void SetStartTime(const QDateTime& value) { StartTime = value; }
    void SetEndTime(const QDateTime& value) { EndTime = value; }

    quint8 Channel = 0;
    quint8 InterfaceKind = 3;
    QString RemoteParty;
    QDateTime StartTime;
    QDateTime EndTime;
};

class TCallItem {
public:
    TCallItem() { Reset(); }
    // Keeps the name.
    void Reset();

    QString Name;
    quint8 Direction = 0;
    TConfigCallItem Conf;
};

// -1 when a started later than b, 1 when earlier, 0 when less than a millisecond apart.
int CompareCallItemsByStartTime(const TCallItem& a, const TCallItem& b);

class TCallItemsList {
public:
    explicit TCallItemsList(const QString& name = QString()) : Name(name) {}
    TCallItemsList(const TCallItemsList&) = delete;
    TCallItemsList& operator=(const TCallItemsList&) = delete;

    // Appends whatever the count; named after the record's direction and the new count.
    TCallItem* AddCall(const TCallItemConf& record);
    // Keeps at most MaxCount calls, newest first; a full list overwrites its oldest call.
    void AddRecentCall(const TCallItem& call);
    void RemoveByName(const QString& name);
    // None for an empty list.
    TCallItem* OldestItem() const;
    TCallItem* GetItem(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }
    // Most recent call first.
    void Sort();

    QString Name;
    int MaxCount = 10;

private:
    std::vector<std::unique_ptr<TCallItem>> FItems;
};

class TCallList {
public:
    TCallList();
    void Clear();
    void AddCall(const TCallItemConf& record);
    void RemoveByName(const QString& name);
    static void CopyCalls(const TCallItemsList& from, TCallItemsList& to);
    QString FirstRemoteParty() const;

    TCallItemsList Incoming;
    TCallItemsList Outgoing;
};

class TInterfaceTypeEquipment {
public:
    TInterfaceTypeEquipment(quint8 interfaceKind = 3, quint8 typeCode = 15);
    void UpdateText();
    // Short or long text of a call type code; empty for 15 and above.
    static QString InterfaceTypeText(quint8 typeCode, bool shortText);

    quint8 InterfaceKind = 3;
    quint8 TypeCode = 15;
    QString Text;
};

class TInterfaceTypeEquipmentList {
public:
    TInterfaceTypeEquipment* AddType(quint8 interfaceKind, quint8 typeCode);
    // A copy of the entry; out of range a fresh "NONE" entry (kind 3, code 15).
    TInterfaceTypeEquipment GetItem(int index) const;
    // The entry itself; none out of range.
    TInterfaceTypeEquipment* At(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TInterfaceTypeEquipment>> FItems;
};
