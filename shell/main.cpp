#include "device/udmDemoCorvane.h"
#include "shell/ufmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("QVK ControlCORVANE"));
    QApplication::setApplicationName(QStringLiteral("QVK ControlCORVANE"));
    // Links in demonstration mode answer from the canned replies.
    corvane::RegisterDemoSimulator();
    TfmMain main;
    main.show();
    return app.exec();
}
