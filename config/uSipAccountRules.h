#pragma once
// What the proxy SIP accounts window decides, without a screen: the keys its
// edits take, the order of its checks, and the rows of its grid. The SIP
// parameters dialog uses the same key sets and the same grid model.
#include "storage/uProfileOperations.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace corvane {

// Key sets (MakeFilteredEdit, config/uDialogKit.h): a key outside is
// dropped, a paste keeps only what is inside.
bool IsSipUserNameChar(QChar C);    // letters, digits and ;:&=+$,-_.!~*'()
bool IsSipDisplayNameChar(QChar C); // the same and the blank
bool IsSipRealmChar(QChar C);       // letters, digits, '-' and '.'

// The fields of an account in the order they are checked.
enum class TSipAccountField { Description, UserName, DisplayName, AuthUser, AuthPwd, AuthRealm, ProviderName };
// The caption of the field's label, as the message names it.
QString SipAccountFieldCaption(TSipAccountField Field);
// The first empty field in check order; false when every field is filled.
bool FirstMissingSipField(const TSipAccount& Account, const QString& PlainPwd, TSipAccountField& Missing);
// "%s required!" filled with the field's caption.
QString SipFieldRequiredText(TSipAccountField Field);
// An account edited here was deleted meanwhile (in another accounts window).
QString SipAccountGoneText();

// What the grid shows in place of a password.
QString MaskedPassword(const QString& Stored);

// The accounts as the grid shows them: "Id", Description, DisplayName,
// UserName, AuthUser, AuthPwd (masked), AuthRealm, ProviderName. Column 1
// (Description) is the text of a list of accounts.
class TSipAccountsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { ColId, ColDescription, ColDisplayName, ColUserName, ColAuthUser, ColAuthPwd, ColAuthRealm,
                   ColProviderName, ColCount };
    using QAbstractTableModel::QAbstractTableModel;

    void SetAccounts(std::vector<TSipAccount> Accounts);
    const TSipAccount* Account(int Row) const;
    int RowOfAccount(int IdAccountSIP) const;
    const std::vector<TSipAccount>& Accounts() const { return m_accounts; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    std::vector<TSipAccount> m_accounts;
};

} // namespace corvane
