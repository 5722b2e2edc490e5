#pragma once
// Secrets kept in the installation database: the per-user key file and the
// protected forms of a SIP password (reversible) and a remote-control code
// (a keyed hash that compares equal for the same code).
#include "protocol/uCorvaneErrors.h"

#include <QString>

#include <functional>

namespace corvane {

// A stored secret that this computer's key cannot read (the key file is
// missing, damaged or another one): callers show the text and ask the user for
// the secret again; they never use an empty one in its place.
class ESecretUnreadable : public ECorvaneError {
public:
    using ECorvaneError::ECorvaneError;
};

// Path of the per-user key file, under RegistryMirrorDir(). A file there that
// is not a key is never replaced: reading and protecting raise
// ESecretUnreadable naming it, and the user decides.
QString SecretKeyFilePath();

// Protects a password for storage; an empty password stays empty.
// Raises ECorvaneError when the key cannot be read or created, or when others
// may read the key file.
QString ProtectSecret(const QString& plain);
// The password of a stored value: a protected value is decrypted, a plain value
// (older files) is returned as it is. Raises ESecretUnreadable when a protected
// value does not decrypt with this user's key.
QString RevealSecret(const QString& stored);
bool IsProtectedSecret(const QString& stored);

// The stored form of a remote-control code.
QString ProtectCode(qint32 code);
// The stored value equals the code, whether protected or plain. Raises
// ESecretUnreadable for a protected value when there is no usable key.
bool CodeMatches(const QString& stored, qint32 code);

} // namespace corvane
