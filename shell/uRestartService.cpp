/*
 * Holds one replaceable starter for the whole process, and closes the main window before the
 * program's file is launched anew.
 */
#include "shell/uRestartService.h"

#include <QCoreApplication>
#include <QProcess>

namespace corvane {

namespace {
RestartService::Starter& current()
{
    // Local to the function, so it is built on first use, whether that comes from setting or from
    // starting.
    static RestartService::Starter starter;
    return starter;
}
} // namespace

void RestartService::SetStarter(Starter starter) { current() = std::move(starter); }

bool RestartService::StartProgramAgain()
{
    if (const auto& starter = current())
        return starter();
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

void EndProgramAfterRepair(bool Restart, const std::function<void()>& CloseMainWindow)
{
    if (CloseMainWindow)
        CloseMainWindow();
    if (Restart)
        RestartService::StartProgramAgain();
}

} // namespace corvane
