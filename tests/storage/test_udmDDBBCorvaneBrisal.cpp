/*
 * Checks the storage module of one device against a database opened by the fixture: its row in
 * CORVANELIST, its type, names, groups, contact and profile books, and the lookups that turn an
 * address or number into a name. Tests create a device through the helper, new or bound to an id
 * that may have no row, then compare its getters with SQL on the same connection. The later tests
 * refuse rows with triggers to show that a failed save, or a failed group of writes, is undone as
 * a whole, and compare combined reads with the single ones.
 */
#include "InstallationFixture.h"

#include "storage/uSecretStore.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QPoint>

using namespace corvane;
using namespace corvane::test;

class DeviceModule : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
    }
    // The constructor takes the id third, after port and address. With -1 it inserts a row; with
    // another id it inserts none, even when no such row exists.
    std::unique_ptr<TdmDDBBCorvaneBrisal> device(int id, const QString& ip = "10.0.0.1", int port = 4422)
    {
        return std::make_unique<TdmDDBBCorvaneBrisal>(port, ip, id, db());
    }
};

TEST_F(DeviceModule, NewDeviceInsertsOneRowWithItsAddress)
{
    auto d = device(-1, "10.0.0.7", 4500);
    EXPECT_EQ(d->IdCorvaneDDBB, 1);
    EXPECT_EQ(d->DeviceDescription, QStringLiteral("NoName"));
    EXPECT_EQ(column("SELECT Description || '|' || IP || '|' || Port || '|' || IsTCPIPClient || '|' || Connected "
                     "FROM CORVANELIST"),
              QStringList({"NoName|10.0.0.7|4500|1|0"}));
    // The type is stored one lower than the getters give it, so -1 in the table is type 0,
    // Unknown.
    EXPECT_EQ(column("SELECT IdCorvaneDDBB || ':' || IdEquipmentType FROM RELATIONEQUIPMENTTYPE"), QStringList({"1:-1"}));
    EXPECT_TRUE(d->IsTCPIPClient());
    EXPECT_EQ(d->GetEquipmentType(), 0);
    EXPECT_EQ(d->GetEquipmentTypeText(), QStringLiteral("Unknown"));
    EXPECT_EQ(d->GetColorInt(), TdmDDBBCorvaneBrisal::DefaultColor);
    // Survives the next open: it is not an incoming device.
    d.reset();
    module->Disconnect();
    ASSERT_TRUE(open());
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CORVANELIST"), 1);
}

TEST_F(DeviceModule, MissingRowGivesTheDefaults)
{
    auto d = device(42);
    EXPECT_EQ(d->IdCorvaneDDBB, 42);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CORVANELIST"), 0);
    EXPECT_FALSE(d->EquipmentExists());
    EXPECT_EQ(d->GetDeviceDescription(), QStringLiteral("NoName"));
    EXPECT_EQ(d->GetDeviceId(), QString());
    // Start values that differ from the expected results show that GetAddress writes both outputs
    // even without a row.
    QString ip = "x";
    qint32 port = 0;
    d->GetAddress(ip, port);
    EXPECT_EQ(ip, QString());
    EXPECT_EQ(port, -1);
    EXPECT_EQ(d->GetColorInt(), 9803157);
    // The two pairs of getters fall back differently without a row: the GetVisual ones give 10 and
    // the ReadVisual ones 0.
    EXPECT_EQ(d->GetVisualTop(), 10);
    EXPECT_EQ(d->GetVisualLeft(), 10);
    EXPECT_EQ(d->ReadVisualTop(), 0);
    EXPECT_EQ(d->ReadVisualLeft(), 0);
    EXPECT_EQ(d->GetEquipmentType(), 0);
    EXPECT_EQ(d->GetEquipmentTypeText(), QStringLiteral("Unknown"));
    EXPECT_FALSE(d->IsTCPIPClient());
    EXPECT_FALSE(d->CheckRemotePass(0));
    EXPECT_EQ(d->GetHighestId(), 0);
    EXPECT_FALSE(TdmDDBBCorvaneBrisal::IsConnected(db(), 42));
    // An update that finds no row has no effect; it neither throws nor inserts.
    EXPECT_NO_THROW(d->SetVisualPosition(1, 2));
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CORVANELIST"), 0);
}

TEST_F(DeviceModule, ExistingRowIsReadAndMarkedDisconnected)
{
    const int id = module->AddEquipment("AA01", "10.0.0.1", 8, "Morvik 'one'", true, 4422);
    // Set before the module is created, because it is the constructor that clears the flag.
    RunSql(db(), "UPDATE CORVANELIST SET Connected = 1 WHERE IdCorvaneDDBB = ?", {id});
    auto d = device(id);
    EXPECT_EQ(d->DeviceDescription, QStringLiteral("Morvik 'one'"));
    EXPECT_EQ(d->IdCorvaneDevice, QStringLiteral("AA01"));
    EXPECT_FALSE(TdmDDBBCorvaneBrisal::IsConnected(db(), id));
    // Id 0 counts as connected although no device has it, unlike the missing id 42 in the test
    // above.
    EXPECT_TRUE(TdmDDBBCorvaneBrisal::IsConnected(db(), 0));
    d->SetConnected(true);
    EXPECT_TRUE(TdmDDBBCorvaneBrisal::IsConnected(db(), id));
    EXPECT_EQ(d->GetEquipmentType(), 8);
    EXPECT_EQ(d->GetEquipmentTypeText(), QStringLiteral("Corvane Morvik"));
    EXPECT_EQ(TdmDDBBCorvaneBrisal::GetEquipmentTypeOf(db(), id), 8);
    d->SetVisualPosition(110, 220);
    EXPECT_EQ(d->GetVisualTop(), 110);
    EXPECT_EQ(d->ReadVisualLeft(), 220);
    d->SetAddress("10.9.9.9", 80);
    QString ip;
    qint32 port = 0;
    d->GetAddress(ip, port);
    EXPECT_EQ(ip, QStringLiteral("10.9.9.9"));
    EXPECT_EQ(port, 80);
}

TEST_F(DeviceModule, EquipmentTypeAndColour)
{
    auto grey = device(-1);
    auto coloured = device(-1, "10.0.0.2");
    TdmDDBBCorvaneBrisal::SetColorIntOf(db(), coloured->IdCorvaneDDBB, 255);

    // A stored value is raised by one, so -1 gives 0; 8 would give 9, which is out of range, and
    // like 99 is answered with 0. The update has no WHERE and sets both devices.
    for (int stored : {-1, 8, 99}) {
        RunSql(db(), "UPDATE RELATIONEQUIPMENTTYPE SET IdEquipmentType = ?", {stored});
        EXPECT_EQ(grey->GetEquipmentType(), 0) << stored;
    }
    grey->SetEquipmentType(1);
    EXPECT_EQ(grey->GetEquipmentType(), 1);
    EXPECT_EQ(grey->GetColorInt(), 9803157);
    // Type 8 changes the colour to 0 only while it is still the default: grey goes from 9803157 to
    // 0, while coloured keeps its chosen 255.
    grey->SetEquipmentType(8);
    EXPECT_EQ(grey->GetColorInt(), 0);
    coloured->SetEquipmentType(8);
    EXPECT_EQ(coloured->GetColorInt(), 255);
    grey->SetEquipmentType(0);
    EXPECT_EQ(scalarInt("SELECT IdEquipmentType FROM RELATIONEQUIPMENTTYPE WHERE IdCorvaneDDBB = ?",
                        {grey->IdCorvaneDDBB}),
              -1);

    coloured->SetEquipmentType(3);
    // Only coloured has type 3 now; grey is back at type 0 and keeps colour 0, as going back does
    // not restore the default.
    TdmDDBBCorvaneBrisal::SetColorIntForType(db(), 3, 0x123456);
    EXPECT_EQ(coloured->GetColorInt(), 0x123456);
    EXPECT_EQ(grey->GetColorInt(), 0);
    TdmDDBBCorvaneBrisal::SetColorIntForAll(db(), 77);
    EXPECT_EQ(TdmDDBBCorvaneBrisal::GetColorIntOf(db(), grey->IdCorvaneDDBB), 77);
    EXPECT_EQ(TdmDDBBCorvaneBrisal::GetColorIntOf(db(), 999), 9803157);
}

// Inside a TypeReadScope the answers must stay equal to those of a fresh query, whatever was
// written on the connection in between.
TEST_F(DeviceModule, TypeReadsInAScopeAnswerAsTheQueryWouldAfterEveryChange)
{
    auto a = device(-1);
    auto b = device(-1, "10.0.0.2");
    a->SetEquipmentType(2);
    b->SetEquipmentType(4);
    // A second relation row for a: the per-row query's choice among them holds.
    RunSql(db(), "INSERT INTO RELATIONEQUIPMENTTYPE (IdCorvaneDDBB, IdEquipmentType) VALUES (?, 5)", {a->IdCorvaneDDBB});
    const TCorvaneModel first = TdmDDBBCorvaneBrisal::GetEquipmentTypeOf(db(), a->IdCorvaneDDBB);
    ASSERT_EQ(first, 2);
    {
        const TdmDDBBCorvaneBrisal::TypeReadScope scope;
        EXPECT_EQ(TdmDDBBCorvaneBrisal::GetEquipmentTypeOf(db(), a->IdCorvaneDDBB), first);
        EXPECT_EQ(a->GetEquipmentType(), first);
        EXPECT_EQ(b->GetEquipmentType(), 4);
        EXPECT_EQ(a->GetEquipmentType(), first);
        // Written by any path on the connection, also by a statement of its own.
        RunSql(db(), "DELETE FROM RELATIONEQUIPMENTTYPE WHERE IdCorvaneDDBB = ? AND IdEquipmentType = 1",
               {a->IdCorvaneDDBB});
        EXPECT_EQ(a->GetEquipmentType(), 6);
        a->SetEquipmentType(3);
        EXPECT_EQ(TdmDDBBCorvaneBrisal::GetEquipmentTypeOf(db(), a->IdCorvaneDDBB), 3);
        a->DeleteEquipment();
        // DeleteEquipment leaves the relation row in place, so the type must fall to 0 because the
        // device's own row is gone.
        EXPECT_EQ(a->GetEquipmentType(), 0);
        EXPECT_EQ(TdmDDBBCorvaneBrisal::GetEquipmentTypeOf(db(), 999), 0);
    }
    // After the scope ends, reads follow the table as before: stored 6 is type 7.
    RunSql(db(), "UPDATE RELATIONEQUIPMENTTYPE SET IdEquipmentType = 6 WHERE IdCorvaneDDBB = ?", {b->IdCorvaneDDBB});
    EXPECT_EQ(b->GetEquipmentType(), 7);
}

TEST_F(DeviceModule, DescriptionAndDeviceIdFollowTheirNamesAndGroups)
{
    auto d = device(-1);
    int raised = 0;
    d->OnDeviceDescriptionChanged = [&](TdmDDBBCorvaneBrisal* sender) {
        EXPECT_EQ(sender, d.get());
        ++raised;
    };
    // The device has no id yet, so there is no key under which the name could go into MACNAMES;
    // the handler is still called.
    d->SetDeviceDescription("Without id");
    EXPECT_EQ(scalarInt("SELECT count(*) FROM MACNAMES"), 0);
    EXPECT_EQ(raised, 1);

    RunSql(db(), "INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) VALUES (3, 0, 'AA01')");
    RunSql(db(), "INSERT INTO MACNAMES (MAC, DESCRIPTION) VALUES ('AA01', 'Older name')");
    // Setting the id claims the group entry that waits for AA01 with device number 0. It does not
    // raise the description event: the count goes from 1 to 2 by the next description alone.
    d->SetDeviceId("AA01");
    EXPECT_EQ(d->IdCorvaneDevice, QStringLiteral("AA01"));
    EXPECT_EQ(d->GetDeviceId(), QStringLiteral("AA01"));
    EXPECT_EQ(scalarInt("SELECT IDCORVANEDDBB FROM CORVANEGROUP"), d->IdCorvaneDDBB);

    d->SetDeviceDescription("Studio \"B\"; 100%");
    // The existing name for AA01 is overwritten, not joined by a second row.
    EXPECT_EQ(column("SELECT MAC || '=' || DESCRIPTION FROM MACNAMES"), QStringList({"AA01=Studio \"B\"; 100%"}));
    EXPECT_EQ(d->GetDeviceDescription(), QStringLiteral("Studio \"B\"; 100%"));
    EXPECT_EQ(raised, 2);
}

TEST_F(DeviceModule, RemoteCodeIsStoredProtectedAndStillCompares)
{
    auto d = device(-1);
    d->SetRemotePass(1234);
    const QString stored = column("SELECT RemotePass FROM CORVANELIST").value(0);
    // The column must not hold the code's digits as they were given, while CheckRemotePass still
    // tells 1234 from 4321.
    EXPECT_FALSE(stored.contains(QStringLiteral("1234")));
    EXPECT_TRUE(d->CheckRemotePass(1234));
    EXPECT_FALSE(d->CheckRemotePass(4321));
    // Values stored plain by older files, and a code never stored.
    RunSql(db(), "UPDATE CORVANELIST SET RemotePass = 42");
    EXPECT_TRUE(d->CheckRemotePass(42));
    RunSql(db(), "UPDATE CORVANELIST SET RemotePass = NULL");
    EXPECT_TRUE(d->CheckRemotePass(0));
    EXPECT_FALSE(d->CheckRemotePass(42));
}

TEST_F(DeviceModule, DeleteEquipmentLeavesRelationGroupsAndNames)
{
    auto d = device(-1);
    d->SetDeviceId("AA01");
    d->SetDeviceDescription("Gone");
    RunSql(db(), "INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) VALUES (1, ?, 'AA01')",
           {d->IdCorvaneDDBB});
    RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (?, 'c'), (0, 'general')",
           {d->IdCorvaneDDBB});
    RunSql(db(), "INSERT INTO PROFILES (IdCorvaneDDBB, Description) VALUES (?, 'p')", {d->IdCorvaneDDBB});
    // Formats are tied to the device only through their profile; a delete by device id alone would
    // not reach them.
    RunSql(db(), "INSERT INTO PROFILEAUDIOFORMATS (IdProfile, Format) SELECT IdProfile, 'f' FROM PROFILES");
    d->DeleteEquipment();
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CORVANELIST"), 0);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM PROFILES"), 0);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM PROFILEAUDIOFORMATS"), 0);
    EXPECT_EQ(column("SELECT Description FROM CONTACTBOOK"), QStringList({"general"}));
    EXPECT_EQ(scalarInt("SELECT count(*) FROM RELATIONEQUIPMENTTYPE"), 1);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CORVANEGROUP"), 1);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM MACNAMES"), 1);
}

TEST_F(DeviceModule, FindDescriptionByIPMatchesWholeAddressesOnly)
{
    auto d = device(-1, "10.0.0.12");
    d->SetDeviceDescription("Twelve");
    auto e = device(-1, "10.0.0.1");
    e->SetDeviceDescription("One");
    // An empty address is contained in every text, so this row must be passed over or "nothing
    // here" would find it.
    auto f = device(-1, "");
    EXPECT_EQ(d->FindDescriptionByIP("sip:user@10.0.0.1"), QStringLiteral("One"));
    EXPECT_EQ(d->FindDescriptionByIP("sip:user@10.0.0.12:5060"), QStringLiteral("Twelve"));
    EXPECT_EQ(d->FindDescriptionByIP("110.0.0.1"), QStringLiteral("(Unknown)"));
    EXPECT_EQ(d->FindDescriptionByIP("nothing here"), QStringLiteral("(Unknown)"));
    // Both addresses in the text: the first row in table order.
    EXPECT_EQ(d->FindDescriptionByIP("10.0.0.1 and 10.0.0.12"), QStringLiteral("Twelve"));
}

TEST_F(DeviceModule, ResolveCallerName)
{
    auto d = device(-1, "192.168.1.50");
    d->SetDeviceDescription("Remote studio");
    d->Books->AddContact(0, 4, "Alice", "5551234", "", "alice@example.org", "");
    // Matches of a later contact, by its second number and by a number Alice has too.
    d->Books->AddContact(0, 1, "Bob", "", "5559999", "5551234", "");
    struct Case {
        const char* text;
        bool useIp;
        const char* name;
    } cases[] = {
        {"From sip:alice@example.org", false, "From Alice"},
        {"From 5551234", false, "From Alice"},
        {"alice@example.org", false, " Alice"},
        {"From ALICE@Example.org", false, "From Alice"},
        {"From 5559999", false, "From Bob"},
        {"From 192.168.1.50:5060", true, "From Remote studio:5060"},
        {"From 192.168.1.50:5060", false, "From 192.168.1.50:5060"},
        {"From 192.168.1.50", true, "From 192.168.1.50"},
        {"From unknown@host", true, "From unknown@host"},
        {"Calling ", false, "Calling "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d->ResolveCallerName(c.text, c.useIp), QString::fromUtf8(c.name)) << c.text;
}

TEST_F(DeviceModule, ResolveContactAddress)
{
    auto d = device(-1);
    d->Books->AddContact(0, 4, "OnlyUri", "", "", "sip:only@uri", "");
    d->Books->AddContact(0, 1, "Isdn", "", "2222", "", "");
    d->Books->AddContact(0, 1, "Both", "1111", "", "", "");
    d->Books->AddContact(0, 4, "Both", "", "", "sip:both@uri", "");
    // The interface name decides between contacts of the same name: isdn takes the one with a
    // number, aoip the one with a SIP address. If only one contact has the name, the address it
    // has is used whatever the interface, so Isdn gives its second phone, 2222, under aoip too.
    // Spaces around the name are ignored, and an unknown name comes back unchanged.
    EXPECT_EQ(d->ResolveContactAddress(" OnlyUri ", "dev_isdn_1_1"), QStringLiteral("sip:only@uri"));
    EXPECT_EQ(d->ResolveContactAddress("Isdn", "dev_isdn_1_1"), QStringLiteral("2222"));
    EXPECT_EQ(d->ResolveContactAddress("Both", "dev_isdn_2_1"), QStringLiteral("1111"));
    EXPECT_EQ(d->ResolveContactAddress("Both", "dev_aoip_1_1"), QStringLiteral("sip:both@uri"));
    EXPECT_EQ(d->ResolveContactAddress("Isdn", "dev_aoip_1_1"), QStringLiteral("2222"));
    EXPECT_EQ(d->ResolveContactAddress("Nobody", "dev_aoip_1_1"), QStringLiteral("Nobody"));
}

TEST_F(DeviceModule, BooksLiveOnlyWhileTheDeviceIsConnected)
{
    auto d = device(-1);
    TContactList received;
    received.AddContact("obj_1", "One", 0, "1", "", "", -1);
    received.AddContact("obj_2", "Two", 0, "2", "", "", -1);
    d->SaveContacts(received, true);
    // A second save of the same two contacts must still leave two, not four: with true the
    // received book replaces the stored one.
    d->SaveContacts(received, true);
    TContactList stored;
    d->GetContacts(stored);
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.At(1)->ObjectName, QStringLiteral("obj_2"));

    TContactList changed;
    changed.AddContact("obj_2", "Two changed", 0, "2", "", "", -1);
    // Only obj_2 is in this list; obj_1 must stay, as an update does not delete the contacts that
    // its list leaves out.
    d->UpdateContactsByObject(changed);
    d->GetContacts(stored);
    EXPECT_EQ(stored.At(1)->Name, QStringLiteral("Two changed"));
    d->DeleteContacts(changed);
    d->GetContacts(stored);
    EXPECT_EQ(stored.Count(), 1);

    TProfileList profiles;
    auto p = std::make_unique<TProfile>();
    p->Name = "prof_1";
    p->Conf.Name = "Voice";
    auto f = std::make_unique<TAudioFormats>();
    f->format = "G722";
    p->Conf.Formats.Add(std::move(f));
    profiles.Add(std::move(p));
    d->SaveProfiles(profiles, true);
    d->ReplaceProfiles(profiles);
    TProfileList back;
    d->GetProfiles(back);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.GetItem(0)->Conf.Formats.GetItem(0)->format, QStringLiteral("G722"));

    d->ClearContacts();
    d->ClearProfiles();
    d->GetContacts(stored);
    d->GetProfiles(back);
    EXPECT_EQ(stored.Count() + back.Count(), 0);
}

namespace {

// One profile per format, named prof_1, prof_2...
std::unique_ptr<TProfileList> profilesWithFormats(const QStringList& formats)
{
    auto list = std::make_unique<TProfileList>();
    int n = 0;
    for (const QString& format : formats) {
        auto p = std::make_unique<TProfile>();
        p->Name = QStringLiteral("prof_%1").arg(++n);
        p->Conf.Name = QStringLiteral("Profile %1").arg(n);
        auto f = std::make_unique<TAudioFormats>();
        f->format = format;
        p->Conf.Formats.Add(std::move(f));
        list->Add(std::move(p));
    }
    // The caller owns the list; where it is dereferenced inside a call, the temporary lives until
    // the end of that statement.
    return list;
}

} // namespace

// A statement that fails half-way through a book save leaves the book as it
// was before the save: the clearing and the rows already written are undone.
TEST_F(DeviceModule, FailedBookSaveLeavesTheStoredBookUntouched)
{
    auto d = device(-1);
    TContactList before;
    before.AddContact("obj_1", "Old one", 0, "1", "", "", -1);
    d->SaveContacts(before, true);
    d->SaveProfiles(*profilesWithFormats({"G722"}), true);
    // Created after the first book was stored, so it meets only the second contact of the new one,
    // when the old book has been cleared. RAISE(ABORT) undoes its own statement but leaves an open
    // transaction open, so the save has to roll back by itself.
    RunSql(db(), "CREATE TRIGGER refuse_contact BEFORE INSERT ON CONTACTBOOK WHEN NEW.Description = 'Bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    RunSql(db(), "CREATE TRIGGER refuse_format BEFORE INSERT ON PROFILEAUDIOFORMATS WHEN NEW.Format = 'BAD' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    TContactList received;
    received.AddContact("obj_2", "Good", 0, "2", "", "", -1);
    received.AddContact("obj_3", "Bad", 0, "3", "", "", -1);
    EXPECT_THROW(d->SaveContacts(received, true), EDatabaseError);
    // The refused format belongs to the second profile, so the first one, acceptable by itself,
    // must be undone too.
    EXPECT_THROW(d->SaveProfiles(*profilesWithFormats({"OPUS", "BAD"}), true), EDatabaseError);

    EXPECT_EQ(column("SELECT Description FROM CONTACTBOOK"), QStringList({"Old one"}));
    EXPECT_EQ(column("SELECT Description FROM PROFILES"), QStringList({"Profile 1"}));
    EXPECT_EQ(column("SELECT Format FROM PROFILEAUDIOFORMATS"), QStringList({"G722"}));
    // Nothing is left open: the next save goes through and is kept.
    d->SaveProfiles(*profilesWithFormats({"OPUS"}), true);
    EXPECT_EQ(column("SELECT Format FROM PROFILEAUDIOFORMATS"), QStringList({"OPUS"}));
    // SQLite refuses a ROLLBACK when no transaction is open, so false here means that the save has
    // ended its own.
    EXPECT_FALSE(db().rollback()) << "no transaction may stay open after a save";
}

// The first book of a device (nothing stored yet) refused at its last row:
// none of it stays, whether it fits one statement or needs several.
TEST_F(DeviceModule, FirstBookRefusedHalfWayStoresNothing)
{
    RunSql(db(), "CREATE TRIGGER refuse_contact BEFORE INSERT ON CONTACTBOOK WHEN NEW.Description = 'Bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // With 2 the good and the refused contact fit one INSERT; with kRowsPerInsert + 1 the refused
    // one falls into a second INSERT, after a full first one went through. The loop adds count - 1
    // good contacts, and the bad one comes last.
    for (int count : {2, kRowsPerInsert + 1}) {
        auto d = device(-1);
        TContactList received;
        for (int i = 1; i < count; ++i)
            received.AddContact(QStringLiteral("obj_%1").arg(i), QStringLiteral("Good %1").arg(i), 0, "", "", "", -1);
        received.AddContact("obj_bad", "Bad", 0, "", "", "", -1);
        EXPECT_THROW(d->SaveContacts(received, true), EDatabaseError);
        EXPECT_EQ(scalarInt("SELECT count(*) FROM CONTACTBOOK"), 0) << count << " contacts";
        EXPECT_FALSE(db().rollback()) << "no transaction may stay open after a save";
    }
}

TEST_F(DeviceModule, ClearBooksDeletesBothBooksOfTheDeviceOnly)
{
    auto d = device(-1);
    auto other = device(-1, "10.0.0.2");
    TContactList contacts;
    contacts.AddContact("obj_1", "One", 0, "1", "", "", -1);
    for (auto* dev : {d.get(), other.get()}) {
        dev->SaveContacts(contacts, true);
        dev->SaveProfiles(*profilesWithFormats({"G722", "OPUS"}), true);
    }
    d->ClearBooks();
    EXPECT_EQ(column("SELECT DISTINCT IdCorvaneDDBB FROM CONTACTBOOK"), QStringList({QString::number(other->IdCorvaneDDBB)}));
    EXPECT_EQ(column("SELECT DISTINCT IdCorvaneDDBB FROM PROFILES"), QStringList({QString::number(other->IdCorvaneDDBB)}));
    // Formats have no device id to compare, so they are counted: 2 of the 4 stay, those of the
    // other device.
    EXPECT_EQ(scalarInt("SELECT count(*) FROM PROFILEAUDIOFORMATS"), 2);
}

// Writes grouped in one commit: kept when the work ends normally, all undone
// when an error leaves it; a failed inner save undoes only itself.
TEST_F(DeviceModule, InOneCommitKeepsOrUndoesTheWholeWork)
{
    auto d = device(-1);
    d->InOneCommit([&] {
        d->SetDeviceId(QStringLiteral("0050C2000001"));
        d->SaveProfiles(*profilesWithFormats({"G722"}), true);
        // Without a WHEN this refuses every contact, so the inner save fails and undoes itself.
        // EXPECT_THROW catches the error inside the work, which therefore ends normally and keeps
        // the id and the profile.
        RunSql(db(), "CREATE TRIGGER refuse_contact BEFORE INSERT ON CONTACTBOOK "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        TContactList contacts;
        contacts.AddContact("obj_1", "One", 0, "1", "", "", -1);
        EXPECT_THROW(d->SaveContacts(contacts, true), EDatabaseError);
    });
    EXPECT_EQ(d->GetDeviceId(), QStringLiteral("0050C2000001"));
    EXPECT_EQ(column("SELECT Format FROM PROFILEAUDIOFORMATS"), QStringList({"G722"}));
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CONTACTBOOK"), 0);

    // Here the error leaves the work, so both the new id and the clearing are undone: the device
    // reads 0050C2000001 and still has its one profile.
    EXPECT_THROW(d->InOneCommit([&] {
        d->SetDeviceId(QStringLiteral("0050C2000002"));
        d->ClearBooks();
        throw EDatabaseError(QStringLiteral("stop"));
    }),
                 EDatabaseError);
    EXPECT_EQ(d->GetDeviceId(), QStringLiteral("0050C2000001"));
    EXPECT_EQ(scalarInt("SELECT count(*) FROM PROFILES"), 1);
    FlushWrites(db()); // the work waits for the fleet's shared commit
    EXPECT_FALSE(db().rollback()) << "no transaction may stay open";
}

// The events register's one read gives what the four single reads give, row or no row.
TEST_F(DeviceModule, EntryFieldsInOneReadMatchTheSingleReads)
{
    const int remote = module->AddEquipment("AA02", "10.0.0.2", 8, "Morvik 'two'", false, 4422);
    const int untyped = device(-1, "10.0.0.3")->IdCorvaneDDBB;
    // Three cases to compare: a typed device, one without a type, and an id with no row (42).
    for (const int id : {remote, untyped, 42}) {
        auto d = device(id);
        const TdmDDBBCorvaneBrisal::TEntryFields f = d->GetEntryFields();
        EXPECT_EQ(f.DeviceId, d->GetDeviceId()) << id;
        EXPECT_EQ(f.Description, d->GetDeviceDescription()) << id;
        EXPECT_EQ(f.TypeText, d->GetEquipmentTypeText()) << id;
        EXPECT_EQ(f.TCPIPClient, d->IsTCPIPClient()) << id;
    }
    // Equality alone would also hold if both ways were wrong alike, so one device is checked
    // against fixed values.
    auto d = device(remote);
    const TdmDDBBCorvaneBrisal::TEntryFields f = d->GetEntryFields();
    EXPECT_EQ(QStringList({f.DeviceId, f.Description, f.TypeText}),
              QStringList({"AA02", "Morvik 'two'", "Corvane Morvik"}));
    EXPECT_FALSE(f.TCPIPClient);
}

// A panel's one read gives what the five single reads give, row or no row.
TEST_F(DeviceModule, PanelFieldsInOneReadMatchTheSingleReads)
{
    const int remote = module->AddEquipment("AA03", "10.0.0.4", 1, "Studio <3>", false, 4422);
    const int placed = module->AddEquipment("AA04", "10.0.0.5", 1, "Placed", true, 4422);
    device(placed)->SetVisualPosition(210, 340);
    TdmDDBBCorvaneBrisal::SetColorIntOf(db(), placed, 0x123456);
    // NULL in colour and top tests the fallback for a row that exists, not only for the absent 42.
    RunSql(db(), QStringLiteral("UPDATE CORVANELIST SET ColorInt = NULL, VisualTOP = NULL WHERE IdCorvaneDDBB = ?"),
           {remote});
    for (const int id : {remote, placed, 42}) {
        auto d = device(id);
        const TdmDDBBCorvaneBrisal::TPanelFields f = d->GetPanelFields();
        EXPECT_EQ(f.TCPIPClient, d->IsTCPIPClient()) << id;
        EXPECT_EQ(f.Description, d->GetDeviceDescription()) << id;
        EXPECT_EQ(f.Color, d->GetColorInt()) << id;
        EXPECT_EQ(f.Left, d->GetVisualLeft()) << id;
        EXPECT_EQ(f.Top, d->GetVisualTop()) << id;
    }
    const TdmDDBBCorvaneBrisal::TPanelFields f = device(placed)->GetPanelFields();
    EXPECT_TRUE(f.TCPIPClient);
    EXPECT_EQ(f.Description, QStringLiteral("Placed"));
    EXPECT_EQ(f.Color, 0x123456);
    // SetVisualPosition took 210 as the top and 340 as the left; QPoint wants x first, so left
    // leads.
    EXPECT_EQ(QPoint(f.Left, f.Top), QPoint(340, 210));
}
