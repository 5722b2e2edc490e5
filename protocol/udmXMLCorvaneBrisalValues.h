#pragma once
// The value-element rule shared by the list readers: a value element is the
// first direct child of that name of its block, and it counts only when it
// holds exactly one text; otherwise its model field keeps its value.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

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

template <typename Block>
inline bool ReadYesNo(const Block& block, const char* name, bool& field)
{
    if (auto v = Value(block, name)) {
        field = YesNoToBool(*v);
        return true;
    }
    return false;
}

// True only for the lower-case text "yes".
inline bool ExactYes(const QString& text) { return text == QLatin1String("yes"); }

template <typename Block>
inline bool ReadExactYes(const Block& block, const char* name, bool& field)
{
    if (auto v = Value(block, name)) {
        field = ExactYes(*v);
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
