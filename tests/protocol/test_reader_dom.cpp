/*
 * Exercises the path from received XML text to values: loading a document, matching names, reading
 * single texts, searching, and masking passwords. The DOM tests load literals into an XmlDocument,
 * walk from documentElement() and compare what the nodes answer. Searches for several values at
 * once, through XmlNameIndex or through a reader are checked against ReferenceFind, a plain
 * recursive walk that defines the right answer. XmlSecretStreamMasker carries state from one Feed
 * to the next, so a stream needs a masker of its own and its pieces in order.
 */
#include "protocol/uCorvaneErrors.h"
#include "protocol/uXmlDom.h"
#include "protocol/uXmlMask.h"
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace corvane;

// The tree holds two results elements, the first prefixed and with id="", the second with id="4".
// The child lookup takes the prefixed one, because names compare by the part after the colon,
// while the search for id 4 passes over it and ends on its sibling.
TEST(XmlDom, ElementsMatchByLocalNameAndAttributesKeepMissingApartFromEmpty)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.load(QStringLiteral(
        "<?xml version=\"1.0\"?><q:message xmlns:q=\"urn:x\" type=\"query-results\">"
        "<q:results id=\"\" status=\"ok\"/><results id=\"4\"/></q:message>")));
    const XmlNode root = doc.documentElement();
    EXPECT_TRUE(root.hasLocalName("message"));
    EXPECT_EQ(root.localName(), QStringLiteral("message"));
    const XmlNode results = root.firstChildElement("results");
    ASSERT_FALSE(results.isNull());
    EXPECT_TRUE(results.hasAttribute("id"));
    // A null and an empty QString compare equal, so this check alone would also hold for a missing
    // attribute; the hasAttribute() check is what proves that id is there.
    EXPECT_EQ(results.attribute("id"), QString());
    EXPECT_FALSE(results.hasAttribute("name"));
    EXPECT_THROW(results.requiredAttribute("name"), ECorvaneError);
    // Comparing with an empty value must not turn a missing attribute into a match: id="" equals
    // it, the absent name does not.
    EXPECT_TRUE(results.attributeEquals("id", QByteArray()));
    EXPECT_FALSE(results.attributeEquals("name", QByteArray()));
    EXPECT_EQ(FindXmlElement(root, "results", "id", "4"), results.nextSibling());
    EXPECT_EQ(FindXmlElement(root, "message", "type", "query-results"), root);  // the start node itself
    EXPECT_TRUE(FindXmlElement(root, "results", "id", "5").isNull());
}

// A single text is one text or CDATA node as the only child. With no child, an element child or
// mixed content, isSingleText() is false and singleText() is empty, so "<v>a<x/>b</v>" gives
// neither "a" nor "ab". White space around other characters is kept, as in " 5 ".
TEST(XmlDom, SingleTextRule)
{
    struct Case {
        const char* xml;
        bool single;
        const char* text;
    } cases[] = {
        {"<v>yes</v>", true, "yes"},
        {"<v></v>", false, ""},
        {"<v/>", false, ""},
        {"<v>   \r\n  </v>", false, ""},                 // white space only is dropped
        {"<v><x>1</x></v>", false, ""},
        {"<v>a<x/>b</v>", false, ""},
        {"<v><![CDATA[a<b]]></v>", true, "a<b"},
        {"<v>R&amp;D &#233;</v>", true, "R&D \u00e9"},
        {"<v> 5 </v>", true, " 5 "},
        {"<v>Vall\u00e8s \u65e5\u672c</v>", true, "Vall\u00e8s \u65e5\u672c"},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        ASSERT_TRUE(doc.load(QString::fromUtf8(c.xml))) << c.xml;
        EXPECT_EQ(doc.documentElement().isSingleText(), c.single) << c.xml;
        EXPECT_EQ(doc.documentElement().singleText(), QString::fromUtf8(c.text)) << c.xml;
    }
    XmlDocument doc;
    // White space between elements leaves no node behind. Otherwise firstChild() would be the line
    // break and indentation before b, and code stepping through children with firstChild() and
    // nextSibling() would meet texts it does not expect.
    ASSERT_TRUE(doc.load(QStringLiteral("<a>\r\n  <b/>\r\n</a>")));
    EXPECT_TRUE(doc.documentElement().firstChild().hasLocalName("b"));
}

// A null string loads as an empty document and counts as success, while a string of blanks is an
// error. A failed load has to leave the document empty and, when asked, give a reason. One
// document goes through all of these loads, so a failure must not keep the last one from
// succeeding.
TEST(XmlDom, LoadRejectsWhatIsNotOneWellFormedElement)
{
    XmlDocument doc;
    EXPECT_TRUE(doc.load(QString()));
    EXPECT_TRUE(doc.isEmpty());
    const char* bad[] = {
        "   ", "<a>", "<a></b>", "<a/><b/>", "text<a/>", "<a/>text", "<a x=\"1\" <b/>", "<?xml version=\"1.0\"?>",
        "<message type=\"query-results\"><results id=\"1\">", "<a>\x01</a",
    };
    for (const char* b : bad) {
        QString why;
        EXPECT_FALSE(doc.load(QString::fromLatin1(b), &why)) << b;
        EXPECT_TRUE(doc.isEmpty()) << b;
        EXPECT_FALSE(why.isEmpty()) << b;
    }
    // The null character sits after a complete element. A load that stopped there would see just
    // "<a/>" and accept it, so the whole length of the string has to count.
    EXPECT_FALSE(doc.load(QStringLiteral("<a/>") + QChar(0) + QStringLiteral("<b")));
    // Comments beside the root element are allowed; they count neither as stray text nor as a
    // second root.
    EXPECT_TRUE(doc.load(QStringLiteral("<!-- c --><a/><!-- d -->")));
}

// With 200000 nested elements, a stack frame per level could exhaust the call stack, so both
// loading and searching have to manage without recursion over the depth.
TEST(XmlDom, DeepNestingAndHugeValuesNeitherOverflowNorFail)
{
    const int depth = 200000;
    QString xml;
    // Each level adds 3 characters for the start tag and 4 for the end tag. Reserving 8 per level
    // plus 64 covers that and the 19 characters of the list element, so the string does not grow
    // step by step.
    xml.reserve(depth * 8 + 64);
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("<a>");
    xml += QStringLiteral("<list name=\"deep\"/>");
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("</a>");
    XmlDocument doc;
    ASSERT_TRUE(doc.load(xml));
    EXPECT_FALSE(FindXmlElement(doc.documentElement(), "list", "name", "deep").isNull());
    // A miss is the longer walk: the search goes down to the list element and then has to climb
    // back through every level before it can say that nothing matches.
    EXPECT_TRUE(FindXmlElement(doc.documentElement(), "list", "name", "other").isNull());

    const QString big(8 * 1024 * 1024, QLatin1Char('7'));
    ASSERT_TRUE(doc.load(QStringLiteral("<v>") + big + QStringLiteral("</v>")));
    EXPECT_EQ(doc.documentElement().singleText().size(), big.size());
}

// The element name decides, taken whole and without its prefix: auth_password and q:web_password
// are masked, password_enabled and passwords are not. The mask is four asterisks whatever the
// length of the secret, and an empty element stays empty. A > inside a quoted attribute value does
// not end the start tag, and an end tag inside CDATA does not end the secret.
TEST(XmlMask, SecretsAreMaskedAndNothingElseChanges)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<a><password>1234</password></a>", "<a><password>****</password></a>"},
        {"<auth_password>s3cr&amp;t</auth_password><auth_user>u</auth_user>",
         "<auth_password>****</auth_password><auth_user>u</auth_user>"},
        {"<q:web_password a=\"x>y\">p</q:web_password >", "<q:web_password a=\"x>y\">****</q:web_password >"},
        {"<password_enabled>yes</password_enabled><passwords>x</passwords>",
         "<password_enabled>yes</password_enabled><passwords>x</passwords>"},
        {"<password/><password></password>", "<password/><password></password>"},
        {"<password><![CDATA[a</password>b]]></password>", "<password>****</password>"},
        {"<!-- <password> --><x>password</x>", "<!-- <password> --><x>password</x>"},
        {"<config><password>12", "<config><password>****"},  // truncated: masked to the end
        {"<password>\xe9t\xe9</password>", "<password>****</password>"},
        {"no xml at all", "no xml at all"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MaskXmlPasswords(QByteArray(c.in)), QByteArray(c.out)) << c.in;
    }
    // The QString form has to keep characters outside Latin-1 that are not secret, here the one in
    // p, while masking the same character inside password.
    EXPECT_EQ(MaskXmlPasswords(QStringLiteral("<p>\u65e5</p><password>\u65e5\u672c</password>")),
              QStringLiteral("<p>\u65e5</p><password>****</password>"));
}

// A link's received texts are cut anywhere: whatever the cuts, the pieces shown
// are exactly the whole stream masked, and no piece carries a secret.
TEST(XmlMask, AStreamCutAnywhereShowsWhatTheWholeBodyShows)
{
    // One stream gathers the hard cases: header lines before the XML, an entity inside a secret, a
    // > inside an attribute value, a prefixed name, a tag inside a comment, an end tag inside
    // CDATA, and names that must stay unmasked.
    const QByteArray stream =
        "QWP/1.1 200 OK\r\nContent-Length: 301\r\n\r\n<?xml version=\"1.0\"?><message type=\"query-results\">"
        "<config name=\"sip\"><auth_password>s3cr&amp;t</auth_password><auth_user>u</auth_user>"
        "<q:web_password a=\"x>y\">w3bpw</q:web_password ><!-- <b> --><password><![CDATA[cd</password>at4]]>"
        "</password><password/><password_enabled>yes</password_enabled></config></message>\r\n";
    const QByteArray whole = MaskXmlPasswords(stream);
    // Fragments of the three secrets; cd and at4 stand on either side of the end tag inside the
    // CDATA. A leak shorter than a fragment, such as "s3", is not found by contains() but makes
    // the joined pieces differ from the whole.
    const char* secrets[] = {"s3cr", "w3bpw", "cd", "at4"};
    for (const char* secret : secrets)
        ASSERT_FALSE(whole.contains(secret)) << secret;

    // Every cut, and every second cut close enough to leave a piece within one tag or secret.
    for (qsizetype a = 0; a <= stream.size(); ++a) {
        // b starts at a and both may reach the end of the stream, so empty first, middle and last
        // pieces are fed too and must change nothing.
        for (qsizetype b = a; b <= std::min(stream.size(), a + 16); ++b) {
            XmlSecretStreamMasker masker;
            // The elements of a braced list are evaluated from left to right, so the three feeds
            // happen in stream order and Finish() comes last, giving out what was still held back.
            // Passing the same calls as function arguments would not guarantee that order.
            const QByteArray pieces[] = {masker.Feed(stream.left(a)), masker.Feed(stream.mid(a, b - a)),
                                         masker.Feed(stream.mid(b)), masker.Finish()};
            QByteArray shown;
            for (const QByteArray& piece : pieces) {
                for (const char* secret : secrets)
                    ASSERT_FALSE(piece.contains(secret)) << "cuts " << a << ", " << b << ": " << piece.data();
                shown += piece;
            }
            ASSERT_EQ(shown, whole) << "cuts " << a << ", " << b;
        }
    }
}

TEST(XmlMask, AStreamJoinedInTheMiddleShowsNothingUpToTheNextMessage)
{
    XmlSecretStreamMasker masker;
    // After Resync() the masker does not know whether it stands inside a secret, so it shows
    // nothing until it sees a message begin.
    masker.Resync();
    // The last two bytes, "QW", may be the start of a message. They are held, not dropped, and
    // come out joined to the next piece as "QWP/1.1".
    EXPECT_EQ(masker.Feed("cret</password></config></message>\r\nQW"), QByteArray());
    EXPECT_EQ(masker.Feed("P/1.1 200 OK\r\n\r\n<a/>"), QByteArray("QWP/1.1 200 OK\r\n\r\n<a/>"));

    // A secret that never ends is held up to a bound, then dropped with what
    // follows up to the next message.
    masker.Feed("<password>");
    const QByteArray endless(64 * 1024, 'k');
    QByteArray shown;
    // The condition is <= so that the total fed exceeds kMaxHeld even when the bound is a multiple
    // of the 64 KiB piece.
    for (qsizetype sent = 0; sent <= XmlSecretStreamMasker::kMaxHeld; sent += endless.size())
        shown += masker.Feed(endless);
    EXPECT_TRUE(shown.isEmpty());
    // Past the bound the held secret has been let go, and no more than a few bytes may remain.
    EXPECT_LT(masker.HeldSize(), 16);
    // The end tag arriving late does not switch the output back on. What shows again starts at
    // NOTIFICATION, which begins a message just as QWP/ does.
    EXPECT_EQ(masker.Feed(endless + "</password>NOTIFICATION x"), QByteArray("NOTIFICATION x"));
}

namespace {
// The search as the readers define it: pre-order, the start node first.
XmlNode ReferenceFind(XmlNode n, const char* element, const char* attr, const char* value)
{
    // hasAttribute() is needed for the value "": a missing attribute also reads as an empty
    // string, and without the check a bare device element would match.
    if (n.hasLocalName(element) && n.hasAttribute(attr) && n.attribute(attr) == QString::fromUtf8(value))
        return n;
    // Each child's subtree is finished before the next sibling is looked at, so a nested match
    // wins over a later one higher up. The recursion takes one stack frame per level, which suits
    // the shallow trees used here.
    for (XmlNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
        if (const XmlNode found = ReferenceFind(c, element, attr, value); !found.isNull())
            return found;
    return XmlNode();
}
} // namespace

// From the root, device "c" is the one nested in lines, not the later sibling, and device "" is
// the one with name="", not the device without the attribute. The value "e" matches nothing, and
// neither does the element items, which has no name.
TEST(XmlDom, SearchesForSeveralValuesAtOnceFindWhatEachSearchFinds)
{
    XmlDocument doc;
    // Nested and repeated names, a match inside an earlier sibling's subtree, a
    // match without the attribute, text and CDATA beside the elements.
    ASSERT_TRUE(doc.load(QStringLiteral(
        "<items><device name=\"a\"><lines><line name=\"b\"/><device name=\"c\">x</device></lines></device>"
        "<device>text<![CDATA[d]]></device><device name=\"c\"/><line name=\"a\"><device name=\"b\"/></line>"
        "<p:device name=\"d\"/><device name=\"b\"/><device name=\"\"/><device name=\"a\"/></items>")));
    const XmlNode root = doc.documentElement();
    // The order must match the list given to FindXmlElements, because found[i] is the answer for
    // values[i].
    const char* const values[] = {"a", "b", "c", "d", "", "e", "items"};
    // The starts go from the root to the first device and on to its lines element. A search stays
    // inside the subtree of its start, so from lines the device "a" is not found although it is
    // the parent.
    for (const XmlNode start : {root, root.firstChild(), root.firstChild().firstChild()}) {
        for (const char* element : {"device", "line", "items"}) {
            XmlNode found[7];
            FindXmlElements(start, element, "name", {"a", "b", "c", "d", "", "e", "items"}, found);
            for (int i = 0; i < 7; ++i) {
                const XmlNode want = ReferenceFind(start, element, "name", values[i]);
                EXPECT_EQ(found[i], want) << element << " " << values[i];
                EXPECT_EQ(FindXmlElement(start, element, "name", QByteArray(values[i])), want) << element << " " << values[i];
            }
        }
    }
    XmlNode none[2];
    FindXmlElements(XmlNode(), "device", "name", {"a", "b"}, none);
    EXPECT_TRUE(none[0].isNull() && none[1].isNull());

    // The index of the whole tree answers as the search does from every node of it.
    XmlNameIndex index;
    // The index knows only the element names it is built with. kindOf() turns such a name into the
    // number find() takes, and gives -1 for others such as items.
    index.build(root, {"device", "line"}, "name");
    EXPECT_EQ(index.kindOf("items"), -1);
    const std::vector<XmlNode> starts = corvane::test::NodesInDocumentOrder(root);
    // The tree has 13 elements and 3 text or CDATA nodes, 16 in all. More than 15 therefore means
    // that searches also start from nodes that are not elements.
    EXPECT_GT(starts.size(), 15u);
    for (const XmlNode start : starts) {
        for (const char* element : {"device", "line"}) {
            for (const char* value : values) {
                EXPECT_EQ(index.find(start, index.kindOf(element), value, std::strlen(value)),
                          ReferenceFind(start, element, "name", value))
                    << element << " " << value;
            }
        }
    }
}

// Two documents are loaded from the same text, one inside the reader and one beside it.
// FindElement() has to search the tree its start node belongs to, whatever the reader knows about
// its own. Device "x" stands in both lists, so from the root the outer one is the answer and from
// innerList the inner one, after "y".
TEST(XmlDom, ReaderSearchesOfItsOwnAndOfOtherDocumentsAnswerAsTheSearch)
{
    const QString xml = QStringLiteral(
        "<message><list name=\"l\"><items><device name=\"x\"/><list name=\"l\"><items><device name=\"y\"/>"
        "<device name=\"x\"/></items></list></items></list><info name=\"i\"/></message>");
    TdmXMLCorvaneBrisal reader;
    ASSERT_TRUE(reader.LoadNotification(xml));
    XmlDocument other;
    ASSERT_TRUE(other.load(xml));
    for (const XmlDocument* doc : {&reader.XMLDocument, &other}) {
        const XmlNode root = doc->documentElement();
        const XmlNode outerItems = root.firstChild().firstChild();
        const XmlNode innerList = outerItems.firstChild().nextSibling();
        for (const XmlNode start : {XmlNode(), root, outerItems, innerList, innerList.firstChild()}) {
            // No start node: the reader's own document.
            const XmlNode from = start.isNull() ? reader.XMLDocument.documentElement() : start;
            for (const char* element : {"device", "list", "info", "items"}) {
                for (const char* value : {"x", "y", "l", "i", "z"}) {
                    EXPECT_EQ(reader.FindElement(element, "name", value, start), ReferenceFind(from, element, "name", value))
                        << element << " " << value;
                }
            }
        }
    }
}

// Only direct children count: the v holding "deep" comes earlier in the document but sits inside
// x, so the lookup gives "1". Text content is not a name either, so "t" finds nothing.
TEST(XmlDom, FirstChildElementSkipsTextAndDeeperElements)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.load(QStringLiteral("<b>t<x><v>deep</v></x><v>1</v><v>2</v><![CDATA[v]]></b>")));
    const XmlNode b = doc.documentElement();
    EXPECT_EQ(b.firstChildElement("v").singleText(), QStringLiteral("1"));
    EXPECT_EQ(QByteArray(b.firstChildElement("v").singleTextUtf8()), QByteArray("1"));
    // x holds an element, so there is no single text, and the UTF-8 form says so with a null
    // pointer instead of an empty string.
    EXPECT_EQ(b.firstChildElement("x").singleTextUtf8(), nullptr);
    EXPECT_TRUE(b.firstChildElement("t").isNull());
    EXPECT_EQ(QByteArray(b.firstChildElement("x").firstChildElement("v").singleTextUtf8()), QByteArray("deep"));
    EXPECT_EQ(b.attributeUtf8("v"), nullptr);
}

// The names are chosen to be nearly alike: codec_input_gain_l and _r differ in the last character,
// codec_input_gain is merely the start of both, and auto_answer_caller2 stands before
// auto_answer_caller, so a match on the beginning would give 9 instead of 10. Of the repeated ab,
// the first direct child must win.
TEST(XmlDom, BlockLookupsAnswerAsTheNodeDoes)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.load(QStringLiteral(
        "<c>text<codec_input_gain_l>1</codec_input_gain_l><codec_input_gain_r>2</codec_input_gain_r>"
        "<abcdefgh>3</abcdefgh><abcdefghi>4</abcdefghi><ab>5</ab><a>6</a><ab>7</ab><x><ab>8</ab></x>"
        "<![CDATA[ab]]><auto_answer_caller2>9</auto_answer_caller2><auto_answer_caller>10</auto_answer_caller></c>")));
    const XmlNode c = doc.documentElement();
    const XmlBlock block(c);
    for (const char* name : {"codec_input_gain_l", "codec_input_gain_r", "codec_input_gain", "abcdefgh", "abcdefghi",
                             "abcdefg", "abcdefghij", "ab", "a", "abc", "x", "auto_answer_caller", "auto_answer_caller2", "",
                             "text"})
        EXPECT_EQ(block.firstChildElement(name), c.firstChildElement(name)) << name;
    EXPECT_EQ(QByteArray(block.firstChildElement("ab").singleTextUtf8()), QByteArray("5"));
    EXPECT_TRUE(XmlBlock(XmlNode()).isNull());
    EXPECT_TRUE(XmlBlock(XmlNode()).firstChildElement("a").isNull());
}

// Only the part of an element name before the colon is dropped; colons in texts, attribute values
// and CDATA are content, so "10:00:00" stays whole.
TEST(XmlDom, PrefixesGoWhereverTheyStandAndColonsElsewhereStay)
{
    XmlDocument doc;
    // Colons in text, attributes and CDATA before the one prefixed element.
    ASSERT_TRUE(doc.load(QStringLiteral("<m t=\"10:00\" xmlns:q=\"urn:x\"><t>10:00:00</t><![CDATA[<a:b>]]>"
                                        "<s><q:v>1:2</q:v></s></m>")));
    const XmlNode m = doc.documentElement();
    EXPECT_EQ(m.firstChildElement("t").singleText(), QStringLiteral("10:00:00"));
    EXPECT_EQ(m.attribute("t"), QStringLiteral("10:00"));
    EXPECT_EQ(m.firstChildElement("s").firstChildElement("v").singleText(), QStringLiteral("1:2"));
    ASSERT_TRUE(doc.load(QStringLiteral("<m><t>10:00</t><u a=\"x:y\">ip 1.2.3.4:5</u></m>")));
    EXPECT_EQ(doc.documentElement().firstChildElement("u").singleText(), QStringLiteral("ip 1.2.3.4:5"));
    // The prefixes here are declared nowhere, and the load still succeeds. A prefix may contain
    // dots, dashes and underscores; "b.c-d_e:v" is found as "v".
    ASSERT_TRUE(doc.load(QStringLiteral("<a:m><b.c-d_e:v>1</b.c-d_e:v></a:m>")));
    EXPECT_TRUE(doc.documentElement().hasLocalName("m"));
    EXPECT_EQ(doc.documentElement().firstChildElement("v").singleText(), QStringLiteral("1"));
}

TEST(XmlValues, TextsKeptOrShownInPlaceEqualTheConvertedText)
{
    // Value elements of every kind of text: plain ASCII (short, 64 and 65 bytes
    // long), empty CDATA, escapes, Latin-1 and wider characters.
    const QByteArray long64(64, 'x');
    const QByteArray long65(65, 'y');
    const QByteArray texts[] = {"PRG", "P", "PRG2", "PR", "", long64, long65, "R&amp;D", "Vall\xc3\xa8s", "\xe6\x97\xa5", " 5 "};
    QByteArray xml = "<b>";
    // The empty text has to be written as an empty CDATA section, since "<v></v>" has no child and
    // would not count as a single text.
    for (const QByteArray& t : texts)
        xml += t.isEmpty() ? QByteArray("<v><![CDATA[]]></v>") : "<v>" + t + "</v>";
    xml += "</b>";
    XmlDocument doc;
    ASSERT_TRUE(doc.loadUtf8(xml));
    // What a field holds beforehand may equal the new text, be its beginning or go beyond it. With
    // "PRG" arriving, "PR" must grow, "PRG2" must shrink and "PRG" must stay.
    const QString held[] = {QString(), QStringLiteral(""), QStringLiteral("PRG"), QStringLiteral("PR"),
                            QStringLiteral("PRG2"), QString::fromLatin1(long64), QStringLiteral("Vall\u00e8s")};
    for (XmlNode v = doc.documentElement().firstChild(); !v.isNull(); v = v.nextSibling()) {
        const char* utf8 = v.singleTextUtf8();
        ASSERT_NE(utf8, nullptr);
        const QString want = QString::fromUtf8(utf8);
        // The element itself stands for its block's value element.
        struct Single {
            XmlNode e;
            XmlNode firstChildElement(const char*) const { return e; }
        } single{v};
        // A field holding anything before gets exactly the text, null or not.
        for (const QString& before : held) {
            QString field = before;
            EXPECT_TRUE(xmlread::ReadText(single, "v", field));
            EXPECT_EQ(field, want) << utf8;
            EXPECT_EQ(field.isNull(), want.isNull()) << utf8;
        }
        QString shown;
        // Starts as true so that a callback which never runs fails the check below.
        bool wasNull = true;
        EXPECT_TRUE(xmlread::WithToken(single, "v", [&](const QString& t) {
            shown = QString(t.constData(), t.size());  // a copy of its own
            wasNull = t.isNull();
        }));
        EXPECT_EQ(shown, want) << utf8;
        EXPECT_FALSE(wasNull) << utf8;
    }
}

TEST(XmlDom, WireBodiesReadAsUtf8WhenValidElseAsLatin1WhereverTheBytesStand)
{
    // Sequences valid and not, put at every offset around the blocks the
    // loading looks at together, and at the end of the text.
    const QByteArray pieces[] = {
        "\xc3\xa9",         "\xe6\x97\xa5",     "\xf0\x9f\x8e\xb5", "\xc3",         "\xa9",     "\xe6\x97",
        "\xc0\xaf",         "\xed\xa0\x80",     "\xf4\x90\x80\x80", "\xc3\xa9\xc3", "\xff",     "\xc3\xa9" "a" "\xa9",
        "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", QByteArray("a\0b", 3),
    };
    for (const QByteArray& piece : pieces) {
        for (int offset : {0, 1, 10, 15, 16, 17, 47, 63, 64, 65, 100, 127, 128}) {
            for (int tail : {0, 1, 20, 70}) {
                const QByteArray text = QByteArray(offset, 'x') + piece + QByteArray(tail, 'y');
                const QByteArray body = "<v>" + text + "</v>";
                XmlDocument doc;
                const bool loaded = doc.loadWire(body);
                if (text.contains('\0')) {
                    EXPECT_FALSE(loaded) << offset << " " << tail << " " << piece.toHex().constData();
                    continue;
                }
                ASSERT_TRUE(loaded) << offset << " " << tail << " " << piece.toHex().constData();
                // One bad sequence turns the whole text to Latin-1, not just the bytes concerned:
                // "\xc3\xa9\xc3" gives three characters, not é and a remainder. The tags around
                // the text are ASCII, so checking the text alone decides the same as checking the
                // body.
                const QString want = text.isValidUtf8() ? QString::fromUtf8(text) : QString::fromLatin1(text);
                EXPECT_EQ(doc.documentElement().singleText(), want) << offset << " " << tail << " " << piece.toHex().constData();
            }
        }
    }
}

TEST(XmlValues, SharedTextsAreTheTextsMadeAnewAndStayApartWhenChanged)
{
    QByteArray long64(64, 'a'), long65(65, 'b');
    QList<QByteArray> texts = {"", "a", "sip:100@10.0.0.1", "Studio 1", "Vall\xc3\xa8s", long64, long65, "0", "yes", "a "};
    for (int i = 0; i < 1200; ++i)  // more texts than the table holds: every slot taken over more than once
        texts << "contact_" + QByteArray::number(i);
    // The first pass meets each text for the first time; the later ones meet a table already
    // filled and partly taken over by other texts. The answer must not depend on which of these is
    // the case.
    for (int pass = 0; pass < 3; ++pass) {
        for (const QByteArray& t : texts) {
            const QString made = QString::fromUtf8(t.constData());
            const QString shared = xmlread::SharedText(t.constData());
            EXPECT_EQ(shared, made) << t.constData();
            EXPECT_EQ(shared.isNull(), made.isNull()) << t.constData();
            EXPECT_EQ(shared.size(), made.size()) << t.constData();
        }
    }
    // A text handed out and then changed leaves the next one as it was.
    QString first = xmlread::SharedText("Studio 1");
    // QString shares its data until it is written to, so append() has to give first a buffer of
    // its own. Were the shared text changed in place, the next SharedText("Studio 1") would return
    // the altered words.
    first.append(QStringLiteral(" changed"));
    first[0] = QLatin1Char('X');
    EXPECT_EQ(xmlread::SharedText("Studio 1"), QStringLiteral("Studio 1"));
    EXPECT_EQ(first, QStringLiteral("Xtudio 1 changed"));
}
