#include "shell/ufmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("QVK ControlCORVANE"));
    QApplication::setApplicationName(QStringLiteral("QVK ControlCORVANE"));
    TfmMain main;
    main.show();
    return app.exec();
}
