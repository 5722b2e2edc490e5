/*
 * Builds the reset address from a checked IPv4 text and sends it as a GET whose reply nobody
 * reads.
 */
#include "shell/uWebReset.h"

#include "protocol/uCorvaneBrisalConstUtils.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace corvane {

namespace {
// A device that takes the request but never answers does not keep it open.
constexpr int kResetTimeoutMs = 15000;
} // namespace

QUrl WebResetUrl(const QString& Ip)
{
    if (!IsValidIPv4(Ip))
        return QUrl();
    const QHostAddress address(Ip);
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // The host is written from the parsed address, not from the text as given.
    url.setHost(address.toString());
    url.setPath(QStringLiteral("/Reset"));
    return url;
}

bool SendWebReset(QNetworkAccessManager& Http, const QString& Ip)
{
    const QUrl url = WebResetUrl(Ip);
    if (!url.isValid() || url.isEmpty())
        return false;
    QNetworkRequest request(url);
    request.setTransferTimeout(kResetTimeoutMs);
    QNetworkReply* reply = Http.get(request);
    // The reply frees itself once finished, which the timeout also brings about, so no caller has
    // to keep it.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    return true;
}

} // namespace corvane
