#pragma once
// A device's network settings kept as configuration items: SNMP trap
// targets, the syslog client, remote control and the control protocol, one
// page each. A field the user has not changed follows the device's reports.
// "Apply", on whichever page, checks the fields, asks the network warning
// (the reboot warning when the protocol goes), then writes the model and
// sends every page with a field that differs from what the dialog last showed
// of the device (a choice put back is no change): SNMP and syslog (change
// 130), remote control (change 132), the protocol item last (change 132); a
// used password is then stored as the code the device's password is checked
// against.
#include "config/ufmEthernetConfigConfirm.h"
#include "config/uNetworkRules.h"

#include <memory>
#include <optional>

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
    // The pages with a field that differs from what the dialog last showed of the device.
    corvane::TNetworkPages Changed() const;

    std::unique_ptr<Ui::TfmNetWorkManagement> ui;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowForm(const corvane::TNetworkForm& Form);
    void ShowSysLogState();
    void Commit(std::optional<int> DefaultPassword, const corvane::TNetworkPages& Pages);
    QFrame* SelectorOf(QObject* Watched) const;

    bool FSysLogEnabled = false;
    // What the controls last showed of the device, and the items it came from.
    std::optional<corvane::TNetworkForm> FShown;
    std::unique_ptr<TConfigList> FLoaded;
    TCorvaneModel FModel = 0;
};
