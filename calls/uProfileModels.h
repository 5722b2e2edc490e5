#pragma once
// The tables of the coding profiles windows: the installation's devices (a
// drop target for profiles), a device's profiles (a drag source), and a list
// of codings. Each holds its rows in memory; nothing here reads the database.
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "storage/uProfileOperations.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QMimeData>

#include <vector>

namespace corvane {

// What a drag of profiles carries: the device they belong to and the
// profiles' identities on the device (their object names), never row numbers,
// which a re-read of the list during the drag would give to other profiles. A drag made by another
// program (or another run of this one) is not read: the payload carries a
// mark of this run.
inline constexpr char kProfileRowsMime[] = "application/x-corvane-profile-rows";
struct TProfileRowsDrag {
    int IdCorvaneDDBB = 0;
    QStringList Profiles; // object names, in the order of their rows
};
QMimeData* MakeProfileRowsDrag(const TProfileRowsDrag& Drag);
bool ReadProfileRowsDrag(const QMimeData* Data, TProfileRowsDrag& Drag);

// The codings of a list, one row each: Format (the token), Type, Mode,
// SampleRate, BitRate, sample bits, Law.
class TCodingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { ColFormat, ColType, ColMode, ColSampleRate, ColBitRate, ColSampleBits, ColLaw, ColCount };
    explicit TCodingsModel(const QString& SampleBitsHeader, QObject* Parent = nullptr);

    // The model keeps copies.
    void SetFormats(const TAudioFormatsList& Formats);
    const TAudioFormatsList& Formats() const { return m_formats; }
    // Appends a copy of each coding, in order, that the list does not hold yet
    // (all fields equal); answers how many were appended.
    int AddMissing(const TAudioFormatsList& Formats);
    // Removes the rows (any order, duplicates ignored).
    void RemoveCodingRows(QList<int> Rows);
    // Moves a row one place up (-1) or down (+1); false when it cannot move.
    bool MoveCoding(int Row, int Delta);
    void Clear();

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    TAudioFormatsList m_formats;
    QString m_sampleBitsHeader;
};

// The installation's devices by description, with the state of their link.
class TProfileDevicesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    struct TRow {
        int IdCorvaneDDBB = 0;
        QString Description;
        bool Connected = false;
    };
    void SetDevices(std::vector<TRow> Rows);
    const TRow* Row(int Index) const;
    int RowOfDevice(int IdCorvaneDDBB) const;
    void SetConnected(int IdCorvaneDDBB, bool Connected);

    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // Takes profile rows dropped on a device: the window decides what follows.
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* Data, Qt::DropAction Action, int Row, int Column,
                         const QModelIndex& Parent) const override;
    bool dropMimeData(const QMimeData* Data, Qt::DropAction Action, int Row, int Column,
                      const QModelIndex& Parent) override;

signals:
    // Profile rows were dropped on the device of row TargetRow.
    void profilesDropped(int TargetRow, const corvane::TProfileRowsDrag& Drag);

private:
    std::vector<TRow> m_rows;
    mutable QIcon m_icons[2]; // drawn when first shown
};

// One device's profiles, by name; rows can be dragged.
class TProfilesListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    // Takes the profiles over.
    void SetProfiles(int IdCorvaneDDBB, TProfilDDBBList& Profiles);
    void Clear();
    int DeviceId() const { return m_deviceId; }
    const TProfilDDBBList& Profiles() const { return m_profiles; }
    TProfileDDBB* Profile(int Row) const { return m_profiles.GetItem(Row); }
    int RowOfProfile(int IdProfile) const;
    // The row of the profile of that object name on the device; -1 when none.
    int RowOfObject(const QString& ObjectName) const;
    // The row's text changed (a renamed profile).
    void RowChanged(int Row);

    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& Indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    int m_deviceId = 0;
    TProfilDDBBList m_profiles;
};

} // namespace corvane
