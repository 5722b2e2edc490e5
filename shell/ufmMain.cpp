#include "shell/ufmMain.h"

#include <QApplication>

TfmMain::TfmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QApplication::applicationDisplayName());
    resize(1024, 700);
}

TfmMain::~TfmMain() = default;
