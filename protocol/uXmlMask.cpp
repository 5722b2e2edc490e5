#include "protocol/uXmlMask.h"

namespace corvane {

bool IsSecretElementName(QStringView localName)
{
    return localName == u"password" || localName.endsWith(u"_password");
}

namespace {

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

bool isSecretName(const QByteArray& qualified)
{
    const qsizetype colon = qualified.lastIndexOf(':');
    const QByteArray local = colon < 0 ? qualified : qualified.mid(colon + 1);
    return IsSecretElementName(QString::fromLatin1(local));
}

// Index just past the section that begins at `at` and ends with `end`; the body's size when it never ends.
qsizetype skipSection(const QByteArray& in, qsizetype at, qsizetype openLen, const char* end, qsizetype endLen)
{
    const qsizetype q = in.indexOf(end, at + openLen);
    return q < 0 ? in.size() : q + endLen;
}

// Where the content of an element named `name` that begins at `from` ends: its end tag,
// or the end of the body. Comments and CDATA sections inside are stepped over whole.
qsizetype contentEnd(const QByteArray& in, qsizetype from, const QByteArray& name)
{
    const qsizetype n = in.size();
    qsizetype k = from;
    while (k < n) {
        const qsizetype q = in.indexOf('<', k);
        if (q < 0)
            return n;
        if (QByteArrayView(in).sliced(q).startsWith("<![CDATA[")) {
            k = skipSection(in, q, 9, "]]>", 3);
            continue;
        }
        if (QByteArrayView(in).sliced(q).startsWith("<!--")) {
            k = skipSection(in, q, 4, "-->", 3);
            continue;
        }
        if (q + 1 < n && in.at(q + 1) == '/' && QByteArrayView(in).sliced(q + 2).startsWith(name)) {
            const qsizetype after = q + 2 + name.size();
            if (after >= n || isNameEnd(in.at(after)))
                return q;
        }
        k = q + 1;
    }
    return n;
}

} // namespace

QByteArray MaskXmlPasswords(const QByteArray& in)
{
    if (!in.contains("password"))
        return in;
    const qsizetype n = in.size();
    QByteArray out;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype p = in.indexOf('<', i);
        if (p < 0)
            break;
        const QByteArrayView rest = QByteArrayView(in).sliced(p);
        if (rest.startsWith("<!--")) {
            i = skipSection(in, p, 4, "-->", 3);
            continue;
        }
        if (rest.startsWith("<![CDATA[")) {
            i = skipSection(in, p, 9, "]]>", 3);
            continue;
        }
        qsizetype nameEnd = p + 1;
        while (nameEnd < n && !isNameEnd(in.at(nameEnd)) && in.at(nameEnd) != '<')
            ++nameEnd;
        const QByteArray name = in.mid(p + 1, nameEnd - p - 1);
        if (name.isEmpty() || name.startsWith('/') || name.startsWith('?') || name.startsWith('!')) {
            i = p + 1;
            continue;
        }
        // The end of the start tag; '>' inside a quoted attribute value does not count.
        qsizetype j = nameEnd;
        char quote = 0;
        for (; j < n; ++j) {
            const char c = in.at(j);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (j >= n)
            break;  // truncated inside a start tag: no content follows
        i = j + 1;
        if (in.at(j - 1) == '/' || !isSecretName(name))
            continue;
        const qsizetype from = j + 1;
        const qsizetype to = contentEnd(in, from, name);
        if (to > from) {
            out.append(in.constData() + copied, from - copied);
            out.append("****");
            copied = to;
        }
        i = to;
    }
    if (copied == 0)
        return in;
    out.append(in.constData() + copied, n - copied);
    return out;
}

QString MaskXmlPasswords(const QString& body)
{
    if (!body.contains(QLatin1String("password")))
        return body;
    return QString::fromUtf8(MaskXmlPasswords(body.toUtf8()));
}

} // namespace corvane
