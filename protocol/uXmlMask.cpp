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

namespace {

// Masks `in`. A body (streaming false) is masked whole: a secret whose end tag
// never comes is masked to its end. A piece of a stream (streaming true) is
// masked only up to the first construct that the next piece may still turn
// into a secret or finish (a start tag or its name cut off, a secret whose end
// tag has not come yet); `safeEnd` tells where that begins, and the masked
// text covers [0, safeEnd).
QByteArray maskScan(const QByteArray& in, bool streaming, qsizetype& safeEnd)
{
    const qsizetype n = in.size();
    safeEnd = n;
    QByteArray out;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype p = in.indexOf('<', i);
        if (p < 0)
            break;
        const QByteArrayView rest = QByteArrayView(in).sliced(p);
        const bool comment = rest.startsWith("<!--");
        if (comment || rest.startsWith("<![CDATA[")) {
            const qsizetype end = in.indexOf(comment ? "-->" : "]]>", p + (comment ? 4 : 9));
            if (end < 0 && streaming) {
                safeEnd = p; // its end decides what the rest of the stream is
                break;
            }
            i = end < 0 ? n : end + 3;
            continue;
        }
        qsizetype nameEnd = p + 1;
        while (nameEnd < n && !isNameEnd(in.at(nameEnd)) && in.at(nameEnd) != '<')
            ++nameEnd;
        if (streaming && nameEnd >= n) {
            safeEnd = p; // the name may go on in the next piece
            break;
        }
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
        if (j >= n) {
            if (streaming)
                safeEnd = p;
            break; // truncated inside a start tag: no content follows
        }
        i = j + 1;
        if (in.at(j - 1) == '/' || !isSecretName(name))
            continue;
        const qsizetype from = j + 1;
        const qsizetype to = contentEnd(in, from, name);
        if (streaming && to >= n) {
            safeEnd = p; // its end tag has not come yet
            break;
        }
        if (to > from) {
            out.append(in.constData() + copied, from - copied);
            out.append("****");
            copied = to;
        }
        i = to;
    }
    if (copied == 0)
        return safeEnd == n ? in : in.left(safeEnd);
    out.append(in.constData() + copied, safeEnd - copied);
    return out;
}

// The first of the texts that begin a message, or -1.
qsizetype messageStart(const QByteArray& in)
{
    qsizetype best = -1;
    for (const char* marker : {"COMMAND", "QWP/", "NOTIFICATION"}) {
        const qsizetype at = in.indexOf(marker);
        if (at >= 0 && (best < 0 || at < best))
            best = at;
    }
    return best;
}

constexpr qsizetype kLongestMessageStart = 12; // "NOTIFICATION"

} // namespace

QByteArray MaskXmlPasswords(const QByteArray& in)
{
    if (!in.contains("password"))
        return in;
    qsizetype safeEnd = 0;
    return maskScan(in, false, safeEnd);
}

QByteArray XmlSecretStreamMasker::Feed(const QByteArray& piece)
{
    m_held += piece;
    if (m_resync) {
        const qsizetype start = messageStart(m_held);
        if (start < 0) {
            m_held = m_held.right(kLongestMessageStart - 1);
            return {};
        }
        m_held.remove(0, start);
        m_resync = false;
    }
    qsizetype safeEnd = m_held.size();
    QByteArray out;
    if (!m_held.contains("password") && !m_held.contains("<!")) {
        // No secret can be here; only a tag cut off at the end may still become one.
        const qsizetype lastTag = m_held.lastIndexOf('<');
        if (lastTag >= 0 && m_held.indexOf('>', lastTag) < 0)
            safeEnd = lastTag;
        out = m_held.left(safeEnd);
    } else {
        out = maskScan(m_held, true, safeEnd);
    }
    m_held.remove(0, safeEnd);
    if (m_held.size() > kMaxHeld) {
        // Not a secret a device sends: drop it, and what follows up to the next message.
        m_held.clear();
        m_resync = true;
    }
    return out;
}

QByteArray XmlSecretStreamMasker::Finish()
{
    const QByteArray rest = m_resync ? QByteArray() : MaskXmlPasswords(m_held);
    m_held.clear();
    m_resync = false;
    return rest;
}

void XmlSecretStreamMasker::Resync()
{
    m_held.clear();
    m_resync = true;
}

QString MaskXmlPasswords(const QString& body)
{
    if (!body.contains(QLatin1String("password")))
        return body;
    return QString::fromUtf8(MaskXmlPasswords(body.toUtf8()));
}

} // namespace corvane
