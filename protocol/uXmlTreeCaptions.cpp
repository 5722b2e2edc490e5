/*
 * Turns parsed XML into a tree of captions and image indexes. The text overload of BuildXmlTree
 * parses, then passes the document element to the node overload, which visits elements in document
 * order and gets each node's label and icon from XmlTreeCaption and XmlTreeImageOf. Nothing is
 * kept between calls.
 */
#include "protocol/uXmlTreeCaptions.h"

#include "protocol/uXmlMask.h"

namespace corvane {

namespace {

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

QString XmlTreeCaption(const XmlNode& element)
{
    const QString name = element.localName();
    // Each step replaces the suffix built before it, except the item count, which appends.
    QString suffix;
    if (element.hasAttribute("type"))
        suffix = QLatin1Char(' ') + Quoted(element.attribute("type"));
    if (element.hasAttribute("id"))
        suffix = QStringLiteral(" Id=") + Quoted(element.attribute("id")) + QStringLiteral(" status=")
                 + Quoted(element.attribute("status"));
    if (element.hasAttribute("name"))
        suffix = QLatin1Char(' ') + Quoted(element.attribute("name"));
    // An element `list` with name="x" and items="3" becomes: list "x" items=3.
    if (element.hasAttribute("items"))
        suffix += QStringLiteral(" items=") + element.attribute("items");
    // Coming last, a single text drops even the item count.
    if (element.isSingleText())
        suffix = QLatin1Char(' ') + Quoted(IsSecretElementName(name) ? QStringLiteral("****") : element.singleText());
    return name + suffix;
}

int XmlTreeImageOf(const XmlNode& element)
{
    // Tested before the names, so a `status` element holding just text gets the value image.
    if (element.isSingleText())
        return XmlTreeValueImage;
    const QString name = element.localName();
    if (name.compare(QLatin1String("list"), Qt::CaseInsensitive) == 0)
        return XmlTreeListImage;
    if (name.compare(QLatin1String("items"), Qt::CaseInsensitive) == 0)
        return XmlTreeItemsImage;
    // Unlike `list` and `items`, these names must match in case.
    if (name == QLatin1String("information") || name == QLatin1String("configuration") || name == QLatin1String("status"))
        return XmlTreeBlockImage;
    return XmlTreeNoImage;
}

XmlTreeNode BuildXmlTree(const XmlNode& element)
{
    XmlTreeNode root;
    if (!element.isElement())
        return root;
    root.Caption = XmlTreeCaption(element);
    root.Image = XmlTreeImageOf(element);
    // Iterative walk: a device may nest elements deeper than the stack allows.
    struct Frame {
        XmlNode next;
        XmlTreeNode* node;
    };
    std::vector<Frame> stack{{element.firstChild(), &root}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        XmlNode n = top.next;
        while (!n.isNull() && !n.isElement())
            n = n.nextSibling();
        if (n.isNull()) {
            stack.pop_back();
            continue;
        }
        // Advance before the push_back below, which may reallocate the stack and leave `top`
        // dangling.
        top.next = n.nextSibling();
        // The root's frame counts as level 1, so at 256 frames a child would be level 257 and is
        // skipped.
        if (int(stack.size()) >= XmlTreeMaxDepth)
            continue;
        // The pointer stays valid: this vector grows again only after the child's frame is popped.
        XmlTreeNode& child = top.node->Children.emplace_back();
        child.Caption = XmlTreeCaption(n);
        child.Image = XmlTreeImageOf(n);
        stack.push_back({n.firstChild(), &child});
    }
    return root;
}

bool BuildXmlTree(const QString& xml, XmlTreeNode& root)
{
    XmlDocument doc;
    if (!doc.load(xml) || doc.isEmpty())
        return false;
    // Assigned only after a successful parse, so a failure leaves the caller's tree untouched.
    root = BuildXmlTree(doc.documentElement());
    return true;
}

} // namespace corvane
