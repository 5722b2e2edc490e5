#pragma once
// The main window: the only window that exists when the program starts.
#include <QMainWindow>

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;
};
