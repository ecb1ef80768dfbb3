#pragma once

#include "document/NodeHandle.h"
#include "document/SafeDocument.h"
#include "resources/Icons.h"

#include <QTreeWidget>

enum class Filter { All, NotActualOnly };

// The upper view: the root "Safe" with the categories and cards of the open safe, each
// item holding the node it shows. The document is the truth; the tree is rebuilt after a
// safe is opened or created and when the not-actual filter changes, and is otherwise
// changed in place one item at a time.
class CategoryTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CategoryTree(QWidget *parent = nullptr);

    // Appends an item as the last child of `parent` (top level when null), holding its own
    // handle of the node. Selects and expands nothing.
    QTreeWidgetItem *InsertTreeItem(QTreeWidgetItem *parent, const QString &text, TreeItemKind kind,
                                    const NodeHandle &node);
    // Appends an item for `node` with everything under it as the last child of `parent`.
    // The subtree is built before it joins the view, so the view (and a screen reader
    // following it) hears of one inserted row however many cards it holds.
    QTreeWidgetItem *InsertSubtree(QTreeWidgetItem *parent, const QString &text, TreeItemKind kind,
                                   const NodeHandle &node, Filter filter);
    // Deletes every item; the items give back their nodes.
    void ClearTree();
    // Inserts items for the node's children under `parent`, categories recursively.
    void FillTreeLevel(QTreeWidgetItem *parent, const NodeHandle &node, Filter filter);
    // Fills an empty tree from the document and selects the expanded root; a document
    // without Cards leaves the tree empty.
    void RebuildTree(const SafeDocument &document, Filter filter);

    // The current (caret) item, or null.
    QTreeWidgetItem *CurrentItem() const { return currentItem(); }
    // The node an item shows; null for the root and for no item.
    static NodeHandle NodeOf(const QTreeWidgetItem *item);
    static TreeItemKind KindOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *RootItem() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }

Q_SIGNALS:
    // The current item changed, also to none when the tree was cleared.
    void CurrentChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
