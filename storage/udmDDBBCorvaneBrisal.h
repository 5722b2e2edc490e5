#pragma once
// The database access of one device: its CORVANELIST row (description, address,
// device id, model, connected flag, colour, panel position, remote-control
// code) and its contact and profile books.
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "storage/uDeviceRowFields.h"
#include "storage/udmBooks.h"
#include "storage/udmProfiles.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class TdmDDBBCorvaneBrisal {
public:
    // Id -1: a new device, whose row is inserted with "NoName" and the address.
    TdmDDBBCorvaneBrisal(int Port, const QString& IP, qint32 IdCorvaneDDBB, const QSqlDatabase& Connection);
    ~TdmDDBBCorvaneBrisal(); // DataModuleDestroy
    TdmDDBBCorvaneBrisal(const TdmDDBBCorvaneBrisal&) = delete;
    TdmDDBBCorvaneBrisal& operator=(const TdmDDBBCorvaneBrisal&) = delete;

    static constexpr int DefaultColor = modelDefaultColor;
    static constexpr int DefaultVisual = kDefaultPanelOffset;

    qint32 IdCorvaneDDBB = -1;
    QString IdCorvaneDevice;
    QString DeviceDescription = QStringLiteral("NoName");
    std::function<void(TdmDDBBCorvaneBrisal*)> OnDeviceDescriptionChanged;
    std::unique_ptr<TdmBooks> Books;
    std::unique_ptr<TdmProfiles> Profiles;

    bool EquipmentExists();
    QString GetDeviceDescription();
    QString GetDeviceId();
    void GetAddress(QString& IP, qint32& Port);
    qint32 GetColorInt();
    TCorvaneModel GetEquipmentType();
    QString GetEquipmentTypeText();
    bool IsTCPIPClient();
    // What an events-register entry needs of the row, in one read: the same
    // values GetDeviceId, GetDeviceDescription, GetEquipmentTypeText and
    // IsTCPIPClient give one by one.
    using TEntryFields = TEntryRowFields;
    TEntryFields GetEntryFields();
    // What a device panel reads of the row while it is made, in one read: the
    // same values IsTCPIPClient, GetDeviceDescription, GetColorInt,
    // GetVisualLeft and GetVisualTop give one by one.
    using TPanelFields = TPanelRowFields;
    TPanelFields GetPanelFields();
    qint32 GetVisualTop();
    qint32 GetVisualLeft();
    qint32 ReadVisualTop();
    qint32 ReadVisualLeft();
    qint32 GetHighestId();
    bool CheckRemotePass(qint32 Code);
    void SetConnected(bool Value);
    void SetAddress(const QString& IP, qint32 Port);
    void SetVisualPosition(qint32 Top, qint32 Left);
    void SetRemotePass(qint32 Code);
    void SetDeviceDescription(const QString& Description);
    void SetDeviceId(const QString& IdCorvaneDevice);
    void SetEquipmentType(TCorvaneModel Model);
    void InsertEquipment();
    void DeleteEquipment();
    // The description of the device whose whole address occurs in the text; "(Unknown)" when none.
    QString FindDescriptionByIP(const QString& Text);
    QString ResolveCallerName(const QString& Text, bool UseIP);
    QString ResolveContactAddress(const QString& Description, const QString& InterfaceElement);

    // Runs Work with all its writes in one commit (a failed commit undoes them
    // and raises). An error Work lets out undoes its writes too.
    void InOneCommit(const std::function<void()>& Work);

    void GetContacts(TContactList& list);
    void ClearContacts();
    // Both books of the device (contacts, profiles and their formats) in one commit.
    void ClearBooks();
    void DeleteContacts(const TContactList& list);
    void SaveContacts(const TContactList& list, bool ClearFirst);
    void UpdateContacts(const TContactList& list);
    void UpdateContactsByObject(const TContactList& list);
    void GetProfiles(TProfileList& list);
    void ClearProfiles();
    void DeleteProfiles(const TProfileList& list);
    void SaveProfiles(const TProfileList& list, bool ClearFirst);
    void ReplaceProfileDDBB(const TProfileDDBB& profile);
    void ReplaceProfiles(const TProfileList& list);

    // Class operations.
    static qint32 GetColorIntOf(const QSqlDatabase& Connection, qint32 IdCorvaneDDBB);
    static bool IsConnected(const QSqlDatabase& Connection, qint32 IdCorvaneDDBB);
    static TCorvaneModel GetEquipmentTypeOf(const QSqlDatabase& Connection, qint32 IdCorvaneDDBB);
    // While one is open, a device's model type read again right after its last
    // read (same connection and id, no row of that connection changed since) is
    // answered without a new query: a load reads it for the panel, the device
    // object and the demonstration device in turn. Only around work that does
    // not return to the event loop (other connections do not write meanwhile).
    class TypeReadScope {
    public:
        TypeReadScope();
        ~TypeReadScope();
        TypeReadScope(const TypeReadScope&) = delete;
        TypeReadScope& operator=(const TypeReadScope&) = delete;
    };
    static void SetColorIntOf(const QSqlDatabase& Connection, qint32 IdCorvaneDDBB, qint32 Color);
    static void SetColorIntForAll(const QSqlDatabase& Connection, qint32 Color);
    static void SetColorIntForType(const QSqlDatabase& Connection, TCorvaneModel Model, qint32 Color);

private:
    QSqlDatabase db() const;
    QString m_connectionName;
};
