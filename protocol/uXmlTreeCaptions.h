#pragma once
// What the log-mode data tree shows of a received XML text: one node per
// element with its caption and image index. Built here, without any window,
// so that the captions can be checked without a screen; the tree control is
// filled from it (protocol/ui/ufmXMLTreeView.h).
#include "protocol/uXmlDom.h"

#include <QString>

#include <vector>

namespace corvane {

// Image indexes of the tree's image list.
enum XmlTreeImage : int {
    XmlTreeNoImage = -1,
    XmlTreeBlockImage = 1,  // information, configuration, status blocks
    XmlTreeValueImage = 2,  // an element holding a single text
    XmlTreeListImage = 3,   // list
    XmlTreeItemsImage = 4,  // items
};

struct XmlTreeNode {
    QString Caption;
    int Image = XmlTreeNoImage;
    std::vector<XmlTreeNode> Children;
};

// The element's local name followed by its attributes of note and its text;
// the content of `password` and `*_password` elements shows as "****".
QString XmlTreeCaption(const XmlNode& element);
int XmlTreeImageOf(const XmlNode& element);

// Levels of elements shown; deeper ones are left out (no device description
// comes near it, and the tree control frees its nodes recursively).
constexpr int XmlTreeMaxDepth = 256;

// The elements below and including `element`; nodes without a local name
// (text, comments) are left out with everything below them, and so are
// elements deeper than XmlTreeMaxDepth levels.
XmlTreeNode BuildXmlTree(const XmlNode& element);

// The tree of a whole XML text; false when the text does not parse or holds
// no document element.
bool BuildXmlTree(const QString& xml, XmlTreeNode& root);

} // namespace corvane
