// The DOM reads the parser's nodes in place when their layout is the one it
// checked, else through the parser's calls: both ways must answer alike.
#include "protocol/uXmlDom.h"

#include "reader_family_support.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include <vector>

using namespace corvane;

namespace {

// Restores the in-place reading when a test ends, whatever it set.
struct AccessScope {
    // The switch is not tied to a document, so leaving it off would carry over into later tests. A
    // destructor also runs when a failed ASSERT leaves the test early.
    ~AccessScope() { SetXmlDirectNodeAccess(true); }
};

// The quotes keep an empty text, shown as '', apart from a null pointer, shown as null, so a
// difference between the two is seen in the comparison.
QString show(const char* utf8) { return utf8 ? QStringLiteral("'%1'").arg(QString::fromUtf8(utf8)) : QStringLiteral("null"); }

// Everything the DOM answers about a document, nodes named by their position in
// document order. The searches start from every node, or (large documents) from
// the blocks the reader starts from.
QStringList describe(const XmlDocument& doc, bool searchFromEveryNode)
{
    QStringList out;
    const std::vector<XmlNode> nodes = corvane::test::NodesInDocumentOrder(doc.documentElement());
    QHash<pugi::xml_node_struct*, int> position;
    // The size is read before the insertion, so the first node gets 0, the next 1, and so on.
    for (const XmlNode& n : nodes)
        position.insert(n.internal(), int(position.size()));
    // -1 stands for a null node and -2 for a node that is not in the list, so an unexpected node
    // cannot pass for "none".
    auto at = [&](XmlNode n) { return n.isNull() ? -1 : position.value(n.internal(), -2); };
    // The empty name and "nam", the beginning of "name", are there to show that just whole names
    // match.
    const char* const attrs[] = {"name", "id", "type", "status", "x", "", "nam"};
    const char* const names[] = {"items", "device", "list", "line", "info", "configuration", "name", "v", "ab", "abcdefghi",
                                 "x", "", "missing"};
    for (const XmlNode& n : nodes) {
        QString line = QStringLiteral("%1 parent %2 next %3 child %4 element %5 name %6")
                           .arg(at(n))
                           .arg(at(n.parent()))
                           .arg(at(n.nextSibling()))
                           .arg(at(n.firstChild()))
                           .arg(n.isElement())
                           .arg(n.localName());
        line += QStringLiteral(" own %1 single %2 %3 %4")
                    .arg(n.hasLocalName(n.localName().toUtf8().constData()))
                    .arg(n.isSingleText())
                    .arg(n.singleText(), show(n.singleTextUtf8()));
        for (const char* a : attrs) {
            line += QStringLiteral(" @%1 %2 %3 %4 %5")
                        .arg(QLatin1String(a))
                        .arg(n.hasAttribute(a))
                        .arg(n.attribute(a), show(n.attributeUtf8(a)))
                        .arg(n.attributeEquals(a, QByteArray("a")));
        }
        const XmlBlock block(n);
        // The lookup through the node and the one through the block are both written down, so a
        // difference in either shows up between the two descriptions.
        for (const char* name : names) {
            line += QStringLiteral(" <%1> %2 %3").arg(QLatin1String(name)).arg(at(n.firstChildElement(name))).arg(
                at(block.firstChildElement(name)));
        }
        // In large documents only list, items and lines start a search; other nodes are still
        // described, just without the find results.
        if (!searchFromEveryNode && !n.hasLocalName("list") && !n.hasLocalName("items") && !n.hasLocalName("lines")) {
            out << line;
            continue;
        }
        XmlNode found[4];
        FindXmlElements(n, "device", "name", {"a", "b", "dev_rtc_1", ""}, found);
        for (const XmlNode& f : found)
            line += QStringLiteral(" find %1").arg(at(f));
        out << line;
    }
    // The index of the whole tree, from every node.
    XmlNameIndex index;
    // The index is built anew in each description, so building it is compared under both ways of
    // reading as well as searching it.
    index.build(doc.documentElement(), {"list", "device", "line", "info"}, "name");
    for (const XmlNode& n : nodes) {
        if (!searchFromEveryNode && !n.hasLocalName("list") && !n.hasLocalName("items") && !n.hasLocalName("lines"))
            continue;
        QString line = QStringLiteral("index from %1:").arg(at(n));
        for (const char* element : {"list", "device", "line", "info"}) {
            for (const char* value : {"a", "b", "list_device", "dev_rtc_1", "system", "line_1", ""})
                line += QStringLiteral(" %1").arg(at(index.find(n, index.kindOf(element), value, std::strlen(value))));
        }
        out << line;
    }
    return out;
}

} // namespace

TEST(XmlDomAccess, InPlaceReadingIsUsedAndAnswersAsTheParsersCalls)
{
    AccessScope restore;
    // The parser linked here has the node layout the DOM reads in place.
    EXPECT_TRUE(XmlDirectNodeAccess());

    QList<QByteArray> bodies = {
        "<items><device name=\"a\"><lines><line name=\"b\"/><device name=\"c\">x</device></lines></device>"
        "<device>text<![CDATA[d]]></device><device name=\"c\" id=\"\" x=\"a\"/><line name=\"a\"><device name=\"b\"/></line>"
        "<p:device name=\"d\"/><device name=\"b\"/><device name=\"\"/><device name=\"a\"/>"
        "<c>t<ab>5</ab><abcdefghi>4</abcdefghi><v>1</v><v/><v>2<x/></v><ab>7</ab><![CDATA[ab]]></c></items>",
        "<v>R&amp;D &#233;</v>",
        "<v/>",
    };
    // The fixtures add whole system bodies of several families to the small hand-written cases.
    for (const char* family : {"brisal", "ostrand", "talum", "talum3", "vastrel", "nolk", "morvik"})
        bodies << test::ReadFamilyFixture(QStringLiteral("system_%1.xml").arg(QLatin1String(family)));
    for (const QByteArray& body : bodies) {
        XmlDocument doc;
        ASSERT_TRUE(doc.loadWire(body));
        // Has to be set for each body, because the previous round ended with the in-place reading
        // switched off. Both descriptions come from the same loaded tree, so only the way of
        // reading differs.
        SetXmlDirectNodeAccess(true);
        // Searching from every node costs roughly the square of the node count, so it is kept to
        // bodies under 4096 bytes.
        const bool small = body.size() < 4096;
        const QStringList inPlace = describe(doc, small);
        SetXmlDirectNodeAccess(false);
        // Without this check, a switch that had no effect would let the test compare one way of
        // reading with itself.
        EXPECT_FALSE(XmlDirectNodeAccess());
        const QStringList calls = describe(doc, small);
        // Must stop the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(inPlace.size(), calls.size()) << body.left(60).constData();
        EXPECT_GT(calls.size(), 1);
        for (int i = 0; i < calls.size(); ++i)
            ASSERT_EQ(inPlace[i], calls[i]) << body.left(60).constData();
    }
}

// A default-made node has no tree behind it. Reading in place must therefore test for null before
// following a pointer, and the answers have to be the same as through the parser's calls: null
// nodes, false, or null pointers.
TEST(XmlDomAccess, NullNodesAnswerNothingEitherWay)
{
    AccessScope restore;
    for (const bool direct : {true, false}) {
        SetXmlDirectNodeAccess(direct);
        const XmlNode n;
        EXPECT_TRUE(n.firstChild().isNull());
        EXPECT_TRUE(n.nextSibling().isNull());
        EXPECT_TRUE(n.parent().isNull());
        EXPECT_FALSE(n.isElement());
        EXPECT_FALSE(n.hasLocalName("a"));
        EXPECT_TRUE(n.firstChildElement("a").isNull());
        EXPECT_FALSE(n.hasAttribute("a"));
        EXPECT_EQ(n.attributeUtf8("a"), nullptr);
        EXPECT_EQ(n.singleTextUtf8(), nullptr);
        EXPECT_FALSE(n.isSingleText());
        // The text must be null here, not merely empty.
        EXPECT_TRUE(n.attribute("a").isNull());
    }
}
