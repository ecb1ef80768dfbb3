#pragma once

#include "document/CardSearch.h"
#include "document/NodeHandle.h"
#include "document/SafeDocument.h"
#include "document/SearchIndex.h"
#include "resources/Icons.h"
#include "views/CategoryTreeItem.h"
#include "views/SafeItemView.h"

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

// How the tree's rows are ordered: the safe's own order, or by a column's text. Sorting
// orders only the view; the safe keeps its order.
struct TreeSort
{
    int column = -1; // -1: the safe's order
    Qt::SortOrder order = Qt::AscendingOrder;

    bool IsActive() const { return column >= 0; }
};

// The upper view: the root "Safe" with the categories and cards of the open safe, each
// item holding the node it shows, and a card's login and URL beside its name. The document
// is the truth; the tree is rebuilt after a safe is opened or created and when the
// not-actual filter or the searched text changes, and is otherwise changed in place one
// item at a time. Unfiltered, a category's items are made when it is first opened; a
// search shows only the matching cards, with the categories above them, all open. While
// a search changes, the items it hides are kept out of the view rather than deleted, and
// come back when it finds them again.
class CategoryTree : public SafeItemView
{
    Q_OBJECT
public:
    explicit CategoryTree(QWidget *parent = nullptr);
    ~CategoryTree() override;

    // Appends an item as the last child of `parent` (top level when null), holding its own
    // handle of the node. Selects and expands nothing.
    QTreeWidgetItem *InsertTreeItem(QTreeWidgetItem *parent, const QString &text, TreeItemKind kind,
                                    const NodeHandle &node);
    // Appends an item for `node` with everything under it as the last child of `parent`.
    // The subtree is built before it joins the view, so the view (and a screen reader
    // following it) hears of one inserted row however many cards it holds.
    QTreeWidgetItem *InsertSubtree(QTreeWidgetItem *parent, const QString &text, TreeItemKind kind,
                                   const NodeHandle &node, Filter filter);
    // Deletes every item, also those a search keeps out of the view, and forgets the text
    // searched through; the items give back their nodes.
    void ClearTree();
    // Inserts items for the node's children under `parent`, categories recursively.
    void FillTreeLevel(QTreeWidgetItem *parent, const NodeHandle &node, Filter filter);
    // Fills an empty tree from the document and selects the expanded root; a document
    // without Cards leaves the tree empty. The searched text, when set, narrows it.
    void RebuildTree(const SafeDocument &document, Filter filter);
    // The text the next RebuildTree or FilterTree looks for; an empty search shows every card.
    // Another text forgets the items kept shown.
    void SetSearch(const CardSearch &search);
    const CardSearch &Search() const { return m_search; }
    // Shows what the search finds in a tree already built, in place: the items it showed
    // before are kept or moved out of the view, none is made twice. The current item stays
    // while it is shown. A tree never built is built.
    void FilterTree(const SafeDocument &document, Filter filter);
    // Shows every card again after a search, in a tree already built, with the items the
    // search kept; each category closed, its items made again as it is opened.
    void ShowWhole(Filter filter);
    // Reads the text the search looks through and makes the items of every category and
    // card, kept out of the view, so that each key typed only moves items.
    void PrepareSearch(const SafeDocument &document);
    // The safe changed: the next search reads its text again.
    void ForgetSearchText();
    // Keeps the node shown, with the categories above it as its path, whether the search
    // finds it or not, until the searched text changes: what a command just made or
    // changed stays in sight.
    void KeepShown(const NodeHandle &node);
    // Makes the items below a category that was never opened.
    void FillItem(QTreeWidgetItem *item);
    // The item that shows the node, making the items of the categories above it first;
    // null when the tree does not show it.
    QTreeWidgetItem *RevealItem(const NodeHandle &node);
    // Orders the rows by a column, or (an inactive sort) in the safe's order again.
    void SetSort(const TreeSort &sort);
    const TreeSort &Sort() const { return m_sort; }
    // Shows the columns as a header state kept in the settings says (which are hidden,
    // their widths); a sort it names is not taken, as the tree opens in the safe's order.
    void RestoreColumns(const QByteArray &state);

    // The node an item shows; null for the root and for no item.
    static NodeHandle NodeOf(const QTreeWidgetItem *item);
    static TreeItemKind KindOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *RootItem() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
    // The item that shows the node; null when none does (filtered out, not made yet, or not
    // in the safe).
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
    // The item a drag over the tree would drop onto, which shows highlighted; null while
    // no drag is over the tree or the item under it refuses the drop.
    QTreeWidgetItem *DropTarget() const;

Q_SIGNALS:
    // The current item changed, also to none when the tree was cleared.
    void CurrentChanged();
    void DropRequested(const TreeDrop &drop);
    // The sort changed by the header: a click on a column, its menu's "Safe Order".
    void SortChanged();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;

private:
    // The drop the event would make, when the rule allows it.
    bool Allows(const QDropEvent *event, TreeDrop *drop) const;
    // The items of one level, not yet attached; categories filled as the mode says.
    QList<QTreeWidgetItem *> BuildLevel(const NodeHandle &node, Filter filter);
    QTreeWidgetItem *NewItem(TreeItemKind kind, const QString &text, const NodeHandle &node);
    // The item the node had, taken from where it was, or a new one.
    CategoryTreeItem *ItemFor(TreeItemKind kind, const QString &text, const NodeHandle &node);
    // Puts the items of what the search finds below the root, in the safe's order or the
    // sort's, each category open.
    void PlaceFound(Filter filter);
    // For each entry of the index, whether the search shows it.
    std::vector<char> FoundEntries(Filter filter);
    // Makes the shown entries from `first` on, and its siblings after it, the children of
    // `parent`, with the items they had; `itemOf` takes each entry's item.
    void PlaceChildren(QTreeWidgetItem *parent, int first, const std::vector<char> &shown,
                       std::vector<CategoryTreeItem *> *itemOf);
    CategoryTreeItem *ItemForEntry(size_t index);
    // The items in the sort's order, their keys read once per sort.
    void OrderBySort(QList<QTreeWidgetItem *> *items);
    // Deletes the items a search keeps out of the view.
    void DeleteHiddenItems();
    // Orders the children of `item`, or the whole tree, by the sort or in the safe's order.
    void SortBelow(QTreeWidgetItem *item);
    void SortAll();
    void ShowAsCut(QTreeWidgetItem *item, bool isCut) const;
    void ClickHeader(int column);
    void ShowHeaderMenu(const QPoint &position);
    // Tells a screen reader that a category opened or closed.
    void AnnounceExpansion(QTreeWidgetItem *item);
    // Moves the drop highlight to the item, or takes it away for null.
    void HighlightDropTarget(QTreeWidgetItem *item);

    DropRule m_dropRule;
    QPersistentModelIndex m_dropTarget;
    CardSearch m_search;
    // The nodes shown whatever the search finds.
    QList<NodeHandle> m_keptShown;
    TreeSort m_sort;
    NodeHandle m_cards;
    QList<NodeHandle> m_cut;
    qint64 m_nextPosition = 0;
    // The sort keys' number: another for each sort and each change of the safe.
    qint64 m_sortNumber = 0;
    SearchIndex m_index;
    // Every item made for a node, in the view or kept out of it by a search.
    TreeItemRegistry m_items;
    // The item of each entry of the index, null where none was looked up yet.
    std::vector<CategoryTreeItem *> m_entryItems;
    qint64 m_entryItemsDeleted = 0;
};
