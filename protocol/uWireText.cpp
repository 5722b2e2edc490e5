/*
 * Converts text to and from wire bytes and escapes values for XML. The two directions differ:
 * writing is Latin-1 only, while reading tries UTF-8 first. Both public escapers share one
 * routine.
 */
#include "protocol/uWireText.h"

#include <QStringDecoder>

namespace corvane {

// Works on UTF-16 units, so a character above U+FFFF becomes two '?'.
QByteArray ToWire(const QString& text)
{
    QByteArray out;
    out.resize(text.size());
    char* p = out.data();
    for (QChar c : text)
        *p++ = c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
    return out;
}

QString FromWire(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing into a QString runs the decoder, so hasError() has its answer below. A lone byte
    // 0xE9 is invalid UTF-8 and is read as Latin-1.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

namespace {
// XML 1.0 holds no C0 control but tab, LF and CR.
bool unwritable(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

// Must hold for every character the switch in escape() replaces or drops: one missed here would go
// out unescaped when nothing else in the text needs work.
bool needsWork(QChar c, bool attribute)
{
    const char16_t u = c.unicode();
    return u == u'&' || u == u'<' || u == u'>' || (attribute && u == u'"') || unwritable(u);
}

QString escape(const QString& text, bool attribute)
{
    qsizetype i = 0;
    while (i < text.size() && !needsWork(text.at(i), attribute))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"':
            if (attribute) {
                out += QStringLiteral("&quot;");
                break;
            }
            [[fallthrough]];
        default:
            if (!unwritable(c.unicode()))
                out += c;
        }
    }
    return out;
}
} // namespace

QString EscapeXmlText(const QString& text) { return escape(text, false); }
QString EscapeXmlAttr(const QString& text) { return escape(text, true); }

} // namespace corvane
