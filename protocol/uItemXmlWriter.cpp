/*
 * Puts an item's text together from the inside out: value lines first, then the element around
 * them, then several items in one text. Values and the name attribute are escaped here, while tag
 * and element names go in as given, so callers must pass valid XML names.
 */
#include "protocol/uItemXmlWriter.h"

#include "protocol/uWireText.h"

namespace corvane::itemxml {

QString ValueLine(int indent, const QString& tag, const QString& value)
{
    return QString(qMax(indent, 0), QLatin1Char(' ')) + QLatin1Char('<') + tag + QLatin1Char('>')
        + EscapeXmlText(value) + QLatin1String("</") + tag + QLatin1Char('>');
}

QString Element(const QString& element, const QString& name, const QStringList& valueLines)
{
    QStringList lines;
    // Four more than the values: the opening and closing lines of the element and its
    // configuration.
    lines.reserve(valueLines.size() + 4);
    lines << QLatin1Char('<') + element + QLatin1String(" name=\"") + EscapeXmlAttr(name) + QLatin1String("\">");
    lines << QStringLiteral("  <configuration>");
    lines << valueLines;
    lines << QStringLiteral("  </configuration>");
    lines << QLatin1String("</") + element + QLatin1Char('>');
    return lines.join(kCrLf);
}

QString Element(const QString& element, const QString& name, std::initializer_list<TValue> values)
{
    QStringList valueLines;
    valueLines.reserve(int(values.size()));
    for (const TValue& v : values)
        valueLines << ValueLine(v.Indent, v.Tag, v.Value);
    return Element(element, name, valueLines);
}

QString Join(const QStringList& parts)
{
    return parts.join(kCrLf);
}

} // namespace corvane::itemxml
