#include "device/udmDemoCorvane.h"
#include "shell/ufmMain.h"
#include "shell/ufmPing.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("QVK ControlCORVANE"));
    QApplication::setApplicationName(QStringLiteral("QVK ControlCORVANE"));
    // Links in demonstration mode answer from the canned replies.
    corvane::RegisterDemoSimulator();
    TfmPing::Install();
    TfmMain main;
    main.show();
    return app.exec();
}
