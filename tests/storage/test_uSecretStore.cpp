#include "support/TempProgramFolder.h"
#include "storage/uSecretStore.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

TEST(SecretStore, PasswordsAreProtectedAndReadBack)
{
    TempProgramFolder folder;
    EXPECT_FALSE(QFile::exists(SecretKeyFilePath()));
    const QString password = QStringLiteral("s3cr'et;\"pässwörd\" 100%");
    const QString stored = ProtectSecret(password);
    EXPECT_TRUE(IsProtectedSecret(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cr")));
    EXPECT_NE(ProtectSecret(password), stored); // a fresh nonce each time
    EXPECT_EQ(RevealSecret(stored), password);
    // The key file is the user's alone.
    EXPECT_TRUE(SecretKeyFilePath().startsWith(folder.mirrorDir()));
    EXPECT_EQ(QFile::permissions(SecretKeyFilePath()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);

    // Plain values of older files are read as they are; empty stays empty.
    EXPECT_EQ(RevealSecret(QStringLiteral("plainpwd")), QStringLiteral("plainpwd"));
    EXPECT_EQ(ProtectSecret(QString()), QString());
    // Tampered or foreign values never come back as some other text, nor as an empty one.
    QString tampered = stored;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_THROW(RevealSecret(tampered), ESecretUnreadable);
    EXPECT_THROW(RevealSecret(QStringLiteral("enc1:!!")), ESecretUnreadable);
}

TEST(SecretStore, AnotherUsersKeyCannotReadTheValue)
{
    QString stored;
    {
        TempProgramFolder first;
        stored = ProtectSecret(QStringLiteral("pw"));
    }
    TempProgramFolder second;
    try {
        RevealSecret(stored);
        ADD_FAILURE() << "read with another key";
    } catch (const ESecretUnreadable& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Enter it again"))) << e.what();
    }
    // Reading never makes a key of its own; a code stored with a lost key cannot be checked.
    EXPECT_FALSE(QFile::exists(SecretKeyFilePath()));
    EXPECT_THROW(CodeMatches(QStringLiteral("hash1:AAAA"), 1), ESecretUnreadable);
    EXPECT_FALSE(QFile::exists(SecretKeyFilePath()));
}

TEST(SecretStore, RemoteCodesCompareEqualForTheSameCode)
{
    TempProgramFolder folder;
    const QString stored = ProtectCode(1234);
    EXPECT_FALSE(stored.contains(QStringLiteral("1234")));
    EXPECT_EQ(ProtectCode(1234), stored);
    EXPECT_TRUE(CodeMatches(stored, 1234));
    EXPECT_FALSE(CodeMatches(stored, 1235));
    EXPECT_TRUE(CodeMatches(QStringLiteral("1234"), 1234)); // plain value of an older file
    EXPECT_FALSE(CodeMatches(QStringLiteral("12345"), 1234));
    EXPECT_FALSE(CodeMatches(QString(), 0));
}

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

// A key file left empty or short by a crash is replaced, whole and in one step,
// while nothing stored depends on it; otherwise the user is told.
TEST(SecretStore, ADamagedKeyFileIsReplacedOnlyWhileNoStoredValueNeedsIt)
{
    TempProgramFolder folder;
    QDir().mkpath(folder.mirrorDir());
    const QString path = SecretKeyFilePath();
    for (const QByteArray& damaged : {QByteArray(), QByteArray(7, 'k'), QByteArray(40, 'k')}) {
        writeFile(path, damaged);
        writeFile(path + QStringLiteral(".new.") + QString::number(::getpid()), "half"); // an earlier crash
        const QString stored = ProtectSecret(QStringLiteral("pw"));
        EXPECT_EQ(fileBytes(path).size(), 32);
        EXPECT_EQ(RevealSecret(stored), QStringLiteral("pw"));
        EXPECT_EQ(QDir(folder.mirrorDir()).entryList(QDir::Files), QStringList{"storage.key"});
    }

    bool depends = true;
    int owner = 0;
    SetProtectedValuesProbe(&owner, [&depends] { return depends; });
    writeFile(path, QByteArray(5, 'k'));
    EXPECT_THROW(ProtectSecret(QStringLiteral("pw")), ESecretUnreadable);
    EXPECT_THROW(ProtectCode(1), ESecretUnreadable);
    EXPECT_EQ(fileBytes(path), QByteArray(5, 'k')); // kept for the user to decide
    depends = false;
    EXPECT_EQ(RevealSecret(ProtectSecret(QStringLiteral("pw"))), QStringLiteral("pw"));
    ClearProtectedValuesProbe(&owner);
}

TEST(SecretStore, AKeyFileOthersCanReadIsRefused)
{
    TempProgramFolder folder;
    const QString stored = ProtectSecret(QStringLiteral("pw"));
    const QByteArray key = fileBytes(SecretKeyFilePath());
    for (const auto extra : {QFile::ReadGroup, QFile::ReadOther, QFile::WriteOther}) {
        QFile::setPermissions(SecretKeyFilePath(), QFile::ReadOwner | QFile::WriteOwner | extra);
        try {
            RevealSecret(stored);
            ADD_FAILURE() << "used a key file others can read";
        } catch (const ECorvaneError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("other users"))) << e.what();
        }
        EXPECT_THROW(ProtectSecret(QStringLiteral("x")), ECorvaneError);
        EXPECT_THROW(ProtectCode(1), ECorvaneError);
    }
    EXPECT_EQ(fileBytes(SecretKeyFilePath()), key); // never replaced
    QFile::setPermissions(SecretKeyFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(RevealSecret(stored), QStringLiteral("pw"));
}
