#pragma once
// Texts that come from a device or the database, made safe to show: never
// read as markup (a status holding <img src=...> must not make a window open
// a file) and cut to a length a window can hold.
#include <QString>

namespace corvane {

// The longest text a tooltip or a label shows of a device's or the database's text.
constexpr int kShownTextMaxChars = 250;

// The text cut to `maxChars` characters ("..." marks the cut), never splitting
// a surrogate pair.
QString CutShownText(const QString& text, int maxChars = kShownTextMaxChars);

// A tooltip that shows the text as it stands, cut: escaped inside rich text,
// so that markup stays characters and a long line wraps.
QString PlainToolTip(const QString& text, int maxChars = kShownTextMaxChars);

} // namespace corvane
