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

// The secret rule itself, on an element's local name: "password" or "*_password".
bool IsSecretElementName(QStringView localName);

} // namespace corvane
