#include "config/uDialogKit.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QValidator>

namespace corvane {

void MakeNumericEdit(QLineEdit* Edit, int Min, int Max)
{
    Edit->setValidator(new QIntValidator(Min, Max, Edit));
}

bool NumericValue(const QLineEdit* Edit, int& Value)
{
    bool ok = false;
    const int v = Edit->text().trimmed().toInt(&ok);
    if (!ok)
        return false;
    if (const auto* range = qobject_cast<const QIntValidator*>(Edit->validator())) {
        if (v < range->bottom() || v > range->top())
            return false;
    }
    Value = v;
    return true;
}

namespace {
const QString kOctet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
}

namespace {

// At most four dotted parts, each blank (read as 0) or a number up to 255.
bool IsOctetsText(const QString& Text)
{
    const QStringList parts = Text.split(QLatin1Char('.'));
    if (parts.size() > 4)
        return false;
    for (const QString& part : parts) {
        const QString p = part.trimmed();
        if (p.isEmpty())
            continue;
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || p.size() > 3 || v < 0 || v > 255 || p.startsWith(QLatin1Char('+')) || p.startsWith(QLatin1Char('-')))
            return false;
    }
    return true;
}

// Keeps every key the user types, so that a mistyped address is refused at
// "Apply" with the text in view instead of losing a character unseen.
class TIPv4Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        return IsOctetsText(input) ? Acceptable : Intermediate;
    }
};

} // namespace

void MakeIPv4Edit(QLineEdit* Edit)
{
    Edit->setMaxLength(40);
    Edit->setValidator(new TIPv4Validator(Edit));
}

QLineEdit* FirstBadIPv4Edit(std::initializer_list<QLineEdit*> Edits)
{
    for (QLineEdit* edit : Edits) {
        if (edit && !IsOctetsText(edit->text()))
            return edit;
    }
    return nullptr;
}

bool IsIPv4Text(const QString& Text)
{
    static const QRegularExpression whole(QStringLiteral("^(%1\\.){3}%1$").arg(kOctet));
    return whole.match(Text).hasMatch();
}

bool IsBlankIPv4(const QString& Text)
{
    QString rest = Text;
    rest.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    return rest.isEmpty() || Text.trimmed() == QLatin1String("0.0.0.0");
}

} // namespace corvane

namespace corvane {

namespace {

// Drops every character outside the set, so that a typed key outside it
// changes nothing and a paste keeps the rest.
class TCharFilter : public QValidator {
public:
    TCharFilter(std::function<bool(QChar)> allowed, QObject* parent)
        : QValidator(parent)
        , m_allowed(std::move(allowed))
    {
    }
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (m_allowed(input.at(i)))
                kept += input.at(i);
            else if (i < pos)
                --newPos;
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }

private:
    std::function<bool(QChar)> m_allowed;
};

} // namespace

void MakeFilteredEdit(QLineEdit* Edit, std::function<bool(QChar)> Allowed)
{
    if (Edit)
        Edit->setValidator(new TCharFilter(std::move(Allowed), Edit));
}

} // namespace corvane
