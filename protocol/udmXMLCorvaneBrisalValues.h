#pragma once
// The value-element rule shared by the list readers: a value element is the
// first direct child of that name of its block, and it counts only when it
// holds exactly one text; otherwise its model field keeps its value.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <cstring>
#include <optional>

namespace corvane::xmlread {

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
    return QString::fromUtf8(text);
}

// Each Read* stores into the field when the value element counts and tells whether it did.
template <typename Block>
inline bool ReadText(const Block& block, const char* name, QString& field)
{
    if (auto v = Value(block, name)) {
        field = *v;
        return true;
    }
    return false;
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

template <typename Block, typename T, typename Convert>
inline bool ReadToken(const Block& block, const char* name, T& field, Convert convert)
{
    if (auto v = Value(block, name)) {
        field = convert(*v);
        return true;
    }
    return false;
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
