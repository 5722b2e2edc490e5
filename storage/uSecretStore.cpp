/*
 * Protects passwords and remote codes with one random key kept in a file, and reads or checks them
 * again. Passwords are encrypted and can be revealed, while codes become a keyed hash that is
 * recomputed and compared. A prefix on the stored text tells these forms from plain text, which is
 * accepted too. Writing gets its key from keyForProtecting, which creates a missing one; reading
 * gets it from keyForReading, which raises ESecretUnreadable instead, because a new key could not
 * open old values.
 */
#include "storage/uSecretStore.h"

#include "protocol/uCorvaneErrors.h"
#include "protocol/uProgramPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <limits>

#include <signal.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

const QLatin1String kSecretPrefix("enc1:");
const QLatin1String kCodePrefix("hash1:");
constexpr int kKeySize = crypto_secretbox_KEYBYTES;
// The same key bytes serve the encryption of passwords and the hash of codes, so both algorithms
// must take the same key length.
static_assert(crypto_secretbox_KEYBYTES == crypto_generichash_KEYBYTES);

void initSodium()
{
    // Calling this before every use is fine: sodium_init returns 1 when the library is already set
    // up, and only a negative result is a failure.
    if (sodium_init() < 0)
        throw ECorvaneError(QStringLiteral("The cryptographic library cannot start"));
}

enum class KeyState { Missing, Damaged, Good };

// Reads the key file; refuses one that other users may read or change.
KeyState readKey(const QString& path, QByteArray& key)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // Only a file that does not exist counts as Missing, which lets the caller create a key.
        // Any other failure raises, so a key that is merely out of reach is not taken for an
        // absent one.
        if (errno == ENOENT)
            return KeyState::Missing;
        throw ECorvaneError(QStringLiteral("The key file %1 cannot be read").arg(path));
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw ECorvaneError(QStringLiteral("The key file %1 can be read by other users; make it readable by its "
                                           "owner only (chmod 600) and start again")
                                .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ECorvaneError(QStringLiteral("The key file %1 cannot be read").arg(path));
    // One byte more than a key is asked for, so that a file that is too long shows up: with a
    // 32-byte key, a file of 31 bytes gives 31 and a longer one gives 33, and both are Damaged.
    key = file.read(kKeySize + 1);
    return key.size() == kKeySize ? KeyState::Good : KeyState::Damaged;
}

// Writes a new key where there is none: a temporary file, synced, then put in
// place in one step, so that a crash leaves either no key file or a whole one.
// A key that another process wrote meanwhile wins; an existing file is never replaced.
QByteArray writeNewKey(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(kKeySize, Qt::Uninitialized);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".new." + QByteArray::number(::getpid());
    ::unlink(temp.constData()); // left by a crash of this process id
    // O_EXCL makes sure the file is new, and mode 0600 gives it the owner-only rights that readKey
    // insists on.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw ECorvaneError(QStringLiteral("The key file %1 cannot be created").arg(path));
    // Synced before it gets its final name, so that the name cannot appear after a crash with the
    // contents still unwritten.
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    bool placed = false;
    // link fails with EEXIST when the target exists, whereas rename would replace it and make
    // every value stored with that key unreadable.
    if (written)
        placed = ::link(temp.constData(), target.constData()) == 0;
    // Saved at once, because the unlink below may change errno.
    const int placeError = errno;
    ::unlink(temp.constData());
    if (!placed) {
        if (written && placeError == EEXIST) {
            // Another process placed its key first. Its key is returned, so both processes protect
            // with the same one.
            QByteArray theirs;
            if (readKey(path, theirs) == KeyState::Good)
                return theirs;
        }
        throw ECorvaneError(QStringLiteral("The key file %1 cannot be written").arg(path));
    }
    // Syncing the folder makes the new directory entry itself last through a crash; a failure here
    // is not reported, since the key is already in place.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return key;
}

// Temporary key files that a creation killed half-way left beside the key
// file ("<key>.new.<process id>"): removed unless their process still runs
// (it may be creating its key right now).
void removeStrayTemporaryKeys(const QString& path)
{
    const QFileInfo key(path);
    const QString prefix = key.fileName() + QStringLiteral(".new.");
    const QStringList names = QDir(key.absolutePath()).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        bool ok = false;
        const qint64 pid = QStringView(name).mid(prefix.size()).toLongLong(&ok);
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means that it
        // does but belongs to another user. This process's own id counts as not running, since the
        // sweep comes before it writes a key and such a file must be an earlier process's. A
        // suffix that is no number also counts as a leftover.
        const bool running = ok && pid > 0 && pid != ::getpid() && pid <= std::numeric_limits<pid_t>::max()
                             && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        if (!running)
            QFile::remove(key.absolutePath() + QLatin1Char('/') + name);
    }
}

// Remembers the last path swept, so the folder is not listed for each password; another path is
// swept anew.
void removeStrayTemporaryKeysOnce(const QString& path)
{
    static QString done;
    if (done == path)
        return;
    removeStrayTemporaryKeys(path);
    done = path;
}

QString damagedKeyText(const QString& path)
{
    return QStringLiteral("The key file %1 is not a key (it is not %2 bytes long): the passwords and remote codes "
                          "stored with it cannot be read. It is left as it is: restore it from a copy, or remove "
                          "it to start a new key and then enter them again.")
        .arg(path)
        .arg(kKeySize);
}

// The user's key for protecting a new value: created when there is none. A
// file that is not a key is never replaced: values stored with it, in this or
// any other installation, may still be recovered from it.
QByteArray keyForProtecting()
{
    initSodium();
    const QString path = SecretKeyFilePath();
    removeStrayTemporaryKeysOnce(path);
    QByteArray key;
    switch (readKey(path, key)) {
    case KeyState::Good: return key;
    case KeyState::Missing: return writeNewKey(path);
    case KeyState::Damaged: throw ESecretUnreadable(damagedKeyText(path));
    }
    return key;
}

// The user's key for reading a stored value; never a new one.
QByteArray keyForReading()
{
    initSodium();
    const QString path = SecretKeyFilePath();
    removeStrayTemporaryKeysOnce(path);
    QByteArray key;
    const KeyState state = readKey(path, key);
    if (state == KeyState::Damaged)
        throw ESecretUnreadable(damagedKeyText(path));
    if (state != KeyState::Good)
        throw ESecretUnreadable(QStringLiteral("A stored password or remote code cannot be read: the key file %1 "
                                               "is missing or damaged. Enter it again.")
                                    .arg(path));
    return key;
}

QString unreadableText()
{
    return QStringLiteral("A stored password cannot be read with this computer's key (%1): it was stored with "
                          "another key. Enter it again.")
        .arg(SecretKeyFilePath());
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

// The stored text is the prefix and the base64 of nonce, authentication tag and ciphertext, in
// that order. An 8-byte password gives 24 + 16 + 8 = 48 bytes, thus 64 base64 characters and 69
// with the prefix. Empty text stays empty and needs no key.
QString ProtectSecret(const QString& plain)
{
    if (plain.isEmpty())
        return QString();
    const QByteArray key = keyForProtecting();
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
    // Keeps the message size below from going negative when the stored text was cut short or is
    // not base64.
    if (box.size() < overhead)
        throw ESecretUnreadable(unreadableText());
    const QByteArray key = keyForReading();
    QByteArray message(box.size() - overhead, Qt::Uninitialized);
    const auto* nonce = bytes(box);
    // The length passed covers tag and ciphertext but not the nonce. The tag is checked during
    // opening, so another key or an altered text fails here instead of giving wrong characters.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES),
                                   nonce, bytes(key))
        != 0)
        throw ESecretUnreadable(unreadableText());
    return QString::fromUtf8(message);
}

namespace {

// Nothing random goes in: the same code and key give the same text, which CodeMatches depends on.
// The code is hashed as decimal text, and the 32-byte hash becomes 44 base64 characters after the
// prefix.
QString codeHash(qint32 code, const QByteArray& key)
{
    const QByteArray text = QByteArray::number(code);
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, bytes(text), static_cast<unsigned long long>(text.size()),
                       bytes(key), static_cast<size_t>(key.size()));
    return kCodePrefix + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), sizeof hash).toBase64());
}

} // namespace

QString ProtectCode(qint32 code)
{
    return codeHash(code, keyForProtecting());
}

// A hashed code needs the key file and raises ESecretUnreadable without it; under a replaced key
// it simply does not match.
bool CodeMatches(const QString& stored, qint32 code)
{
    if (stored.startsWith(kCodePrefix)) {
        const QByteArray a = codeHash(code, keyForReading()).toLatin1();
        const QByteArray b = stored.toLatin1();
        // sodium_memcmp takes one length for both sides, so the sizes are compared first; its
        // running time does not depend on where the texts differ.
        return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
    }
    bool ok = false;
    const qint32 plain = stored.trimmed().toInt(&ok);
    // toInt gives 0 on failure, so without ok an empty or non-numeric text would match code 0.
    return ok && plain == code;
}

} // namespace corvane
