#pragma once
// The installation's proxy SIP accounts: a list page with the grid and a
// detail page that edits one account. An account is stored only by "Apply",
// its password protected; the password is never shown in plain.
//
// The SIP parameters dialog and the contact dialog keep one of these, fill
// their account lists from Accounts() (column ColDescription) and open it
// modally from "Manage Proxy SIP Accounts".
#include "config/uSipAccountRules.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfmProxySIPAccounts;
}

class TdmADOConnection;

class TfmProxySIPAccounts : public QDialog {
    Q_OBJECT
public:
    // Connection: the installation's database module, not owned; it outlives the window.
    TfmProxySIPAccounts(QWidget* Owner, const TdmADOConnection* Connection);
    ~TfmProxySIPAccounts() override;

    // The accounts as the table last read them.
    const corvane::TSipAccountsModel& Accounts() const { return m_model; }
    // Reads the table again; the current row stays on the same account when it is still there.
    void Reload();

    // Handlers.
    void bNewClick();
    void bEditClick();
    void bDeleteClick();
    void BEdit1Click();
    void B3Click();
    void BCloseClick();

    bool OnDetailPage() const;
    // The account on the grid's current row; none when there is none.
    const corvane::TSipAccount* CurrentAccount() const;

    std::unique_ptr<Ui::TfmProxySIPAccounts> ui;

private:
    void ShowDetail(const corvane::TSipAccount& Account, const QString& PlainPwd);
    void ShowList();
    void UpdateButtons();
    void SelectAccount(int IdAccountSIP);
    QWidget* EditOf(corvane::TSipAccountField Field) const;

    const TdmADOConnection* m_connection;
    corvane::TSipAccountsModel m_model;
    corvane::TSipAccount m_editing; // the account on the detail page (id 0 for a new one)
};
