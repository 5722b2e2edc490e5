#pragma once
// The panel of a device whose model the installation does not know yet
// (type 0 or above 8), typically one added by address that never answered.
// On connection it asks the device only who it is (list_info); once the
// answer has stored a known model, the panel list replaces it by the panel of
// that model. A dropped connection is not tried again.
#include "panels/ufmCorvaneVisual01.h"

#include <QPointer>

#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class TfmCorvaneUnknownVisual;
}

namespace corvane::panels {
// A list_info answer replaces the unknown panel only when it stored one of
// the known models (1 to 8): any other value would bring this panel back and
// connect again for ever.
bool ReplacesUnknownPanel(TCorvaneModel StoredModel);
// The next interval of the "Trying to connect ..." blink, by whether the
// label is shown now: on for half a second every five and a half.
int TryingBlinkInterval(bool Shown);
} // namespace corvane::panels

namespace corvane {
class THoverHint;
}

class TfmCorvaneUnknownVisual : public TfmCorvaneVisual {
    Q_OBJECT
public:
    TfmCorvaneUnknownVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host, int Port, int ViewMode,
                            TdmADOProjects* Projects, int IdCorvaneDDBB);
    ~TfmCorvaneUnknownVisual() override;

    // ---- the ten operations: only these three do anything here
    void BindDeviceEvents() override;
    void ApplyColour() override;
    void CloseVumeter() override {}
    void ShowInitialState(int) override {}
    void ShowConnectionState(int) override {}
    void RefreshDialogs() override {}
    void RecreateDevice(TdmADOConnection*) override {}
    void SetViewMode(int) override {}
    void CloseChildForms(bool) override {}
    void CloseCodecSelection() override {}

    // ---- user actions
    void Delete1Click();

    // The help mark's hint, none while not shown.
    QWidget* InfoUser() const;
    QTimer* TimerShake00 = nullptr;
    std::unique_ptr<Ui::TfmCorvaneUnknownVisual> ui;

private:
    corvane::THoverHint* FHint = nullptr;

    void DoListInfoReceived();
    void TimerShake00Timer();
};
