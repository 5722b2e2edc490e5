#pragma once
// The call dialog of one channel: a destination typed, or picked from the
// device's register of calls, its contact book or another installed device;
// a picked contact re-configures the channel first. "Call" hands the
// destination to the dispatcher through the dialog port.
#include "calls/uCallDialogPort.h"
#include "calls/ufmCallOnChannelOpeners.h"
#include "calls/ufmCallOnChannelRules.h"
#include "calls/ui/ufmLastCalls.h"
#include "calls/ui/ufrCallFrames.h"

#include <QDialog>
#include <QPointer>

namespace Ui {
class TfmCallOnChannel;
}

class TfmCallOnChannel : public QDialog, public TCallDialogPort {
    Q_OBJECT
public:
    // Request.Device and Request.Devices are not owned; a device freed meanwhile closes the dialog.
    explicit TfmCallOnChannel(const TCallDialogRequest& Request, QWidget* Owner = nullptr);
    ~TfmCallOnChannel() override;

    // The dispatcher's port.
    QWidget* Window() override { return this; }
    void ShowDialog() override;
    void CloseDialog() override;
    void DisableDestination(const QString& Text) override;
    void LoadDestination() override;
    void RefreshContacts() override;
    int DeviceId() const override;

    // Actions.
    void DoCall();
    void SetDestination(const QString& Text);
    void ApplyContact(const TContact& Contact);
    void BCallBookClick();
    void BLastCallsClick();
    void BGeneralClick();
    void RefreshAll();

    // What the pages hold, for the tests and the owner.
    corvane::TCallOnChannelLogic& Logic() { return m_logic; }
    const corvane::TfrRegisteredCallList& CallFrames() const { return m_callFrames; }
    const corvane::TfrContactCallList& ContactFrames() const { return m_contactFrames; }
    const corvane::TfrEquipmentCallList& EquipmentFrames() const { return m_equipmentFrames; }
    TfmLastCalls* LastCallsWindow() const { return m_lastCalls.data(); }
    QWidget* PickerWindow() const;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;

private:
    void ShowTexts();
    void FillCallsPage();
    void FillContactsPage();
    void FillQuickDestinations();
    void ShowReplicas();
    void TakeLineReplicas();
    void PageControlChange(int Index);
    void DoCloseForm(QObject* Form);
    void ReleaseChildren();

    Ui::TfmCallOnChannel* ui;
    corvane::TCallOnChannelLogic m_logic;
    corvane::TfrRegisteredCallList m_callFrames;
    corvane::TfrContactCallList m_contactFrames;
    corvane::TfrEquipmentCallList m_equipmentFrames;
    corvane::TContactPickerPort* m_picker = nullptr;
    QPointer<QObject> m_opener; // the dispatcher
    QPointer<QWidget> m_pickerWindow;
    QPointer<TfmLastCalls> m_lastCalls;
    QPointer<QWidget> m_general;
    bool m_closed = false;
};

namespace corvane {
// The dispatcher's factory of the call dialog.
TCallDialogPort* MakeCallDialog(const TCallDialogRequest& Request);
} // namespace corvane
