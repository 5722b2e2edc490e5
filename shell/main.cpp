#include "device/udmDemoCorvane.h"
#include "shell/uCorvaneApplication.h"
#include "shell/ufmMain.h"
#include "shell/ufmPing.h"

int main(int argc, char** argv)
{
    // Its dispatch catches what a handler lets escape: logged and reported, the program goes on.
    TCorvaneApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("QVK ControlCORVANE"));
    QApplication::setApplicationName(QStringLiteral("QVK ControlCORVANE"));
    // Links in demonstration mode answer from the canned replies.
    corvane::RegisterDemoSimulator();
    TfmPing::Install();
    TfmMain main;
    // Other windows (a notice, a pop-up) may still be open when the main window has closed.
    QObject::connect(&main, &TfmMain::ProgramEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    main.showMaximized();
    return app.exec();
}
