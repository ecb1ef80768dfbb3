#pragma once

#include "document/NodeHandle.h"
#include "resources/Icons.h"

#include <QTreeWidgetItem>

// The tree's columns: the item's name, and a card's login and URL.
enum TreeColumn { kNameColumn = 0, kLoginColumn = 1, kUrlColumn = 2, kTreeColumnCount = 3 };

// A tree item that keeps its own handle of the node it shows; deleting the item gives the
// handle back. The item kind is the item type, so telling it needs no document access.
// A card's login and URL are read from the card when they are shown, so they follow edits
// and cost nothing for rows never painted. A category's items below it are made when it is
// first opened.
class CategoryTreeItem : public QTreeWidgetItem
{
public:
    CategoryTreeItem(TreeItemKind kind, const QString &text, const NodeHandle &node,
                     qint64 position);

    const NodeHandle &Node() const { return m_node; }
    TreeItemKind Kind() const;

    // Whether the items below it were made.
    bool IsFilled() const { return m_filled; }
    void SetFilled(bool filled);

    // The text a column is sorted by: the shown text without regard to letter case, read
    // once per sort.
    void TakeSortKey(int column);

    QVariant data(int column, int role) const override;
    // By the sort key; equal keys keep the safe's order.
    bool operator<(const QTreeWidgetItem &other) const override;

private:
    NodeHandle m_node;
    // Where the item was made among all the tree's items: the safe's order of siblings.
    qint64 m_position;
    QString m_sortKey;
    bool m_filled = true;
};
