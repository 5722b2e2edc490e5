#pragma once
// Vu-meter window of a one-channel device: four meters.
#include "device/ui/uVumeterOstrand.h"
#include "device/uVumeterDevice.h"

#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;

class TfmVumeterXOstrand : public QWidget {
    Q_OBJECT
public:
    TfmVumeterXOstrand(QWidget* Owner, bool ShowPrgCrd, corvane::VumeterDevice Device);
    ~TfmVumeterXOstrand() override;

    corvane::VumeterDevice Device;
    std::unique_ptr<TVumeterControlOstrand> Control;
    std::function<void(QObject* Sender)> OnVumeterClose;

    QLabel* Image1 = nullptr;
    QFrame* Panel9 = nullptr;
    QLabel* LCorvane = nullptr;
    QLabel* LIP = nullptr;
    QFrame* PanelCH1 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* lbCH1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};
