/*
 * Checks how TdmProfiles stores profiles with their audio formats and how it answers questions
 * about a contact: its format, SIP account, provider and replicas. Small builders make device-side
 * profiles, which go into the database and are read back into fresh lists or into the caller's own
 * variables. Contacts are made through the books store and tied to a profile and an account by
 * number. The password tests also depend on the secret key file, so their steps have to keep their
 * order.
 */
#include "BookStoresFixture.h"

#include "storage/uSecretStore.h"

#include <QFileInfo>

using namespace corvane;
using namespace corvane::test;

namespace {
// Every field gets a value that can be recognised when read back, and the bit rate follows from
// the sample rate: 18000 gives 180. The quotes in the display name must survive storage.
std::unique_ptr<TAudioFormats> format(const QString& token, int rate)
{
    auto f = std::make_unique<TAudioFormats>();
    f->format = token;
    f->display_name = token + QStringLiteral(" 'display'");
    f->mode = QStringLiteral("STEREO");
    f->samplerate = rate;
    f->bitrate = rate / 100;
    f->samplebits = 16;
    f->AutoSync = QStringLiteral("yes");
    f->law = QStringLiteral("A");
    return f;
}

// Builds a profile as a device would report it, with an object name and a separate visible name.
std::unique_ptr<TProfile> profile(const QString& objectName, const QString& name, QStringList tokens)
{
    auto p = std::make_unique<TProfile>();
    p->Name = objectName;
    p->Conf.Name = name;
    int rate = 16000;
    for (const QString& t : tokens)
        p->Conf.Formats.Add(format(t, rate += 1000));
    return p;
}

QStringList tokensOf(const TAudioFormatsList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.GetItem(i)->format;
    return out;
}
} // namespace

class ProfilesStore : public BookStoresFixture {};

TEST_F(ProfilesStore, ProfilesKeepTheirFormatsInOrder)
{
    // A book without profiles answers 0 instead of failing.
    EXPECT_EQ(profiles->GetMaxProfileId(3), 0);
    TProfileList device;
    device.Add(profile("prof_1", "Voice", {"G722", "OPUS", "PCM"}));
    device.Add(profile("prof_2", "O'Music; 100%", {"MPEG"}));
    profiles->InsertProfile(3, *device.GetItem(0));
    profiles->InsertProfile(3, *device.GetItem(1));

    TProfileList back;
    profiles->GetProfileList(back, 3);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetItem(0)->Name, QStringLiteral("prof_1"));
    EXPECT_EQ(back.GetItem(0)->Conf.Name, QStringLiteral("Voice"));
    EXPECT_EQ(tokensOf(back.GetItem(0)->Conf.Formats), QStringList({"G722", "OPUS", "PCM"}));
    const TAudioFormats* f = back.GetItem(0)->Conf.Formats.GetItem(1);
    EXPECT_EQ(f->display_name, QStringLiteral("OPUS 'display'"));
    EXPECT_EQ(f->samplerate, 18000);
    EXPECT_EQ(f->bitrate, 180);
    EXPECT_EQ(f->samplebits, 16);
    EXPECT_EQ(f->AutoSync, QStringLiteral("yes"));
    EXPECT_EQ(f->law, QStringLiteral("A"));
    EXPECT_EQ(f->mode, QStringLiteral("STEREO"));
    EXPECT_EQ(back.GetItem(1)->Conf.Name, QStringLiteral("O'Music; 100%"));

    TProfilDDBBList stored;
    profiles->GetProfileDDBBList(stored, 3);
    ASSERT_EQ(stored.Count(), 2);
    // The second profile was inserted last, so it must carry the highest id of this book.
    EXPECT_EQ(stored.GetItem(1)->IdProfile, profiles->GetMaxProfileId(3));
    EXPECT_EQ(stored.GetItem(1)->IdCorvaneDDBB, 3);

    // Only the second format.
    const int id = profiles->AddProfile(0, "", "General");
    profiles->SaveProfileFormats(id, back.GetItem(0)->Conf.Formats, 2);
    // The last argument counts from 1. The source has three formats, so 2 stores just OPUS and 4
    // lies past the end and adds nothing.
    profiles->SaveProfileFormats(id, back.GetItem(0)->Conf.Formats, 4);
    TAudioFormatsList only;
    profiles->GetProfileFormats(only, id);
    EXPECT_EQ(tokensOf(only), QStringList({"OPUS"}));

    // The target comes first and the source second. Copying appends: the OPUS already there stays
    // in front of the three copied formats.
    profiles->CopyProfileFormats(id, stored.GetItem(0)->IdProfile);
    // The same list is used again and must be emptied by the call; otherwise the earlier OPUS
    // would appear twice at the start.
    profiles->GetProfileFormats(only, id);
    EXPECT_EQ(tokensOf(only), QStringList({"OPUS", "G722", "OPUS", "PCM"}));
    profiles->DeleteProfileFormats(id);
    profiles->GetProfileFormats(only, id);
    EXPECT_EQ(only.Count(), 0);
}

TEST_F(ProfilesStore, ReplaceDeleteAndClear)
{
    TProfileList device;
    device.Add(profile("prof_1", "One", {"G722"}));
    device.Add(profile("prof_2", "Two", {"PCM"}));
    for (int i = 0; i < device.Count(); ++i)
        profiles->InsertProfile(5, *device.GetItem(i));
    // The same profile also goes into books -2 and 0, to see later which books the clearing
    // touches.
    profiles->InsertProfile(-2, *device.GetItem(0));
    profiles->InsertProfile(0, *device.GetItem(0));
    const int oldId = profiles->GetMaxProfileId(5);

    TProfileList changed;
    // The object name differs from the stored "prof_2" in letter case only and still has to find
    // it. The stored "prof_1" is not in this list and must be left alone.
    changed.Add(profile("PROF_2", "Two again", {"OPUS", "MPEG"}));
    profiles->ReplaceProfiles(5, changed);
    TProfilDDBBList now;
    profiles->GetProfileDDBBList(now, 5);
    ASSERT_EQ(now.Count(), 2);
    EXPECT_EQ(now.GetItem(0)->Conf.Name, QStringLiteral("One"));
    EXPECT_EQ(now.GetItem(1)->Conf.Name, QStringLiteral("Two again"));
    // A replaced profile is stored as a new row with a new id, so an id read before the
    // replacement no longer leads to it.
    EXPECT_GT(now.GetItem(1)->IdProfile, oldId);
    EXPECT_EQ(tokensOf(now.GetItem(1)->Conf.Formats), QStringList({"OPUS", "MPEG"}));

    now.GetItem(0)->Conf.Name = QStringLiteral("One renamed");
    profiles->ReplaceProfileDDBB(*now.GetItem(0));
    TProfileList names;
    profiles->GetProfileList(names, 5);
    // The renamed profile is expected second here, although it was first in the list read before,
    // so a position must not be carried over from one list to the other.
    EXPECT_EQ(names.GetItem(1)->Conf.Name, QStringLiteral("One renamed"));

    profiles->RenameProfile(profiles->GetMaxProfileId(0), "Renamed");
    EXPECT_TRUE(TdmProfiles::ProfileNameExists(db(), 0, "RENAMED"));
    EXPECT_FALSE(TdmProfiles::ProfileNameExists(db(), 5, "RENAMED")); // same book only
    // The profile that already has this name is left out of the check, so saving it under its own
    // name is no conflict.
    EXPECT_FALSE(TdmProfiles::ProfileNameExistsOther(db(), 0, profiles->GetMaxProfileId(0), "RENAMED"));

    // Books 5 and -2 lose their profiles, while book 0 keeps its one.
    TdmProfiles::ClearEquipmentProfiles(db());
    EXPECT_EQ(column("SELECT IdCorvaneDDBB FROM PROFILES"), QStringList({"0"}));
    // No format rows are left without their profile.
    EXPECT_EQ(scalarInt("SELECT count(*) FROM PROFILEAUDIOFORMATS WHERE IdProfile NOT IN (SELECT IdProfile FROM PROFILES)"),
              0);
}

TEST_F(ProfilesStore, NameChecksIgnoreLetterCaseBeyondAscii)
{
    // A comparison that folds just the letters A to Z would miss this name, because ü and Ü would
    // stay different.
    profiles->AddProfile(0, "", "Zürich");
    EXPECT_TRUE(TdmProfiles::ProfileNameExists(db(), 0, QStringLiteral("ZÜRICH")));
}

TEST_F(ProfilesStore, ContactQuestions)
{
    const int profile = profiles->AddProfile(0, "", "Contact profile");
    auto formats = std::make_unique<TAudioFormatsList>();
    formats->Add(format("G722", 16000));
    formats->Add(format("PCM", 48000));
    profiles->SaveProfileFormats(profile, *formats, 0);
    // The first account of a new installation gets id 1, the number passed to SetContactProfile
    // below. The password is stored protected and has to come back in plain form.
    RunSql(db(), "INSERT INTO AccountSIP (Description, DisplayName, UserName, AuthUser, AuthPwd, AuthRealm, ProviderName) "
                 "VALUES ('Account', 'Display', 'user', 'auth', ?, 'realm', 'Provider')",
           {ProtectSecret("pa'ss;word")});
    const int withAll = books->AddContact(0, 5, "Proxy", "", "", "sip:a@b", "");
    books->SetContactProfile(withAll, profile, 1);
    // This contact gets neither profile nor account and serves for the empty answers.
    const int bare = books->AddContact(0, 4, "Bare", "", "", "", "");

    EXPECT_EQ(profiles->GetContactProfileId(withAll), profile);
    EXPECT_EQ(profiles->GetContactProfileId(999), 0);
    EXPECT_EQ(profiles->GetContactAccountSIP(withAll), 1);
    EXPECT_EQ(profiles->GetContactProfileName(withAll), QStringLiteral("Contact profile"));
    EXPECT_EQ(profiles->GetContactProfileDescription(withAll), QStringLiteral("Contact profile"));
    EXPECT_EQ(profiles->GetContactProfileName(bare), QString());

    // Start values that no stored row contains, so an untouched variable can be told from one that
    // was filled with an empty value.
    QString fmt = "keep", display = "keep", mode = "keep", law = "keep";
    int rate = 7, bitrate = 7, bits = 7;
    // Without a profile the call leaves the caller's variables as they were, so callers have to
    // set their own defaults first.
    profiles->GetContactFormat(bare, fmt, display, mode, law, rate, bitrate, bits);
    EXPECT_EQ(fmt, QStringLiteral("keep"));
    EXPECT_EQ(rate, 7);
    // The first two arguments are in the other order than in GetContactFormat: display name, then
    // format. Both are strings, so the compiler accepts a mix-up; the next two checks would show
    // it. The answer is the first format of the profile, G722 at 16000.
    profiles->GetContactFormatDisplay(withAll, display, fmt, mode, law, rate, bitrate, bits);
    EXPECT_EQ(fmt, QStringLiteral("G722"));
    EXPECT_EQ(display, QStringLiteral("G722 'display'"));
    EXPECT_EQ(rate, 16000);

    QString user = "keep", name = "keep", authUser = "keep", password = "keep", realm = "keep";
    profiles->GetContactSIPAccount(bare, user, name, authUser, password, realm);
    EXPECT_EQ(password, QStringLiteral("keep"));
    profiles->GetContactSIPAccount(withAll, user, name, authUser, password, realm);
    EXPECT_EQ(user, QStringLiteral("user"));
    EXPECT_EQ(name, QStringLiteral("Display"));
    EXPECT_EQ(authUser, QStringLiteral("auth"));
    EXPECT_EQ(realm, QStringLiteral("realm"));
    EXPECT_EQ(password, QStringLiteral("pa'ss;word"));
    EXPECT_EQ(profiles->GetContactProviderName(withAll), QStringLiteral("Provider"));
    EXPECT_EQ(profiles->GetContactProviderName(bare), QString());
}

TEST_F(ProfilesStore, SipPasswordIsNotStoredInTheClearAndOlderPlainValuesStillRead)
{
    const QString password = QStringLiteral("Very long secret password that is longer than fifty characters!");
    // The first value goes through ProtectSecret and the second is plain text. The two rows get
    // ids 1 and 2, which the contacts below refer to.
    RunSql(db(), "INSERT INTO AccountSIP (Description, AuthPwd) VALUES ('protected', ?), ('plain', 'oldplain')",
           {ProtectSecret(password)});
    const QString stored = column("SELECT AuthPwd FROM AccountSIP WHERE Description = 'protected'").value(0);
    EXPECT_FALSE(stored.contains(QStringLiteral("secret")));
    // The protected form is longer than the password and must not be cut by the column. This check
    // also fails if no row was read, which the one above would let through.
    EXPECT_GT(stored.size(), 50);

    const int a = books->AddContact(0, 5, "A", "", "", "", "");
    const int b = books->AddContact(0, 5, "B", "", "", "", "");
    books->SetContactProfile(a, 0, 1);
    books->SetContactProfile(b, 0, 2);
    QString user, name, authUser, pwd, realm;
    profiles->GetContactSIPAccount(a, user, name, authUser, pwd, realm);
    EXPECT_EQ(pwd, password);
    // A value that was not stored in protected form is handed back as it is.
    profiles->GetContactSIPAccount(b, user, name, authUser, pwd, realm);
    EXPECT_EQ(pwd, QStringLiteral("oldplain"));
}

TEST_F(ProfilesStore, ReplicasFillTheCallersSlots)
{
    for (int r : {5, 1, 3, 2, 4})
        books->AddReplica(9, r, QStringLiteral("10.0.0.%1").arg(r), 5000 + r, r % 2 == 1);
    TReplicasList replicaSlots;
    // The caller decides how many replicas there can be: with four slots the fifth stored one has
    // no place. The slots start enabled with an old destination, so leftovers would be noticed.
    for (int i = 0; i < 4; ++i) {
        auto replica = std::make_unique<TReplica>();
        replica->SetDestination("previous");
        replica->SetEnabled(true);
        replicaSlots.Add(std::move(replica));
    }
    profiles->GetContactReplicas(replicaSlots, 9);
    EXPECT_EQ(replicaSlots.EnabledCount(), 4);
    EXPECT_EQ(replicaSlots.GetItem(0)->destination, QStringLiteral("10.0.0.1:5001"));
    EXPECT_TRUE(replicaSlots.GetItem(0)->fec_enabled);
    EXPECT_EQ(replicaSlots.GetItem(3)->destination, QStringLiteral("10.0.0.4:5004"));
    EXPECT_FALSE(replicaSlots.GetItem(3)->fec_enabled);

    books->DeleteContactReplicas(9);
    books->AddReplica(9, 1, "a", 1, false);
    books->AddReplica(9, 2, "b", 2, true);
    // Two replicas for four slots: the spare ones are switched off but not emptied, so a
    // destination counts only while its slot is enabled.
    profiles->GetContactReplicas(replicaSlots, 9);
    EXPECT_EQ(replicaSlots.EnabledCount(), 2);
    EXPECT_FALSE(replicaSlots.GetItem(2)->enabled);
    EXPECT_EQ(replicaSlots.GetItem(2)->destination, QStringLiteral("10.0.0.3:5003")); // kept
}

TEST_F(ProfilesStore, EquipmentListForTheProfilesManager)
{
    module->AddEquipment("AA01", "10.0.0.1", 1, "b", true, 4422);
    module->AddEquipment("AA02", "10.0.0.2", 1, "A", false, 4423);
    TBasicCorvaneNecessaryListTCPIPClient list;
    // The entry must be gone afterwards, as the call replaces the content of the list and does not
    // add to it.
    list.AddEquipment(99, "x", 1, true, "stale");
    profiles->GetEquipmentList(list);
    ASSERT_EQ(list.Count(), 2);
    // "A" was added second, so the list comes sorted by description and not in the order of
    // storage.
    EXPECT_EQ(list.GetItem(0)->Description, QStringLiteral("A"));
    EXPECT_FALSE(list.GetItem(0)->IsTCPIPClient);
    EXPECT_EQ(list.GetItem(1)->Port, 4422);
}

// A password stored with another key is an error the caller shows, never an
// empty password handed on to a device.
TEST_F(ProfilesStore, ASipPasswordOfAnotherKeyIsAClearError)
{
    RunSql(db(), "INSERT INTO AccountSIP (Description, AuthPwd) VALUES ('foreign', ?)", {ProtectSecret("pw")});
    // The value above was protected with the key in this file. Once the file is gone, the password
    // can no longer be recovered.
    QFile::remove(SecretKeyFilePath());
    const int contact = books->AddContact(0, 5, "A", "", "", "", "");
    books->SetContactProfile(contact, 0, 1);
    QString user, name, authUser, pwd = "keep", realm;
    EXPECT_THROW(profiles->GetContactSIPAccount(contact, user, name, authUser, pwd, realm), ESecretUnreadable);
    // The exception comes before the variable is written, so the caller still has its own value
    // and no half result.
    EXPECT_EQ(pwd, QStringLiteral("keep"));

    // The open installation holds a value of the lost key: a short key file is not silently replaced.
    QFile shortKey(SecretKeyFilePath());
    ASSERT_TRUE(shortKey.open(QIODevice::WriteOnly));
    shortKey.write("short");
    // Closing writes the five bytes to disk, where ProtectSecret has to find them.
    shortKey.close();
    QFile::setPermissions(SecretKeyFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_THROW(ProtectSecret("new"), ESecretUnreadable);
    // Still five bytes long: the call failed without writing a new key over the file.
    EXPECT_EQ(QFileInfo(SecretKeyFilePath()).size(), 5);
}
