/*
 * Checks the contact, profile and replica tables through the books and profiles stores of the
 * shared fixture, partly by their own reads and partly by SQL on the same connection. Book id 0 is
 * the general book and other ids belong to devices. The first tests cover single calls; the
 * parameterised one copies a device contact into the general book once for each interface kind and
 * compares what follows it: profile, formats, account and replicas.
 */
#include "BookStoresFixture.h"

#include <QSqlRecord>

using namespace corvane;
using namespace corvane::test;

class BooksStore : public BookStoresFixture {
protected:
    int profileWithFormats(const QStringList& tokens)
    {
        const int id = profiles->AddProfile(0, "", "Old profile");
        for (const QString& t : tokens)
            books->AddProfileFormat(id, 48000, 128, 16, t, t + " shown", "STEREO", "A");
        return id;
    }
    // Each format becomes one string in the order of its item id, for example "G722/G722
    // shown/48000", so two profiles compare as plain lists.
    QStringList formatsOf(int profile)
    {
        return column("SELECT Format || '/' || DisplayName || '/' || SampleRate FROM PROFILEAUDIOFORMATS "
                      "WHERE IdProfile = ? ORDER BY IdProfileItem",
                      {profile});
    }
};

TEST_F(BooksStore, ContactsRoundTripWithAwkwardTexts)
{
    EXPECT_EQ(books->GetMaxContactId(0), 0);
    const int first = books->AddContact(0, 3, "First", "1", "2", "sip:first@host", "obj");
    const int second = books->AddContact(0, 4, "second", "", "", "", "");
    EXPECT_GT(second, first);
    // One text goes into all five text fields, so a field that changes its text shows up by itself
    // in the checks below.
    for (const QString& text : awkwardTexts())
        books->AddContact(7, 1, text, text, text, text, text);

    TContactList list;
    books->GetContacts(7, list);
    ASSERT_EQ(list.Count(), awkwardTexts().size());
    for (int i = 0; i < list.Count(); ++i) {
        const TContact* c = list.At(i);
        EXPECT_EQ(c->Name, awkwardTexts().at(i));
        EXPECT_EQ(c->ObjectName, awkwardTexts().at(i));
        EXPECT_EQ(c->Uri, awkwardTexts().at(i));
        EXPECT_EQ(c->Phone1, awkwardTexts().at(i));
        EXPECT_EQ(c->InterfaceId, 1);
    }

    books->GetContactsSorted(0, list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0)->Name, QStringLiteral("First"));
    EXPECT_EQ(list.At(0)->ObjectName, QString::number(first)); // general book: the id
    // A device book keeps the stored object name, which here equals the name.
    books->GetContactsSorted(7, list);
    EXPECT_EQ(list.At(0)->ObjectName, list.At(0)->Name);

    books->GetContacts(0, list);
    list.At(0)->Name = "First changed";
    list.At(0)->InterfaceId = 5;
    books->UpdateContacts(list);
    TContactList device;
    // The object name comes first here and the contact's name second; the update finds the row by
    // object name inside book 7 and gives it the new name.
    device.AddContact(awkwardTexts().at(0), "by object", 2, "p1", "p2", "u", -1);
    books->UpdateContactsByObject(7, device);
    EXPECT_EQ(column("SELECT Description || idInterface FROM CONTACTBOOK WHERE IdContact = ?", {first}),
              QStringList({"First changed5"}));
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CONTACTBOOK WHERE Description = 'by object'"), 1);

    books->DeleteContactsByObject(device, 7);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CONTACTBOOK WHERE IdCorvaneDDBB = 7"), awkwardTexts().size() - 1);
    books->DeleteContact(second);
    // Removes device contacts only; with the second general contact deleted above, the first is
    // all that is left.
    TdmBooks::ClearEquipmentContacts(db());
    EXPECT_EQ(column("SELECT IdContact FROM CONTACTBOOK"), QStringList({QString::number(first)}));
    books->DeleteContactsOf(0);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CONTACTBOOK"), 0);
}

TEST_F(BooksStore, BooksLookupsAndReplicas)
{
    module->AddEquipment("AA01", "10.0.0.1", 1, "Zeta", true, 4422);
    module->AddEquipment("AA02", "10.0.0.2", 1, "alpha", true, 4422);
    TBookList list;
    books->GetBooks(list);
    ASSERT_EQ(list.Count(), 2);
    // Sorted without regard to case: in plain byte order "Zeta" would come before "alpha".
    EXPECT_EQ(list.At(0)->Name, QStringLiteral("alpha"));
    EXPECT_EQ(list.At(0)->Id, 2);
    EXPECT_EQ(list.At(0)->OwnerId, 2);
    EXPECT_EQ(list.At(0)->Kind, 1);
    books->GetBook(list, 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0)->Name, QStringLiteral("Zeta"));
    books->GetBook(list, 42);
    EXPECT_EQ(list.Count(), 0);

    RunSql(db(), "INSERT INTO AccountSIP (Description) VALUES ('Office')");
    EXPECT_EQ(books->GetAccountSIPId("Office"), 1);
    EXPECT_EQ(books->GetAccountSIPId("None"), 0);
    profiles->AddProfile(3, "", "Shared");
    EXPECT_EQ(books->GetProfileId("Shared"), 1);
    EXPECT_EQ(books->GetProfileId("Missing"), 0);
    EXPECT_EQ(books->GetContactAccountSIP(12345), 0);

    books->AddReplica(4, 2, "10.1.1.2", 5004, false);
    books->AddReplica(4, 1, "10.1.1.1", 5002, true);
    EXPECT_EQ(column("SELECT FEC FROM ReplicaRTP WHERE IdReplica = 2"), QStringList({"0"}));
    // The stale row must go, and Number is counted from 1 in the order the rows were added: stored
    // numbers 2 and 1 are loaded as 1 and 2.
    TReplicaTable table{{9, "stale", 1, false}};
    books->LoadContactReplicas(table, 4);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table.at(0).Number, 1);
    EXPECT_EQ(table.at(0).IP, QStringLiteral("10.1.1.2"));
    EXPECT_EQ(table.at(1).Number, 2);
    EXPECT_EQ(table.at(1).Port, 5002);
    EXPECT_TRUE(table.at(1).FEC);

    const int empty = books->AddEmptyProfile();
    books->AddProfileFormat(empty, 32000, 64, 16, "G722", "G.722", "MONO", "U");
    // NULL joined with || makes the whole result NULL, so ifnull turns it into visible text and
    // tells it from an empty string.
    EXPECT_EQ(column("SELECT IdCorvaneDDBB || ':' || ifnull(Description, 'null') FROM PROFILES WHERE IdProfile = ?",
                     {empty}),
              QStringList({"0:null"}));
    EXPECT_EQ(column("SELECT ifnull(AutoSync, 'null') FROM PROFILEAUDIOFORMATS WHERE IdProfile = ?", {empty}),
              QStringList({"null"}));

    QSqlQuery export_ = books->qryContact();
    EXPECT_EQ(export_.record().indexOf("PDescription"), 5);
    EXPECT_EQ(export_.record().indexOf("ADescription"), 6);
}

struct DuplicateCase {
    int interfaceKind;
    bool profileCopied;
    bool formatsCopied;
    // Read only as none or some; the three expected rows are written out in the test.
    int replicas;
    bool accountKept;
};

class DuplicateContact : public BooksStore, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateContact, CopiesIntoTheGeneralBook)
{
    const DuplicateCase c = GetParam();
    const int oldProfile = profileWithFormats({"G722", "PCM"});
    RunSql(db(), "INSERT INTO AccountSIP (Description) VALUES ('Account')");
    const int original = books->AddContact(7, c.interfaceKind, "O'Brien", "111", "222", "sip:o@b", "obj_3");
    // Every kind starts with the same profile, account and replicas, so whatever the copy lacks
    // was left out because of its kind.
    books->SetContactProfile(original, oldProfile, 1);
    for (int r = 1; r <= 3; ++r)
        books->AddReplica(original, r * 10, QStringLiteral("10.0.0.%1").arg(r), 5000 + r, r == 2);

    const int copy = books->DuplicateContact(original);
    EXPECT_GT(copy, original);
    // The empty place between the URI and the kind is IdObject: the copy belongs to book 0 and
    // drops the device's object name, as an empty string and not NULL.
    EXPECT_EQ(column("SELECT IdCorvaneDDBB || '|' || Description || '|' || Phone1 || '|' || Phone2 || '|' || URI || "
                     "'|' || IdObject || '|' || idInterface FROM CONTACTBOOK WHERE IdContact = ?",
                     {copy}),
              QStringList({QStringLiteral("0|copy_O'Brien|111|222|sip:o@b||%1").arg(c.interfaceKind)}));

    const int newProfile = profiles->GetContactProfileId(copy);
    // Only kind 0 ends here: the one profile in the table is still the original's.
    if (!c.profileCopied) {
        EXPECT_EQ(newProfile, 0);
        EXPECT_EQ(scalarInt("SELECT count(*) FROM PROFILES"), 1);
        return;
    }
    ASSERT_GT(newProfile, oldProfile);
    EXPECT_EQ(scalarInt("SELECT IdCorvaneDDBB FROM PROFILES WHERE IdProfile = ?", {newProfile}), 0);
    EXPECT_EQ(formatsOf(newProfile), c.formatsCopied ? formatsOf(oldProfile) : QStringList());
    // A profile copied with its formats gets no name, while one copied without them (kinds 4 and
    // 5) keeps the old name.
    EXPECT_EQ(profiles->GetContactProfileName(copy), c.formatsCopied ? QString() : QStringLiteral("Old profile"));
    EXPECT_EQ(profiles->GetContactAccountSIP(copy), c.accountKept ? 1 : 0);
    EXPECT_EQ(column("SELECT IdReplica || ' ' || IP || ':' || Port || ' ' || FEC FROM ReplicaRTP WHERE IdContact = ? "
                     "ORDER BY IdReplica",
                     {copy}),
              c.replicas ? QStringList({"10 10.0.0.1:5001 0", "20 10.0.0.2:5002 1", "30 10.0.0.3:5003 0"})
                         : QStringList());
}

INSTANTIATE_TEST_SUITE_P(EveryInterfaceKind, DuplicateContact,
                         ::testing::Values(DuplicateCase{1, true, true, 0, false}, DuplicateCase{2, true, true, 0, false},
                                           DuplicateCase{3, true, true, 3, false},
                                           DuplicateCase{4, true, false, 0, false},
                                           DuplicateCase{5, true, false, 0, true},
                                           DuplicateCase{6, true, true, 0, false},
                                           DuplicateCase{0, false, false, 0, false}));

TEST_F(BooksStore, DuplicatingAMissingContactMakesAnEmptyCopy)
{
    // An unknown id still inserts a row: the prefix with nothing after it, an empty phone and
    // interface 0.
    const int copy = books->DuplicateContact(4242);
    EXPECT_EQ(column("SELECT Description || '|' || Phone1 || '|' || idInterface FROM CONTACTBOOK WHERE IdContact = ?",
                     {copy}),
              QStringList({"copy_||0"}));
}
