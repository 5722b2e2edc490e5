#pragma once
// The value-element rule shared by the list readers: a value element is the
// first direct child of that name of its block, and it counts only when it
// holds exactly one text; otherwise its model field keeps its value.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <optional>

namespace corvane::xmlread {

// The value element's UTF-8 text as the document holds it; null when it does not count.
inline const char* ValueUtf8(XmlNode block, const char* name)
{
    const XmlNode e = block.firstChildElement(name);
    return e.isNull() ? nullptr : e.singleTextUtf8();
}

inline std::optional<QString> Value(XmlNode block, const char* name)
{
    const char* text = ValueUtf8(block, name);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// Each Read* stores into the field when the value element counts and tells whether it did.
inline bool ReadText(XmlNode block, const char* name, QString& field)
{
    if (auto v = Value(block, name)) {
        field = *v;
        return true;
    }
    return false;
}

inline bool ReadNumber(XmlNode block, const char* name, qint32& field)
{
    if (const char* text = ValueUtf8(block, name)) {
        field = XmlUtf8ToNumber(text);
        return true;
    }
    return false;
}

// Runs `store` with the number when the value element counts.
template <typename Store>
inline bool WithNumber(XmlNode block, const char* name, Store store)
{
    if (const char* text = ValueUtf8(block, name)) {
        store(XmlUtf8ToNumber(text));
        return true;
    }
    return false;
}

inline bool ReadYesNo(XmlNode block, const char* name, bool& field)
{
    if (auto v = Value(block, name)) {
        field = YesNoToBool(*v);
        return true;
    }
    return false;
}

// True only for the lower-case text "yes".
inline bool ExactYes(const QString& text) { return text == QLatin1String("yes"); }

inline bool ReadExactYes(XmlNode block, const char* name, bool& field)
{
    if (auto v = Value(block, name)) {
        field = ExactYes(*v);
        return true;
    }
    return false;
}

template <typename T, typename Convert>
inline bool ReadToken(XmlNode block, const char* name, T& field, Convert convert)
{
    if (auto v = Value(block, name)) {
        field = convert(*v);
        return true;
    }
    return false;
}

// Runs `store` with the text when the value element counts.
template <typename Store>
inline bool WithValue(XmlNode block, const char* name, Store store)
{
    if (auto v = Value(block, name)) {
        store(*v);
        return true;
    }
    return false;
}

} // namespace corvane::xmlread
