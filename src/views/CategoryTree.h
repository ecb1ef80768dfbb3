#pragma once

#include "document/NodeHandle.h"
#include "document/SafeDocument.h"
#include "resources/Icons.h"

#include <QTreeWidget>

#include <functional>

struct NodeDrag;

enum class Filter { All, NotActualOnly };

// A drop the tree is asked about: what is dragged, onto which item, moved or copied.
struct TreeDrop
{
    const NodeDrag *drag = nullptr;
    QTreeWidgetItem *target = nullptr;
    Qt::DropAction action = Qt::MoveAction;
};
// Whether a drop may happen; the tree shows the refused cursor when it may not.
using DropRule = std::function<bool(const TreeDrop &)>;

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

    // The node an item shows; null for the root and for no item.
    static NodeHandle NodeOf(const QTreeWidgetItem *item);
    static TreeItemKind KindOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *RootItem() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
    // The item that shows the node; null when none does (filtered out, or not in the safe).
    QTreeWidgetItem *ItemOf(const NodeHandle &node) const;
    // The nodes of the expanded items, and expanding again the items of such nodes, so a
    // rebuilt tree opens where it was open.
    QList<NodeHandle> ExpandedNodes() const;
    void ExpandNodes(const QList<NodeHandle> &nodes);
    // Shows the items of these nodes as cut (grayed, in italics), and every other one as usual.
    void MarkCut(const QList<NodeHandle> &nodes);

    // Categories and cards can be dragged onto categories (and the root), values onto
    // cards; a drop the rule allows is handed on by DropRequested.
    void SetDropRule(DropRule rule) { m_dropRule = std::move(rule); }

Q_SIGNALS:
    // The current item changed, also to none when the tree was cleared.
    void CurrentChanged();
    void DropRequested(const TreeDrop &drop);
    // Ctrl+C reached the tree itself: no command of the window took it (editing is off).
    void CopyKeyUnused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A screen reader hears of a new current item only while the tree has the focus.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The drop the event would make, when the rule allows it.
    bool Allows(const QDropEvent *event, TreeDrop *drop) const;

    DropRule m_dropRule;
};
