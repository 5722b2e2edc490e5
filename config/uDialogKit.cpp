#include "config/uDialogKit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QValidator>

#include <algorithm>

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

// Filters what the user adds to a line edit. Typed keys are refused before
// they reach the edit; every other way in (a paste from the menu, a drop, an
// input method) is cleaned after the edit took it, by comparing the text with
// what it was before the user's change.
class TCharFilter : public QObject {
public:
    TCharFilter(QLineEdit* Edit, std::function<bool(QChar)> Allowed, TPasteByKey Paste)
        : QObject(Edit)
        , m_edit(Edit)
        , m_allowed(std::move(Allowed))
        , m_paste(Paste)
        , m_last(Edit->text())
    {
        Edit->installEventFilter(this);
        connect(Edit, &QLineEdit::textChanged, this, [this] {
            m_before = m_last;
            m_last = m_edit->text();
        });
        connect(Edit, &QLineEdit::textEdited, this, [this](const QString& Now) { CleanUserChange(Now); });
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched != m_edit || Event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->matches(QKeySequence::Paste)) {
            if (m_paste == TPasteByKey::Filtered && !m_edit->isReadOnly())
                m_edit->insert(Kept(QGuiApplication::clipboard()->text()));
            return true;
        }
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false; // backspace, moves and the other editing keys
        for (const QChar c : text) {
            if (!m_allowed(c))
                return true;
        }
        return false;
    }

private:
    QString Kept(const QString& Text) const
    {
        QString kept;
        kept.reserve(Text.size());
        for (const QChar c : Text) {
            if (m_allowed(c))
                kept += c;
        }
        return kept;
    }

    // Only the part the user's change put in is filtered.
    void CleanUserChange(const QString& Now)
    {
        // textChanged may have run before textEdited: then the text before
        // the change is the one kept before that.
        const QString& was = m_last == Now ? m_before : m_last;
        qsizetype head = 0;
        const qsizetype shortest = std::min(was.size(), Now.size());
        while (head < shortest && was.at(head) == Now.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < shortest - head && was.at(was.size() - 1 - tail) == Now.at(Now.size() - 1 - tail))
            ++tail;
        const QString added = Now.mid(head, Now.size() - head - tail);
        const QString kept = Kept(added);
        if (kept == added)
            return;
        m_edit->setText(Now.left(head) + kept + Now.right(tail));
        m_edit->setCursorPosition(int(head + kept.size()));
    }

    QLineEdit* m_edit;
    std::function<bool(QChar)> m_allowed;
    TPasteByKey m_paste;
    QString m_last;
    QString m_before;
};

} // namespace

void MakeFilteredEdit(QLineEdit* Edit, std::function<bool(QChar)> Allowed, TPasteByKey Paste)
{
    if (Edit)
        new TCharFilter(Edit, std::move(Allowed), Paste);
}

} // namespace corvane
