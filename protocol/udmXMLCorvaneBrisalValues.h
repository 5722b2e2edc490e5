#pragma once
// The value-element rule shared by the list readers: a value element is the
// first direct child of that name of its block, and it counts only when it
// holds exactly one text; otherwise its model field keeps its value.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <cstring>
#include <optional>

namespace corvane::xmlread {

// QString::fromUtf8(utf8), the same value. Plain ASCII texts of up to 64 bytes
// are kept in a small table of this thread and handed out again: the replies of
// a fleet repeat them, and a model reset before it is read again (books, calls,
// line settings) would otherwise make each anew.
QString SharedText(const char* utf8);

// The value element's UTF-8 text as the document holds it; null when it does not count.
template <typename Block>
inline const char* ValueUtf8(const Block& block, const char* name)
{
    const XmlNode e = block.firstChildElement(name);
    return e.isNull() ? nullptr : e.singleTextUtf8();
}

template <typename Block>
inline std::optional<QString> Value(const Block& block, const char* name)
{
    const char* text = ValueUtf8(block, name);
    if (!text)
        return std::nullopt;
    return SharedText(text);
}

// True when `field` already holds the UTF-8 text: a plain ASCII text compared
// in place (a later reply mostly repeats what the model holds); false for any
// other text, which is then converted as usual.
inline bool HoldsAsciiText(const QString& field, const char* text)
{
    const qsizetype size = field.size();
    const QChar* chars = field.constData();
    qsizetype i = 0;
    for (; text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || i >= size || chars[i].unicode() != c)
            return false;
    }
    return i == size && i > 0;
}

// Each Read* stores into the field when the value element counts and tells whether it did.
template <typename Block>
inline bool ReadText(const Block& block, const char* name, QString& field)
{
    const char* text = ValueUtf8(block, name);
    if (!text)
        return false;
    if (!HoldsAsciiText(field, text))
        field = SharedText(text);
    return true;
}

template <typename Block>
inline bool ReadNumber(const Block& block, const char* name, qint32& field)
{
    if (const char* text = ValueUtf8(block, name)) {
        field = XmlUtf8ToNumber(text);
        return true;
    }
    return false;
}

// Runs `store` with the number when the value element counts.
template <typename Block, typename Store>
inline bool WithNumber(const Block& block, const char* name, Store store)
{
    if (const char* text = ValueUtf8(block, name)) {
        store(XmlUtf8ToNumber(text));
        return true;
    }
    return false;
}

// YesNoToBool of the document's UTF-8 text: ASCII text directly (upper-casing
// touches only a to z there), any other text through the text conversion.
inline bool Utf8YesNo(const char* text)
{
    size_t length = 0;
    for (const char* p = text; *p; ++p, ++length)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return YesNoToBool(QString::fromUtf8(text));
    return length == 3 && (text[0] | 0x20) == 'y' && (text[1] | 0x20) == 'e' && (text[2] | 0x20) == 's';
}

template <typename Block>
inline bool ReadYesNo(const Block& block, const char* name, bool& field)
{
    if (const char* text = ValueUtf8(block, name)) {
        field = Utf8YesNo(text);
        return true;
    }
    return false;
}

// Runs `store` with the yes/no value when the value element counts.
template <typename Block, typename Store>
inline bool WithYesNo(const Block& block, const char* name, Store store)
{
    if (const char* text = ValueUtf8(block, name)) {
        store(Utf8YesNo(text));
        return true;
    }
    return false;
}

// True only for the lower-case text "yes".
inline bool ExactYes(const QString& text) { return text == QLatin1String("yes"); }

template <typename Block>
inline bool ReadExactYes(const Block& block, const char* name, bool& field)
{
    if (const char* text = ValueUtf8(block, name)) {
        field = std::strcmp(text, "yes") == 0;
        return true;
    }
    return false;
}

// Runs `use` with the value element's text as a QString that lives only for
// the call: a plain ASCII text of up to 64 bytes is shown in place, without
// an allocation. Only for conversions that read the text (tokens, numbers,
// dates), never for a text that is kept.
template <typename Block, typename Use>
inline bool WithToken(const Block& block, const char* name, Use use)
{
    const char* text = ValueUtf8(block, name);
    if (!text)
        return false;
    QChar buffer[64];
    qsizetype n = 0;
    for (; n < 64 && text[n] != '\0'; ++n) {
        const auto c = static_cast<unsigned char>(text[n]);
        if (c >= 0x80)
            break;
        buffer[n] = QChar(c);
    }
    if (n > 0 && text[n] == '\0')
        use(QString::fromRawData(buffer, n));
    else
        use(QString::fromUtf8(text));
    return true;
}

template <typename Block, typename T, typename Convert>
inline bool ReadToken(const Block& block, const char* name, T& field, Convert convert)
{
    return WithToken(block, name, [&](const QString& v) { field = convert(v); });
}

// Runs `store` with the text when the value element counts.
template <typename Block, typename Store>
inline bool WithValue(const Block& block, const char* name, Store store)
{
    if (auto v = Value(block, name)) {
        store(*v);
        return true;
    }
    return false;
}

} // namespace corvane::xmlread
