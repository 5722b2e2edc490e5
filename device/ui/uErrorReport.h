#pragma once
// Errors that reach a window's handler (a failing installation database, a
// key that cannot be read) are logged and shown to the user, and the program
// goes on: no exception leaves a slot or a timer.
#include <QString>

#include <exception>

class QWidget;

namespace corvane {

// Logs the failure and shows it in a warning box once the running handler
// has returned (no nested loop inside the handler). What names the action,
// as in "Applying the contact": the box reads "Applying the contact failed.".
void ReportError(QWidget* Parent, const QString& What, const QString& Error);

// Runs a window handler's work; an error it raises is reported as above.
// True when the work ran to its end.
template <typename Work>
bool Reported(QWidget* Parent, const QString& What, Work&& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        ReportError(Parent, What, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(Parent, What, QStringLiteral("Unknown error."));
    }
    return false;
}

} // namespace corvane
