#pragma once
// Vu-meter window of a two-channel device: eight meters, channel 1 then 2.
#include "device/ui/uVumeterBrisalTalum.h"
#include "device/uVumeterDevice.h"

#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;

class TfmVumeterX : public QWidget {
    Q_OBJECT
public:
    // Owner is the device's panel; ShowPrgCrd names the channels "PRG" and "CRD".
    TfmVumeterX(QWidget* Owner, bool ShowPrgCrd, corvane::VumeterDevice Device);
    ~TfmVumeterX() override;

    corvane::VumeterDevice Device;
    std::unique_ptr<TVumeterControlBrisalTalum> Control;
    std::function<void(QObject* Sender)> OnVumeterClose;

    QLabel* Image1 = nullptr;
    QFrame* Panel9 = nullptr;
    QLabel* LCorvane = nullptr;
    QLabel* LIP = nullptr;
    QFrame* PanelCH1 = nullptr;
    QFrame* PanelCH2 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel6 = nullptr;
    QFrame* Panel7 = nullptr;
    QFrame* Panel8 = nullptr;
    QLabel* lCH1 = nullptr;
    QLabel* LCH2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

namespace corvane {
// Title panel, window flags and size shared by both vu-meter windows.
void SetUpVumeterWindow(QWidget* Window, int ClientWidth, QFrame*& Panel9, QLabel*& LCorvane, QLabel*& LIP,
                        QLabel*& Image1);
// Frees the controller, then tells the opener.
void CloseVumeterWindow(QWidget* Window, const std::function<void()>& FreeControl,
                        const std::function<void(QObject*)>& OnVumeterClose);
} // namespace corvane
