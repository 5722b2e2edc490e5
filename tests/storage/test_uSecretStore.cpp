#include "support/TempProgramFolder.h"
#include "storage/uSecretStore.h"

#include <QFile>
#include <gtest/gtest.h>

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
    // Tampered or foreign values never come back as some other text.
    QString tampered = stored;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(RevealSecret(tampered), QString());
    EXPECT_EQ(RevealSecret(QStringLiteral("enc1:!!")), QString());
}

TEST(SecretStore, AnotherUsersKeyCannotReadTheValue)
{
    QString stored;
    {
        TempProgramFolder first;
        stored = ProtectSecret(QStringLiteral("pw"));
    }
    TempProgramFolder second;
    EXPECT_EQ(RevealSecret(stored), QString());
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
