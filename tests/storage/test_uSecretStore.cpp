#include "support/TempProgramFolder.h"
#include "storage/uSecretStore.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <vector>

#include <signal.h>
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

// A file in the key's place that is not a key (empty, short, one byte too
// long) is never replaced: protecting and reading report it and leave it, so
// that values stored with it stay recoverable once the user mends the file.
TEST(SecretStore, AKeyFileThatIsNoKeyIsReportedAndKept)
{
    TempProgramFolder folder;
    QDir().mkpath(folder.mirrorDir());
    const QString path = SecretKeyFilePath();
    const QString stored = ProtectSecret(QStringLiteral("pw"));
    const QString code = ProtectCode(1234);
    const QByteArray key = fileBytes(path);
    ASSERT_EQ(key.size(), 32);
    for (const QByteArray& damaged : {key + 'x', QByteArray(), QByteArray(7, 'k')}) {
        writeFile(path, damaged);
        for (const auto& use : std::vector<std::function<void()>>{
                 [] { ProtectSecret(QStringLiteral("new")); }, [] { ProtectCode(1); },
                 [&] { RevealSecret(stored); }, [&] { CodeMatches(code, 1234); }}) {
            try {
                use();
                ADD_FAILURE() << "used a key file of " << damaged.size() << " bytes";
            } catch (const ESecretUnreadable& e) {
                EXPECT_TRUE(e.text().contains(path)) << e.what();
            }
        }
        EXPECT_EQ(fileBytes(path), damaged) << "kept for the user to decide";
    }
    // The user mends the file: everything stored with it reads again.
    writeFile(path, key);
    EXPECT_EQ(RevealSecret(stored), QStringLiteral("pw"));
    EXPECT_TRUE(CodeMatches(code, 1234));
}

// A creation killed between writing its temporary key and putting it in place
// leaves "<key>.new.<pid>": such files go, unless their process still runs.
TEST(SecretStore, StrayTemporaryKeysOfKilledCreationsAreRemoved)
{
    TempProgramFolder folder;
    QDir().mkpath(folder.mirrorDir());
    const QString path = SecretKeyFilePath();
    pid_t gone = 0;
    for (pid_t pid = 4000000; pid > 1000 && !gone; pid -= 997) {
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            gone = pid;
    }
    ASSERT_NE(gone, 0);
    const QString stray = path + QStringLiteral(".new.") + QString::number(gone);
    const QString mine = path + QStringLiteral(".new.") + QString::number(::getpid());
    const QString running = path + QStringLiteral(".new.1"); // the first process always runs
    for (const QString& file : {stray, mine, running})
        writeFile(file, "half");
    EXPECT_EQ(RevealSecret(ProtectSecret(QStringLiteral("pw"))), QStringLiteral("pw"));
    EXPECT_FALSE(QFile::exists(stray));
    EXPECT_FALSE(QFile::exists(mine));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_EQ(fileBytes(path).size(), 32);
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
