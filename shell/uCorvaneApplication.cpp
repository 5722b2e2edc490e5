/*
 * Stops exceptions that leave an event handler before they reach Qt's event loop.
 * TCorvaneApplication overrides notify, where Qt delivers events, and passes a caught error's text
 * to Escaped. That function logs it, then calls the handler kept by SetEscapedErrorHandler, or
 * ReportError when that one is empty.
 */
#include "shell/uCorvaneApplication.h"

#include "device/ui/uErrorReport.h"

#include <QDebug>
#include <QEvent>

namespace {

TCorvaneApplication::TEscapedErrorHandler& Handler()
{
    static TCorvaneApplication::TEscapedErrorHandler handler;
    return handler;
}

// The receiver may be gone with the error: only the event's type is named.
void Escaped(QEvent::Type Type, const QString& Error)
{
    qCritical().noquote() << "An error escaped the handler of an event of type" << int(Type) << ":" << Error;
    if (const auto& handler = Handler())
        handler(Error);
    else
        corvane::ReportError(nullptr, QStringLiteral("An action of the program"), Error);
}

} // namespace

TCorvaneApplication::TCorvaneApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TCorvaneApplication::notify(QObject* Receiver, QEvent* Event)
{
    // Taken before delivery: a handler may have deleted the event by the time a catch block needs
    // its type.
    const QEvent::Type type = Event ? Event->type() : QEvent::None;
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& e) {
        Escaped(type, QString::fromUtf8(e.what()));
    } catch (...) {
        Escaped(type, QStringLiteral("Unknown error."));
    }
    return false;
}

void TCorvaneApplication::SetEscapedErrorHandler(TEscapedErrorHandler Handler_)
{
    Handler() = std::move(Handler_);
}
