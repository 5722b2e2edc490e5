#include "storage/uSecretStore.h"

#include "protocol/uCorvaneErrors.h"
#include "protocol/uProgramPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace corvane {

namespace {

const QLatin1String kSecretPrefix("enc1:");
const QLatin1String kCodePrefix("hash1:");
constexpr int kKeySize = crypto_secretbox_KEYBYTES;
static_assert(crypto_secretbox_KEYBYTES == crypto_generichash_KEYBYTES);

void initSodium()
{
    if (sodium_init() < 0)
        throw ECorvaneError(QStringLiteral("The cryptographic library cannot start"));
}

// The user's key, created on first use in a file only the user may read.
QByteArray userKey()
{
    initSodium();
    const QString path = SecretKeyFilePath();
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw ECorvaneError(QStringLiteral("The key file cannot be read"));
        QByteArray key = file.readAll();
        if (key.size() != kKeySize)
            throw ECorvaneError(QStringLiteral("The key file is damaged"));
        return key;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(kKeySize, Qt::Uninitialized);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    // Created with owner-only permissions from the start; NewOnly keeps a key that
    // appeared meanwhile.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        if (QFile::exists(path))
            return userKey();
        throw ECorvaneError(QStringLiteral("The key file cannot be created"));
    }
    if (out.write(key) != key.size() || !out.flush()) {
        out.close();
        QFile::remove(path);
        throw ECorvaneError(QStringLiteral("The key file cannot be written"));
    }
    out.close();
    return key;
}

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

} // namespace

QString SecretKeyFilePath()
{
    return RegistryMirrorDir() + QStringLiteral("/storage.key");
}

bool IsProtectedSecret(const QString& stored)
{
    return stored.startsWith(kSecretPrefix);
}

QString ProtectSecret(const QString& plain)
{
    if (plain.isEmpty())
        return QString();
    const QByteArray key = userKey();
    const QByteArray message = plain.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, bytes(message),
                          static_cast<unsigned long long>(message.size()), nonce, bytes(key));
    return kSecretPrefix + QString::fromLatin1(box.toBase64());
}

QString RevealSecret(const QString& stored)
{
    if (!IsProtectedSecret(stored))
        return stored;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kSecretPrefix.size()).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (box.size() < overhead)
        return QString();
    QByteArray key;
    try {
        key = userKey();
    } catch (const ECorvaneError&) {
        return QString();
    }
    QByteArray message(box.size() - overhead, Qt::Uninitialized);
    const auto* nonce = bytes(box);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES),
                                   nonce, bytes(key))
        != 0)
        return QString();
    return QString::fromUtf8(message);
}

QString ProtectCode(qint32 code)
{
    const QByteArray key = userKey();
    const QByteArray text = QByteArray::number(code);
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, bytes(text), static_cast<unsigned long long>(text.size()),
                       bytes(key), static_cast<size_t>(key.size()));
    return kCodePrefix + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), sizeof hash).toBase64());
}

bool CodeMatches(const QString& stored, qint32 code)
{
    if (stored.startsWith(kCodePrefix)) {
        QString expected;
        try {
            expected = ProtectCode(code);
        } catch (const ECorvaneError&) {
            return false;
        }
        const QByteArray a = expected.toLatin1();
        const QByteArray b = stored.toLatin1();
        return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
    }
    bool ok = false;
    const qint32 plain = stored.trimmed().toInt(&ok);
    return ok && plain == code;
}

} // namespace corvane
