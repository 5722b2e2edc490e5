#pragma once
// Secrets kept in the installation database: the per-user key file and the
// protected forms of a SIP password (reversible) and a remote-control code
// (a keyed hash that compares equal for the same code).
#include <QString>

namespace corvane {

// Path of the per-user key file, under RegistryMirrorDir().
QString SecretKeyFilePath();

// Protects a password for storage; an empty password stays empty.
// Raises ECorvaneError when the key cannot be read or created.
QString ProtectSecret(const QString& plain);
// The password of a stored value: a protected value is decrypted, a plain value
// (older files) is returned as it is. A protected value that does not decrypt
// with this user's key gives an empty text.
QString RevealSecret(const QString& stored);
bool IsProtectedSecret(const QString& stored);

// The stored form of a remote-control code.
QString ProtectCode(qint32 code);
// The stored value equals the code, whether protected or plain.
bool CodeMatches(const QString& stored, qint32 code);

} // namespace corvane
