/*
 * Checks how SIP accounts are saved, read back, searched and deleted in an installation database,
 * and how the device and profile queries answer. Tests go through the storage functions and drop
 * to plain SQL or raw file bytes to plant old data or to see what was really stored. A save takes
 * the plain password as its own argument, while a record read back holds the stored form, which
 * SipAccountPassword turns into plain text.
 */
#include "BookStoresFixture.h"

#include "storage/uInstallationOperations.h"
#include "storage/uProfileOperations.h"
#include "storage/uSecretStore.h"

#include <QDir>
#include <QFile>

using namespace corvane;
using namespace corvane::test;

namespace {

class SipAccountsStore : public BookStoresFixture {
protected:
    // Only the description varies, so two accounts made here are equal to a search that leaves it
    // out. The id stays unset, which makes the first save insert a row.
    TSipAccount account(const QString& description)
    {
        TSipAccount a;
        a.Description = description;
        a.DisplayName = QStringLiteral("Studio One");
        a.UserName = QStringLiteral("studio1");
        a.AuthUser = QStringLiteral("auth1");
        a.AuthRealm = QStringLiteral("sip.example.net");
        a.ProviderName = QStringLiteral("Carrier");
        return a;
    }
    // Every byte of the installation: its file and its write-ahead log.
    QByteArray installationBytes()
    {
        SettleInstallationFile(*module);
        QByteArray bytes;
        const QString path = TdmADOConnection::InstallationFilePath(QStringLiteral("Test"));
        // SQLite can hold recent or replaced pages in these side files, so searching the main file
        // alone could miss a leaked password. An absent file fails to open and adds nothing.
        for (const QString& p : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-journal")}) {
            QFile f(p);
            if (f.open(QIODevice::ReadOnly))
                bytes += f.readAll();
        }
        return bytes;
    }
};

TEST_F(SipAccountsStore, AccountsRoundTripInTableOrderWithTheirPasswordProtected)
{
    const QString typed = QStringLiteral("Typed-Secret-4711");
    const int first = SaveSipAccount(*module, account(QStringLiteral("O'Brien \"main\"")), typed);
    const int second = SaveSipAccount(*module, account(QStringLiteral("Backup")), QStringLiteral("other"));
    EXPECT_GT(second, first);

    std::vector<TSipAccount> all = ReadSipAccounts(*module);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].IdAccountSIP, first);
    EXPECT_EQ(all[0].Description, QStringLiteral("O'Brien \"main\""));
    EXPECT_EQ(all[0].ProviderName, QStringLiteral("Carrier"));
    EXPECT_TRUE(IsProtectedSecret(all[0].StoredPwd));
    EXPECT_EQ(SipAccountPassword(all[0]), typed);

    // An edit keeps the row and protects the new password too.
    TSipAccount edited = all[0];
    // The copy still carries its IdAccountSIP, so the save updates that row and returns the same
    // id instead of adding a row.
    edited.AuthRealm = QStringLiteral("realm-2");
    EXPECT_EQ(SaveSipAccount(*module, edited, QStringLiteral("Changed-Secret-0815")), first);
    const std::optional<TSipAccount> reread = ReadSipAccount(*module, first);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->AuthRealm, QStringLiteral("realm-2"));
    EXPECT_EQ(SipAccountPassword(*reread), QStringLiteral("Changed-Secret-0815"));

    // Read after the edit and before the delete, so the search covers the current password as well
    // as remains of the replaced one.
    const QByteArray bytes = installationBytes();
    EXPECT_FALSE(bytes.contains(typed.toUtf8()));
    EXPECT_FALSE(bytes.contains("Changed-Secret-0815"));

    DeleteSipAccount(*module, first);
    EXPECT_FALSE(ReadSipAccount(*module, first));
    ASSERT_EQ(ReadSipAccounts(*module).size(), 1u);
}

TEST_F(SipAccountsStore, APlainPasswordOfAnOlderFileIsReadAndProtectedAtItsNextSave)
{
    // Plain SQL bypasses SaveSipAccount, so the password lands in the table unprotected.
    RunSql(db(), "INSERT INTO AccountSIP (Description, UserName, AuthPwd) VALUES ('old', 'u', 'oldplain')");
    TSipAccount old = ReadSipAccounts(*module).at(0);
    EXPECT_FALSE(IsProtectedSecret(old.StoredPwd));
    const QString plain = SipAccountPassword(old);
    EXPECT_EQ(plain, QStringLiteral("oldplain"));
    SaveSipAccount(*module, old, plain);
    EXPECT_TRUE(IsProtectedSecret(ReadSipAccounts(*module).at(0).StoredPwd));
    EXPECT_EQ(column("SELECT COUNT(*) FROM AccountSIP WHERE AuthPwd = 'oldplain'"), QStringList{"0"});
}

TEST_F(SipAccountsStore, AnAccountDeletedMeanwhileIsNotStoredAgain)
{
    TSipAccount a = account(QStringLiteral("Shared"));
    a.IdAccountSIP = SaveSipAccount(*module, a, QStringLiteral("pw"));
    DeleteSipAccount(*module, a.IdAccountSIP);
    a.DisplayName = QStringLiteral("Edited");
    // Saving with the id of a row that is gone returns 0 and inserts nothing; otherwise a late
    // edit would bring the deleted account back.
    EXPECT_EQ(SaveSipAccount(*module, a, QStringLiteral("pw")), 0);
    EXPECT_TRUE(ReadSipAccounts(*module).empty());
}

TEST_F(SipAccountsStore, TextsAreHeldToTheColumnSize)
{
    // The lengths 80, 60 and 70 all exceed kSipAccountTextMax, so each value comes back cut to
    // exactly that. The password is measured after revealing: the limit applies to its plain text,
    // not to the stored form.
    TSipAccount a = account(QString(80, QLatin1Char('d')));
    a.ProviderName = QString(60, QLatin1Char('p'));
    const int id = SaveSipAccount(*module, a, QString(70, QLatin1Char('x')));
    const TSipAccount stored = *ReadSipAccount(*module, id);
    EXPECT_EQ(stored.Description.size(), kSipAccountTextMax);
    EXPECT_EQ(stored.ProviderName.size(), kSipAccountTextMax);
    EXPECT_EQ(SipAccountPassword(stored).size(), kSipAccountTextMax);
}

TEST_F(SipAccountsStore, FindingALinesAccountComparesTheSixValuesAndThePlainPassword)
{
    const int first = SaveSipAccount(*module, account(QStringLiteral("A")), QStringLiteral("pw"));
    const int second = SaveSipAccount(*module, account(QStringLiteral("B")), QStringLiteral("pw"));
    // This third row takes id first + 2 and holds a plain password; apart from description and
    // password it equals the two accounts above.
    RunSql(db(), "INSERT INTO AccountSIP (Description, DisplayName, UserName, AuthUser, AuthPwd, AuthRealm, "
                 "ProviderName) VALUES ('legacy', 'Studio One', 'studio1', 'auth1', 'plainpw', 'sip.example.net', "
                 "'Carrier')");
    const TSipAccount values = account(QStringLiteral("whatever"));
    EXPECT_EQ(FindSipAccount(*module, values, QStringLiteral("pw")), first); // the first in table order
    EXPECT_NE(second, 0);
    EXPECT_EQ(FindSipAccount(*module, values, QStringLiteral("plainpw")), first + 2);
    EXPECT_EQ(FindSipAccount(*module, values, QStringLiteral("PW")), 0);
    TSipAccount otherRealm = values;
    otherRealm.AuthRealm = QStringLiteral("elsewhere");
    EXPECT_EQ(FindSipAccount(*module, otherRealm, QStringLiteral("pw")), 0);

    // Passwords of a key this user does not have match nothing and raise nothing.
    QFile::remove(SecretKeyFilePath());
    // Both protected rows are unreadable now, and the search passes over them instead of throwing,
    // so it still reaches the plain row behind them.
    EXPECT_EQ(FindSipAccount(*module, values, QStringLiteral("pw")), 0);
    EXPECT_THROW(SipAccountPassword(*ReadSipAccount(*module, first)), ESecretUnreadable);
    EXPECT_EQ(FindSipAccount(*module, values, QStringLiteral("plainpw")), first + 2);
}

TEST_F(SipAccountsStore, ProfileQuestionsOfTheWindows)
{
    module->AddEquipment("AA01", "10.0.0.1", 1, "beta", true, 4422);
    module->AddEquipment("AA02", "10.0.0.2", 1, "Alpha", true, 4423);
    const std::vector<TProfileEquipment> devices = ReadProfileEquipment(*module);
    ASSERT_EQ(devices.size(), 2u);
    // Sorted by description, not by order of creation, so beta, added first, comes second.
    EXPECT_EQ(devices[0].Description, QStringLiteral("Alpha"));
    const int beta = devices[1].IdCorvaneDDBB;

    auto p = std::make_unique<TProfile>();
    p->Name = QStringLiteral("profile_1");
    p->Conf.Name = QStringLiteral("Studio");
    TProfileList list;
    list.Add(std::move(p));
    profiles->InsertProfiles(beta, list);
    TProfilDDBBList read;
    ReadDeviceProfiles(*module, beta, read);
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.GetItem(0)->IdCorvaneDDBB, beta);
    const int id = read.GetItem(0)->IdProfile;

    // The check compares Conf.Name ("Studio"), not Name ("profile_1"), ignores case and looks at
    // one device only.
    EXPECT_TRUE(ProfileNameExists(*module, beta, QStringLiteral("sTUDIO")));
    EXPECT_FALSE(ProfileNameExists(*module, devices[0].IdCorvaneDDBB, QStringLiteral("Studio")));
    // Leaving out the profile's own id lets it keep its name when edited; with id + 1 left out,
    // the same profile counts as another one and the name is taken.
    EXPECT_FALSE(ProfileNameExistsOther(*module, beta, id, QStringLiteral("studio")));
    EXPECT_TRUE(ProfileNameExistsOther(*module, beta, id + 1, QStringLiteral("studio")));
    EXPECT_FALSE(IsEquipmentConnected(*module, beta));
}

} // namespace
