#include "device/ui/uShownText.h"

namespace corvane {

QString CutShownText(const QString& text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    qsizetype keep = qMax(0, maxChars - 3);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QStringLiteral("...");
}

QString PlainToolTip(const QString& text, int maxChars)
{
    if (text.isEmpty())
        return text;
    // "<qt>" makes the tooltip rich text whatever follows, so the escapes show as the characters they stand for.
    return QStringLiteral("<qt>") + CutShownText(text, maxChars).toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace corvane
