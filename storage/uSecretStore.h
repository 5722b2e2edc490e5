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

// Path of the per-user key file, under RegistryMirrorDir().
QString SecretKeyFilePath();

// Whether stored values depend on the current key. A damaged key file is
// replaced by a new key only when no value depends on it; the open
// installation answers for its own values. Registered per owner; a later
// registration replaces an earlier one, and only its owner clears it.
void SetProtectedValuesProbe(const void* owner, std::function<bool()> probe);
void ClearProtectedValuesProbe(const void* owner);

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
