#pragma once
// The plain panel of a device whose model has no panel of its own yet: the
// description, the address, the connection state, the two channel status lines
// and the vu-meter button. It relays every device event the panel list knows.
#include "panels/ufmCorvaneVisual01.h"

#include <QPointer>

class QAction;
class QPushButton;
class QTimer;

class TfmCorvaneGenericVisual : public TfmCorvaneVisual {
    Q_OBJECT
public:
    TfmCorvaneGenericVisual(TCorvaneModel ModelType, QWidget* Owner, TdmADOConnection* Connection, const QString& Host,
                            int Port, int ViewMode, TdmADOProjects* Projects, int IdCorvaneDDBB);
    ~TfmCorvaneGenericVisual() override;

    void BindDeviceEvents() override;
    void ShowInitialState(int State) override;
    void ShowConnectionState(int State) override;
    void RefreshDialogs() override;
    void RecreateDevice(TdmADOConnection* Connection) override;
    void SetViewMode(int Mode) override;
    void CloseChildForms(bool All) override;
    void CloseCodecSelection() override;
    void CloseVumeter() override;
    void ApplyColour() override;

    // Opens the vu-meter window once; the button's action.
    void OpenVumeter();

    // The panel menu's commands.
    QAction* ActDelete = nullptr;
    QAction* ActTemporalConnect = nullptr;
    QAction* ActTemporalDisconnect = nullptr;

    QLabel* LIP = nullptr;
    QLabel* LStatusScreen = nullptr;
    QFrame* PanelFrame = nullptr; // the coloured frame: red idle or disconnected, green connected
    QPushButton* BVu = nullptr;
    QPushButton* BCall[2] = {nullptr, nullptr};
    QPushButton* BOnAir[2] = {nullptr, nullptr};
    QPointer<QWidget> Vumeter;
    QTimer* TimerNotifyExample = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AskDelete();
    void ShowMenu(const QPoint& At);
    void SetFrameColour(int Colour);
    void SetControlsEnabled(bool Enabled);
    void BlinkTick();
    // The row's IsTCPIPClient read again at a connection state and kept for the blink.
    bool ReadClientFlag();
    bool FClient = true;
};
