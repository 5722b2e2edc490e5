#pragma once
// The data tree of log mode: a received XML text shown as a branch of a tree
// control, one node per element, under a top-level node named by a caption.
#include "protocol/uXmlTreeCaptions.h"

#include <QIcon>
#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {
// Item data role that holds a node's image index (-1 for none).
constexpr int XmlTreeImageRole = Qt::UserRole + 1;
} // namespace corvane

// Adds the branch Caption for Xml unless the tree already has a top-level node
// of that text; expands the whole tree when Expand is set. True when a branch
// was added; any error (a text that does not parse) gives false. Images, when
// given, is the tree's image list: node icons are taken from it by index.
bool XMLToTreeView(QTreeWidget* Tree, bool Expand, const QString& Xml, const QString& Caption,
                   const QList<QIcon>& Images = {});

// True when a top-level node has exactly the text Caption.
bool TreeHasRoot(QTreeWidget* Tree, const QString& Caption);

// Adds Node and its subtree under the tree node Parent.
void AddXmlNodeToTree(QTreeWidget* Tree, const corvane::XmlTreeNode& Node, QTreeWidgetItem* Parent,
                      const QList<QIcon>& Images = {});
