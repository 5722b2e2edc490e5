/*
 * Turns an XML text into a branch of a tree widget. XMLToTreeView first has the text parsed into
 * nodes and checks that the caption is new, so a refusal at either step leaves the tree as it was.
 * It then makes the top item and lets AddXmlNodeToTree hang the nodes below it.
 */
#include "protocol/ui/ufmXMLTreeView.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <exception>
#include <utility>
#include <vector>

namespace {

QTreeWidgetItem* MakeItem(QTreeWidgetItem* parent, const corvane::XmlTreeNode& node, const QList<QIcon>& images)
{
    auto* item = new QTreeWidgetItem(parent, QStringList{node.Caption});
    // The index is stored even when Images has no such entry; only the icon is left out then.
    item->setData(0, corvane::XmlTreeImageRole, node.Image);
    if (node.Image >= 0 && node.Image < images.size())
        item->setIcon(0, images.at(node.Image));
    return item;
}

} // namespace

bool TreeHasRoot(QTreeWidget* Tree, const QString& Caption)
{
    if (!Tree)
        return false;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        if (Tree->topLevelItem(i)->text(0) == Caption)
            return true;
    }
    return false;
}

void AddXmlNodeToTree(QTreeWidget* Tree, const corvane::XmlTreeNode& Node, QTreeWidgetItem* Parent,
                      const QList<QIcon>& Images)
{
    if (!Tree || !Parent)
        return;
    // Iterative, as deep as the document goes.
    std::vector<std::pair<const corvane::XmlTreeNode*, QTreeWidgetItem*>> stack{{&Node, Parent}};
    while (!stack.empty()) {
        auto [node, parent] = stack.back();
        stack.pop_back();
        QTreeWidgetItem* item = MakeItem(parent, *node, Images);
        // The stack hands back the last entry first, so children are pushed in reverse: A, B, C go
        // on as C, B, A, and A is made first. Items therefore stand in document order.
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.emplace_back(&*it, item);
    }
}

bool XMLToTreeView(QTreeWidget* Tree, bool Expand, const QString& Xml, const QString& Caption, const QList<QIcon>& Images)
{
    if (!Tree)
        return false;
    try {
        corvane::XmlTreeNode root;
        if (!corvane::BuildXmlTree(Xml, root))
            return false;
        if (TreeHasRoot(Tree, Caption))
            return false;
        // Disabled while it grows, enabled again whatever happens.
        Tree->setEnabled(false);
        struct Enable {
            QTreeWidget* tree;
            ~Enable() { tree->setEnabled(true); }
        } enable{Tree};
        auto* top = new QTreeWidgetItem(Tree, QStringList{Caption});
        top->setData(0, corvane::XmlTreeImageRole, int(corvane::XmlTreeNoImage));
        AddXmlNodeToTree(Tree, root, top, Images);
        if (Expand)
            Tree->expandAll();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
