#pragma once
// The remote reset of a device: one HTTP GET of "/Reset" on its address,
// answer and errors ignored.
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace corvane {

// http://<address>/Reset for a valid IPv4 address; an empty URL otherwise.
QUrl WebResetUrl(const QString& Ip);
// Sends the GET without waiting; false (nothing sent) for an unusable address.
bool SendWebReset(QNetworkAccessManager& Http, const QString& Ip);

} // namespace corvane
