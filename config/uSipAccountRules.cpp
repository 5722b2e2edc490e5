/*
 * Decides which characters the SIP account fields take, which empty field is reported and what the
 * account grid displays. The field found by FirstMissingSipField is what SipFieldRequiredText
 * expects, and the message is built on the label's caption, so changing a caption changes the
 * message too. The grid model holds its own vector of accounts, replaced as a whole by SetAccounts
 * and read by its other methods.
 */
#include "config/uSipAccountRules.h"


namespace corvane {

namespace {

// Compares codes because QChar's own letter and digit tests would also accept accented letters and
// the digits of other scripts.
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

} // namespace

// The display name set builds on this one, so a character added here is accepted there as well;
// the realm keeps a separate set.
bool IsSipUserNameChar(QChar C)
{
    return isAsciiLetterOrDigit(C) || QStringLiteral(";:&=+$,-_.!~*'()").contains(C);
}

bool IsSipDisplayNameChar(QChar C) { return C == QLatin1Char(' ') || IsSipUserNameChar(C); }

bool IsSipRealmChar(QChar C) { return isAsciiLetterOrDigit(C) || C == QLatin1Char('-') || C == QLatin1Char('.'); }

QString SipAccountFieldCaption(TSipAccountField Field)
{
    switch (Field) {
    case TSipAccountField::Description: return QStringLiteral("Account Description:");
    case TSipAccountField::UserName: return QStringLiteral("User name :");
    case TSipAccountField::DisplayName: return QStringLiteral("display name :");
    case TSipAccountField::AuthUser: return QStringLiteral("User :");
    case TSipAccountField::AuthPwd: return QStringLiteral("Password :");
    case TSipAccountField::AuthRealm: return QStringLiteral("Realm :");
    case TSipAccountField::ProviderName: return QStringLiteral(" Proxy Provider ");
    }
    return {};
}

// Missing is written only when the result is true. A field holding just a blank counts as filled.
bool FirstMissingSipField(const TSipAccount& Account, const QString& PlainPwd, TSipAccountField& Missing)
{
    // The table's order is the order of the checks: with user name and realm both empty, the user
    // name is reported. The password tested is the plain text passed in, not the account's stored
    // one.
    const std::pair<TSipAccountField, const QString*> order[] = {
        {TSipAccountField::Description, &Account.Description}, {TSipAccountField::UserName, &Account.UserName},
        {TSipAccountField::DisplayName, &Account.DisplayName}, {TSipAccountField::AuthUser, &Account.AuthUser},
        {TSipAccountField::AuthPwd, &PlainPwd},                {TSipAccountField::AuthRealm, &Account.AuthRealm},
        {TSipAccountField::ProviderName, &Account.ProviderName}};
    for (const auto& [field, value] : order) {
        if (value->isEmpty()) {
            Missing = field;
            return true;
        }
    }
    return false;
}

QString SipAccountGoneText()
{
    return QStringLiteral("This SIP account no longer exists: it was deleted in another window.");
}

QString SipFieldRequiredText(TSipAccountField Field)
{
    // For the realm this reads "Realm : required!", as the caption's colon is kept.
    return QStringLiteral("%1 required!").arg(SipAccountFieldCaption(Field));
}

// An empty value stays empty, so the grid still shows whether a password is set.
QString MaskedPassword(const QString& Stored)
{
    // A fixed width: the grid tells neither the password nor its length.
    return Stored.isEmpty() ? QString() : QStringLiteral("********");
}

void TSipAccountsModel::SetAccounts(std::vector<TSipAccount> Accounts)
{
    // The swap has to lie between the two reset calls, so that attached views drop their old
    // indexes and read the rows anew.
    beginResetModel();
    m_accounts = std::move(Accounts);
    endResetModel();
}

// The pointer leads into the model's vector and is good only until the next SetAccounts. A row out
// of range gives null, including the -1 that RowOfAccount returns for an unknown id.
const TSipAccount* TSipAccountsModel::Account(int Row) const
{
    return Row >= 0 && Row < int(m_accounts.size()) ? &m_accounts[size_t(Row)] : nullptr;
}

int TSipAccountsModel::RowOfAccount(int IdAccountSIP) const
{
    for (size_t i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i].IdAccountSIP == IdAccountSIP)
            return int(i);
    return -1;
}

int TSipAccountsModel::rowCount(const QModelIndex& Parent) const
{
    // A table has rows under the invalid root index only; answering for a valid parent would give
    // each cell children.
    return Parent.isValid() ? 0 : int(m_accounts.size());
}

int TSipAccountsModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : ColCount; }

QVariant TSipAccountsModel::data(const QModelIndex& Index, int Role) const
{
    const TSipAccount* a = Index.isValid() ? Account(Index.row()) : nullptr;
    // The edit role gets the same values as the display role, so an editor reading the password
    // column also receives the mask.
    if (!a || (Role != Qt::DisplayRole && Role != Qt::EditRole))
        return {};
    switch (Index.column()) {
    case ColId: return a->IdAccountSIP;
    case ColDescription: return a->Description;
    case ColDisplayName: return a->DisplayName;
    case ColUserName: return a->UserName;
    case ColAuthUser: return a->AuthUser;
    case ColAuthPwd: return MaskedPassword(a->StoredPwd);
    case ColAuthRealm: return a->AuthRealm;
    case ColProviderName: return a->ProviderName;
    default: return {};
    }
}

QVariant TSipAccountsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    // In the order of TColumn. A new column needs its name at the same position here and a case in
    // data().
    static const char* const names[ColCount] = {"Id",       "Description", "DisplayName", "UserName",
                                                "AuthUser", "AuthPwd",     "AuthRealm",   "ProviderName"};
    return Section >= 0 && Section < ColCount ? QString::fromLatin1(names[Section]) : QVariant();
}

} // namespace corvane
