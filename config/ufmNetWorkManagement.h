#pragma once
// A device's network settings kept as configuration items: SNMP trap
// targets, the syslog client, remote control and the control protocol, one
// page each. A page the user has not changed follows the device's reports.
// "Apply" checks every field, asks the network warning, then writes the model
// and sends the pages the user changed: on the Protocol page only the
// protocol item (change 132), elsewhere SNMP and syslog (change 130) and
// remote control (change 132), after which a used password is stored as the
// code the device's password is checked against.
#include "config/ufmEthernetConfigConfirm.h"
#include "config/uNetworkRules.h"

#include <initializer_list>
#include <memory>

class QFrame;
class QWidget;

namespace Ui {
class TfmNetWorkManagement;
} // namespace Ui

class TfmNetWorkManagement : public corvane::TNetworkDialog {
    Q_OBJECT
public:
    TfmNetWorkManagement(QWidget* Owner, TCorvane* Device);
    ~TfmNetWorkManagement() override;

    void load() override;

    void BOkClick();
    // Shows page Page (0 SNMP, 1 SysLog, 2 Remote control, 3 Protocol) and marks its selector.
    void SelectPage(int Page);
    void ImgSysLogEnableClick();
    void CoutgoingconnectionmodeChange();
    void ckValidateClick();

    // What the controls hold now.
    corvane::TNetworkForm Form() const;
    bool SysLogEnabled() const { return FSysLogEnabled; }
    // The pages the user changed.
    const corvane::TNetworkPages& Changed() const { return FChanged; }

    std::unique_ptr<Ui::TfmNetWorkManagement> ui;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowForm(const corvane::TNetworkForm& Form);
    void ShowSysLogState();
    void Commit(int Page, const corvane::TNetworkForm& Form, std::optional<int> DefaultPassword,
                const corvane::TNetworkPages& Pages);
    QFrame* SelectorOf(QObject* Watched) const;
    void ChangedOnEdit(int Page, std::initializer_list<QWidget*> Controls);

    bool FSysLogEnabled = false;
    corvane::TNetworkPages FChanged{};
    TCorvaneModel FModel = 0;
};
