#pragma once
// Shared by the reader tests: fixture bodies, loading a reply and the wrapping of a list answer.
#include "protocol/uXmlDom.h"
#include "protocol/udmXMLCorvaneBrisal.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

namespace corvane::test {

inline QByteArray ReadFixture(const QString& name)
{
    QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Loads a reply the test expects to be well formed.
inline void Load(TdmXMLCorvaneBrisal& reader, const QString& body)
{
    int id = -1;
    ASSERT_TRUE(reader.LoadReply(body, id));
}

// A query answer holding one list with the given items.
inline QString ListReply(int id, const QString& list, const QString& items)
{
    return QStringLiteral("<message type=\"query-results\"><results id=\"%1\"><list name=\"%2\"><items>%3</items>"
                          "</list></results></message>")
        .arg(QString::number(id), list, items);
}

// Every node under and including Root, in document order.
inline std::vector<XmlNode> NodesInDocumentOrder(XmlNode Root)
{
    std::vector<XmlNode> nodes;
    for (XmlNode n = Root; !n.isNull();) {
        nodes.push_back(n);
        if (!n.firstChild().isNull()) {
            n = n.firstChild();
            continue;
        }
        while (!n.isNull() && n.nextSibling().isNull())
            n = n.parent();
        if (!n.isNull())
            n = n.nextSibling();
    }
    return nodes;
}

} // namespace corvane::test
