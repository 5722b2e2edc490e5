/*
 * Checks how an XML text becomes a branch of a tree widget. XMLToTreeView puts one top-level item
 * with the given caption into the tree and hangs the document's root element below it, each
 * element becoming an item with a caption and an image number. Dump flattens such a branch into
 * lines, so that whole trees can be compared or searched as text. The other tests cover refused
 * input, repeated captions, masked values, icons and very deep nesting.
 */
#include "protocol/ui/ufmXMLTreeView.h"

#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Gives an empty string when the file cannot be opened. XMLToTreeView refuses empty text, so a
// missing fixture fails the calling test at its ASSERT.
QString Fixture(const char* name)
{
    QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/families/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Captions of the subtree in pre-order, one per line, indented by depth.
void Dump(const QTreeWidgetItem* item, int depth, QStringList& out)
{
    // A list element three levels down reads as six spaces, its caption, a bar and 3. Missing
    // image data would read as 0, so the -1 of an element without an image has to be stored in the
    // item.
    out << QString(depth * 2, QLatin1Char(' ')) + item->text(0) + QLatin1Char('|')
               + QString::number(item->data(0, corvane::XmlTreeImageRole).toInt());
    for (int i = 0; i < item->childCount(); ++i)
        Dump(item->child(i), depth + 1, out);
}

} // namespace

TEST(XmlTreeView, CaptionsAndImagesFollowTheElementRules)
{
    QTreeWidget tree;
    // The input has one element for each caption rule. A name wins over a type, as the device
    // shows; with a type alone, as in tagged, the type is quoted; a query without a status still
    // shows an empty one. The two status elements differ only in content: the one with text gets
    // image 2, the one with a child element gets image 1.
    const QString xml = QStringLiteral(
        "<message type=\"query-results\">"
        "<results id=\"4\" status=\"ok\">"
        "<list name=\"list_interface\" items=\"2\">"
        "<items>"
        "<device name=\"dev_aoip_1\" type=\"interface_aoip\">"
        "<information><display_name>IP Network</display_name></information>"
        "<configuration>one text</configuration>"
        "<status>OK</status>"
        "<lines><line name=\"dev_aoip_1_1\"><status><detail>x</detail></status></line></lines>"
        "</device>"
        "</items></list>"
        "<LIST/><Items/><Information/>"
        "<query id=\"7\"/>"
        "<tagged type=\"t\" items=\"3\"/>"
        "</results></message>");
    ASSERT_TRUE(XMLToTreeView(&tree, false, xml, QStringLiteral("Studio 1 - 10.0.0.1 - Corvane Brisal")));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QStringList out;
    Dump(tree.topLevelItem(0), 0, out);
    const QStringList expected{
        QStringLiteral("Studio 1 - 10.0.0.1 - Corvane Brisal|-1"),
        QStringLiteral("  message \"query-results\"|-1"),
        QStringLiteral("    results Id=\"4\" status=\"ok\"|-1"),
        QStringLiteral("      list \"list_interface\" items=2|3"),
        QStringLiteral("        items|4"),
        QStringLiteral("          device \"dev_aoip_1\"|-1"),
        QStringLiteral("            information|1"),
        QStringLiteral("              display_name \"IP Network\"|2"),
        QStringLiteral("            configuration \"one text\"|2"),
        QStringLiteral("            status \"OK\"|2"),
        QStringLiteral("            lines|-1"),
        QStringLiteral("              line \"dev_aoip_1_1\"|-1"),
        QStringLiteral("                status|1"),
        QStringLiteral("                  detail \"x\"|2"),
        QStringLiteral("      LIST|3"),
        QStringLiteral("      Items|4"),
        QStringLiteral("      Information|-1"),
        QStringLiteral("      query Id=\"7\" status=\"\"|-1"),
        QStringLiteral("      tagged \"t\" items=3|-1"),
    };
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(tree.isEnabled());
}

TEST(XmlTreeView, OneBranchPerCaptionAtTopLevelOnly)
{
    QTreeWidget tree;
    const QString xml = QStringLiteral("<message><dev>Studio</dev></message>");
    EXPECT_TRUE(XMLToTreeView(&tree, true, xml, QStringLiteral("A")));
    // The same caption again is refused with the second argument true, and the existing branch
    // stays the only one.
    EXPECT_FALSE(XMLToTreeView(&tree, true, xml, QStringLiteral("A")));
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    // "dev \"Studio\"" stands below the top level: it does not count as present.
    EXPECT_FALSE(TreeHasRoot(&tree, QStringLiteral("dev \"Studio\"")));
    EXPECT_TRUE(XMLToTreeView(&tree, true, xml, QStringLiteral("dev \"Studio\"")));
    EXPECT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(0)->child(0)->isExpanded());
}

TEST(XmlTreeView, TextThatDoesNotParseAddsNothingAndLeavesTheTreeEnabled)
{
    QTreeWidget tree;
    // In turn: elements left open, empty text, text without markup, and two root elements, which
    // XML does not allow. No caption item may be left behind in any of these cases.
    for (const QString& bad : {QStringLiteral("<message><list>"), QString(), QStringLiteral("not xml"),
                               QStringLiteral("<a/><b/>")}) {
        EXPECT_FALSE(XMLToTreeView(&tree, false, bad, QStringLiteral("X"))) << bad.toStdString();
        EXPECT_EQ(tree.topLevelItemCount(), 0);
        EXPECT_TRUE(tree.isEnabled());
    }
}

TEST(XmlTreeView, SecretsShowAsStars)
{
    QTreeWidget tree;
    ASSERT_TRUE(XMLToTreeView(&tree, false, Fixture("system_brisal.xml"), QStringLiteral("Brisal")));
    QStringList out;
    Dump(tree.topLevelItem(0), 0, out);
    const QString all = out.join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QLatin1String("W3b-Adm1n")));
    EXPECT_FALSE(all.contains(QLatin1String("line1-Secret")));
    // The quotes are part of the search, so the digits inside a longer value do not count as a
    // leak.
    EXPECT_FALSE(all.contains(QLatin1String("\"1234\"")));
    EXPECT_TRUE(all.contains(QLatin1String("auth_password \"****\"")));
    EXPECT_TRUE(all.contains(QLatin1String("password \"****\"")));
    // Other values stay as they are.
    EXPECT_TRUE(all.contains(QLatin1String("login \"admin\"")));
    // This name also begins with "password" but holds a setting, so masking must not go by that
    // beginning alone.
    EXPECT_TRUE(all.contains(QLatin1String("password_enabled \"yes\"")));
}

TEST(XmlTreeView, ImagesComeFromTheImageListByIndex)
{
    QTreeWidget tree;
    QList<QIcon> images;
    for (int i = 0; i < 5; ++i) {
        QPixmap p(4, 4);
        p.fill(QColor(i * 50, 0, 0));
        images << QIcon(p);
    }
    ASSERT_TRUE(XMLToTreeView(&tree, false, QStringLiteral("<list><items/><other/></list>"), QStringLiteral("C"), images));
    // The top-level item is the caption, so the document's root element is its first child.
    const QTreeWidgetItem* list = tree.topLevelItem(0)->child(0);
    // Copies of an icon share their cache key, so equal keys prove that the very entry 3 of the
    // list was used, and entry 4 for items. The element other has no image number and keeps a null
    // icon.
    EXPECT_EQ(list->icon(0).cacheKey(), images[3].cacheKey());
    EXPECT_EQ(list->child(0)->icon(0).cacheKey(), images[4].cacheKey());
    EXPECT_TRUE(list->child(1)->icon(0).isNull());
}

TEST(XmlTreeCaptions, DeepNestingDoesNotExhaustTheStack)
{
    const int depth = 200000;
    QString xml;
    // Each level takes 3 + 4 = 7 characters, so 8 per level avoids regrowing the string.
    xml.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        xml += QLatin1String("<a>");
    for (int i = 0; i < depth; ++i)
        xml += QLatin1String("</a>");
    QTreeWidget tree;
    ASSERT_TRUE(XMLToTreeView(&tree, false, xml, QStringLiteral("deep")));
    int levels = 0;
    // Walks down in a loop, since the recursive Dump would use stack for each level. The caption
    // item is not counted. Levels past the limit are left out, yet the load still succeeds.
    for (const QTreeWidgetItem* item = tree.topLevelItem(0)->child(0); item; item = item->child(0))
        ++levels;
    EXPECT_EQ(levels, corvane::XmlTreeMaxDepth);
}
