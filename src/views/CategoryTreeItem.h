#pragma once

#include "document/NodeHandle.h"
#include "resources/Icons.h"

#include <QHash>
#include <QTreeWidgetItem>

class CategoryTreeItem;

// The items a tree made, by the node each shows, and how many of them were deleted so far
// (so a list of them kept elsewhere knows when it no longer holds).
struct TreeItemRegistry
{
    QHash<const void *, CategoryTreeItem *> items;
    qint64 deleted = 0;
};

// The tree's columns: the item's name, and a card's login and URL.
enum TreeColumn { kNameColumn = 0, kLoginColumn = 1, kUrlColumn = 2, kTreeColumnCount = 3 };

// A tree item that keeps its own handle of the node it shows; deleting the item gives the
// handle back. The item kind is the item type, so telling it needs no document access.
// A card's login and URL are read from the card when they are shown, so they follow edits
// and cost nothing for rows never painted. A category's items below it are made
// when it is first opened. The tree that made it knows it by its node, also while a search keeps it
// out of the view, and hears when it goes.
class CategoryTreeItem : public QTreeWidgetItem
{
public:
    // Joins the registry when it shows a node. `text` is the name shown.
    CategoryTreeItem(TreeItemRegistry *registry, TreeItemKind kind, const QString &text,
                     const NodeHandle &node, qint64 position);
    ~CategoryTreeItem() override;
    CategoryTreeItem(const CategoryTreeItem &) = delete;
    CategoryTreeItem &operator=(const CategoryTreeItem &) = delete;

    const NodeHandle &Node() const { return m_node; }
    TreeItemKind Kind() const;

    // Whether the items below it were made.
    bool IsFilled() const { return m_filled; }
    void SetFilled(bool filled);

    // Where it stands among its siblings in the safe's order.
    void SetPosition(qint64 position) { m_position = position; }

    // The text a column is sorted by: the shown text without regard to letter case, read
    // once per sort and kept under the sort's number, which a new sort or a change of the
    // safe makes another.
    void TakeSortKey(int column, qint64 sortNumber = -1);
    bool HasSortKey(qint64 sortNumber) const
    {
        return sortNumber >= 0 && m_sortNumber == sortNumber;
    }

    QVariant data(int column, int role) const override;
    // By the sort key; equal keys keep the safe's order.
    bool operator<(const QTreeWidgetItem &other) const override;

private:
    // The text the column shows, a value of several lines by its first.
    QString ShownText(int column) const;

    TreeItemRegistry *m_registry;
    NodeHandle m_node;
    // Where the item was made among all the tree's items: the safe's order of siblings.
    qint64 m_position;
    QString m_sortKey;
    qint64 m_sortNumber = -1;
    bool m_filled = true;
};
