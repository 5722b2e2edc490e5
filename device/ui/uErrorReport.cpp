/*
 * Logs a failure at once, then queues a message box to the application's event loop.
 */
#include "device/ui/uErrorReport.h"

#include "device/ui/uMessageService.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace corvane {

void ReportError(QWidget* Parent, const QString& What, const QString& Error)
{
    // One arg call fills both places, so a "%2" inside What stays as written.
    const QString text = QStringLiteral("%1 failed.\r\n\r\n%2").arg(What, Error);
    qWarning().noquote() << QString(text).replace(QLatin1String("\r\n"), QLatin1String(" "));
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue to: the log entry is all.
    if (!app)
        return;
    // Shown from the event loop: the handler and its window finish first.
    QMetaObject::invokeMethod(
        app,
        [parent = QPointer<QWidget>(Parent), text] {
            // Parent is null here if the window was destroyed meanwhile; the box then opens
            // without one.
            MessageService::Ask(parent.data(), text, MessageService::TButtons::Ok, {}, MessageService::TIcon::Warning);
        },
        Qt::QueuedConnection);
}

} // namespace corvane
