#pragma once
// The SIP identity of one AoIP line: user and display name with the Ethernet
// module of SIP (direct SIP), or user and display name, provider and
// authentication (SIP proxy), which a stored proxy SIP account may fill.
// "Apply" writes the line, sends the AoIP interface (change 110) and tells the
// panels that the SIP parameters changed. The password edit is masked, offers
// no Copy, and its value is never logged nor shown.
#include "config/uDeviceDialog.h"
#include "storage/udmProfiles.h"

#include <QPointer>

#include <memory>
#include <vector>

class QLineEdit;
class QMenu;
class TCorvane;

namespace Ui {
class TfmChannelIFAOIPSIPParams;
}

class TfmChannelIFAOIPSIPParams : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmChannelIFAOIPSIPParams(QWidget* Owner, int Channel, TCorvane* Device);
    ~TfmChannelIFAOIPSIPParams() override;

    // Header, page by the line's mode, fields, providers; refreshes the open provider list.
    void RefreshLine();
    void load() override { RefreshLine(); }
    void apply() override;

    void BOkClick();
    void BManageProvidersClick();
    void bSIPAccountsClick();
    // The user chose an account: asks before copying it into the fields.
    void cbSIPAccountsChange();
    void copy1Click();
    void paste1Click();

    // The providers list: the configured providers of the device's book.
    void FillProviders();
    // The accounts list, the account matching the proxy fields selected.
    void FillAccounts();
    // The context menu's target (a right-button press on a proxy edit).
    void SetMenuTarget(QLineEdit* Edit);
    QMenu* ContextMenu() const { return m_menu; }

    QPointer<QDialog> FProviders;
    // The proxy SIP accounts window, open modally from "Manage Proxy SIP Accounts".
    QPointer<QDialog> FAccounts;

    std::unique_ptr<Ui::TfmChannelIFAOIPSIPParams> ui;

protected:
    void Closing() override;

private:
    void BindEdits();
    void ReadAccounts();

    std::vector<TSipAccountRow> m_accounts;
    QMenu* m_menu = nullptr;
    QPointer<QLineEdit> m_menuTarget;
    QString m_copyText;
};
