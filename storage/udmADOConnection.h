#pragma once
// The connection to the open installation: its file is compacted and its schema
// upgraded at every open; the equipment queries shared by the main window,
// discovery, the inbound server and the equipment windows live here.
#include "protocol/uCorvaneBrisalClassesRecords.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TdmADOConnection {
public:
    TdmADOConnection();
    ~TdmADOConnection(); // DataModuleDestroy
    TdmADOConnection(const TdmADOConnection&) = delete;
    TdmADOConnection& operator=(const TdmADOConnection&) = delete;

    // The connection component; a handle of the named connection (not open
    // until an installation is open).
    QSqlDatabase DDBBAccess() const;
    bool Connected() const;
    void Disconnect();

    QString InstallationName;
    // (IP, port, new description, old description)
    std::function<void(const QString&, int, const QString&, const QString&)> OnEquipmentReplaced;
    // Shows an error of the compaction to the user; the open goes on.
    std::function<void(const QString&)> OnCompactionError;
    // Why the last open left the file uncompacted without an error to show
    // (its copy could be put in its place neither from beside "data" nor from
    // inside it); empty when it was compacted.
    QString CompactionSkipped;
    // The template's tables the last open found missing and made again, empty.
    QStringList RestoredTables;

    // The installation file of a name (raises EDatabaseError for a name that
    // InstallationNameError refuses), and the compaction's temporary file of a path.
    static QString InstallationFilePath(const QString& name);
    static QString CompactionTempPath(const QString& path);
    // The compaction's copy inside the file's own folder, used when the one
    // beside the folder cannot be renamed over the file (another file system).
    static QString CompactionInnerTempPath(const QString& path);

    // How an open ended: opened; the file is held by another program or
    // another copy of this one (it stays as it is and may open later); or it
    // cannot be opened as an installation (missing, read-only, not one).
    enum class TOpenResult { Opened, InUse, Refused };
    TOpenResult TryOpenInstallation(const QString& name);
    bool OpenInstallation(const QString& name) { return TryOpenInstallation(name) == TOpenResult::Opened; }
    // Whether the file holds an installation's tables, read without writing
    // to it; Unknown while another program keeps it locked.
    enum class TFileKind { Installation, Other, Unknown };
    static TFileKind InstallationFileKind(const QString& path);
    bool CompactDatabase(const QString& path);
    void UpgradeSchema();
    void RestoreTemplateTables();

    std::unique_ptr<TBasicCorvaneNecessaryTPCIPClient> GetEquipmentEntry(int IdCorvaneDDBB);
    std::unique_ptr<TBasicCorvaneNecessaryList> GetEquipmentList();
    std::unique_ptr<TBasicCorvaneNecessaryDescAndColorList> GetEquipmentDescAndColorList();
    std::unique_ptr<TBasicCorvaneNecessaryListTCPIPClient> GetEquipmentTCPIPClientList();
    int AddEquipment(const QString& IdCorvaneDevice, const QString& IP, TCorvaneModel ModelType, const QString& Description,
                     bool IsTCPIPClient, int Port);
    void SetEquipmentAddress(int IdCorvaneDDBB, const QString& IP, int Port);
    void SetTCPIPClient(const QString& IdCorvaneDevice, bool Value);
    void DeleteEquipment(int IdCorvaneDDBB);
    void DeleteEquipmentByAddress(const QString& IP, int Port);
    int FindIdByDevice(const QString& IdCorvaneDevice);
    int GetIdByDevice(const QString& IdCorvaneDevice);
    bool IsDeviceIdFree(const QString& IdCorvaneDevice);
    int FindIdByAddress(const QString& IP, int Port);
    int FindOtherIdByAddress(int IdCorvaneDDBB, const QString& IP, int Port);
    bool DescriptionExists(const QString& Description);
    QString GetEquipmentDescription(int IdCorvaneDDBB);
    int GetMaxId();
    std::unique_ptr<TEquipmentTypeItemList> GetEquipmentTypes();
    void SetMacName(const QString& Description, const QString& IdCorvaneDevice);
    QString GetMacName(const QString& IdCorvaneDevice);

    // Steps of the schema upgrade.
    void CreateAccountSIPTable();
    void CreateReplicaRTPTable();
    void CreateGroupsTables();
    void CreateMacNamesTable();
    void RepairGroupDeviceIds();
    void RepairMacNames();
    void DeleteIncomingEquipment();
    void WidenContactUri();
    void DropEquipmentForeignKeys();

private:
    QSqlDatabase db() const;
    QString m_connectionName;
};

namespace corvane {
// Why a name cannot be an installation's, or an empty text when it can. A name
// is one file-name part inside "data": not empty, at most 50 characters, no
// leading '.', no '/', '\\' or control characters, and not the name of the
// program's own databases ("Projects", "CorvaneBrisal", in any letter case).
QString InstallationNameError(const QString& name);
// Sees every statement of the schema upgrade before it runs (tests stop the
// program there, as a power cut would).
void SetSchemaUpgradeWatcher(std::function<void(const QString& sql)> watcher);
// Puts a compacted copy in the installation file's place (a rename); tests
// refuse some to stand in for a folder on another file system. Empty: the
// file system's own rename.
void SetCompactionRenamer(std::function<bool(const QString& from, const QString& to)> renamer);
// The installation's equipment with its TCP/IP client flag, by description; the list is emptied first.
void ReadEquipmentTCPIPClientList(const QSqlDatabase& connection, TBasicCorvaneNecessaryListTCPIPClient& list);
} // namespace corvane
