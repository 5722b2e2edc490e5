#pragma once
// Every place that writes or shows XML received from a device masks the
// device's secrets first: the content of every `password` element and of every
// element whose name ends in `_password` becomes "****". Nothing else of the
// body changes. Works on bodies that do not parse (truncated, malformed): a
// secret whose end tag never comes is masked to the end of the body.
#include <QByteArray>
#include <QString>

namespace corvane {

QByteArray MaskXmlPasswords(const QByteArray& body);
QString MaskXmlPasswords(const QString& body);

// Masks a byte stream that arrives in pieces (a link's received texts), so
// that no cut between pieces lets a secret through: text that the next piece
// may still turn into a secret, or finish, is held back until it is complete.
class XmlSecretStreamMasker {
public:
    // The masked text that may be shown now; the rest is held.
    QByteArray Feed(const QByteArray& piece);
    // What is held, masked as the end of a body; then a fresh stream.
    QByteArray Finish();
    // The next piece may begin anywhere, even inside a secret: drop what is
    // held and show nothing up to the start of the next message.
    void Resync();
    qsizetype HeldSize() const { return m_held.size(); }

    // More than this held means no well-formed element is coming.
    static constexpr qsizetype kMaxHeld = 1024 * 1024;

private:
    QByteArray m_held;
    bool m_resync = false;
};

// The secret rule itself, on an element's local name: "password" or "*_password".
bool IsSecretElementName(QStringView localName);

} // namespace corvane
