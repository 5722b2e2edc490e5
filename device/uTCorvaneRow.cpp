// The device object's row and stored books: storage's operations on this
// device, so that windows never hold the database module.
#include "device/uTCorvane.h"

#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmDDBBCorvaneBrisal.h"

bool TCorvane::EnterRemoteCode(int Code, bool MasterCode)
{
    // Without a database there is nothing to check against, so the earlier verdict is returned
    // unchanged.
    if (!Database)
        return RemotePasswordOk;
    // The code is handed over before the check, because CheckRemotePass receives only the
    // configured password. This happens even when the check is then skipped.
    Database->SetRemotePass(Code);
    const TConfigRemCtrlItemConf& conf = Information->ConfigList.RemoteControl.Conf;
    // The tests stop at the first that holds: with the password switched off or a master code
    // given, the entered code is not compared.
    const bool verified = !conf.PasswordEnabled || MasterCode || Database->CheckRemotePass(conf.Password);
    // A failed entry also overwrites the flag, so a wrong code withdraws an earlier acceptance.
    RemotePasswordOk = verified;
    return verified;
}

void TCorvane::WaiveRemoteCode()
{
    // Sets the flag without touching the database; a later failed EnterRemoteCode clears it again.
    RemotePasswordOk = true;
}

void TCorvane::StoredAddress(QString& IP, qint32& Port) const
{
    // Without a database both arguments keep the caller's values, so the caller should initialise
    // them.
    if (Database)
        Database->GetAddress(IP, Port);
}

qint32 TCorvane::Colour() const
{
    // The default colour and the default position below come from the storage class's constants,
    // so they can be read without a database object.
    return Database ? Database->GetColorInt() : TdmDDBBCorvaneBrisal::DefaultColor;
}

TPanelRowFields TCorvane::PanelFields() const
{
    // A value-initialised record stands in when there is no database, so callers get default
    // fields rather than an error.
    return Database ? Database->GetPanelFields() : TPanelRowFields{};
}

qint32 TCorvane::PanelTop() const
{
    return Database ? Database->GetVisualTop() : TdmDDBBCorvaneBrisal::DefaultVisual;
}

qint32 TCorvane::PanelLeft() const
{
    return Database ? Database->GetVisualLeft() : TdmDDBBCorvaneBrisal::DefaultVisual;
}

void TCorvane::SetPanelPosition(qint32 Top, qint32 Left)
{
    if (Database)
        Database->SetVisualPosition(Top, Left);
}

void TCorvane::SetDescription(const QString& Description)
{
    if (Database)
        Database->SetDeviceDescription(Description);
}

void TCorvane::DeleteFromInstallation()
{
    if (Database)
        Database->DeleteEquipment();
}

TEntryRowFields TCorvane::EntryFields() const
{
    return Database ? Database->GetEntryFields() : TEntryRowFields{};
}

QString TCorvane::CallerName(const QString& Text, bool UseIP) const
{
    // The text falls back to itself, so a caller without a database still has something to show.
    return Database ? Database->ResolveCallerName(Text, UseIP) : Text;
}

QString TCorvane::DescriptionOfAddressIn(const QString& Text) const
{
    // Empty here rather than the input text, because the result is a description and the input is
    // not one.
    return Database ? Database->FindDescriptionByIP(Text) : QString();
}

QString TCorvane::ContactAddress(const QString& Description, const QString& InterfaceElement) const
{
    // Falls back to the description, which the caller then receives in place of an address.
    return Database ? Database->ResolveContactAddress(Description, InterfaceElement) : Description;
}

void TCorvane::ContactFormat(int ContactId, TAudioFormats& Format) const
{
    // The seven listed fields are passed singly for storage to fill; other members of Format are
    // not touched, and without a database none are.
    if (Database)
        Database->Profiles->GetContactFormat(ContactId, Format.format, Format.display_name, Format.mode, Format.law,
                                             Format.samplerate, Format.bitrate, Format.samplebits);
}

QString TCorvane::ContactProfileDescription(int ContactId) const
{
    return Database ? Database->Profiles->GetContactProfileDescription(ContactId) : QString();
}

void TCorvane::ContactSipAccount(int ContactId, QString& UserName, QString& DisplayName, QString& AuthUser,
                                 QString& Password, QString& Realm) const
{
    // Without a database the five strings keep what the caller put in them, so values from an
    // earlier contact would remain.
    if (Database)
        Database->Profiles->GetContactSIPAccount(ContactId, UserName, DisplayName, AuthUser, Password, Realm);
}

QString TCorvane::ContactProviderName(int ContactId) const
{
    return Database ? Database->Profiles->GetContactProviderName(ContactId) : QString();
}

void TCorvane::ContactReplicas(TReplicasList& Replicas, int ContactId) const
{
    // The list is not cleared here when there is no database, so it keeps its earlier entries.
    if (Database)
        Database->Profiles->GetContactReplicas(Replicas, ContactId);
}
