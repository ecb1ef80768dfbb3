#include "views/CategoryTree.h"

#include "document/DocumentAccess.h"
#include "resources/Texts.h"
#include "views/NodeDrag.h"

#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

namespace {

// A tree item that keeps its own handle of the node it shows; deleting the item gives the
// handle back. The item kind is the item type, so telling it needs no document access.
class NodeItem : public QTreeWidgetItem
{
public:
    NodeItem(TreeItemKind kind, const QString &text, const NodeHandle &node)
        : QTreeWidgetItem(QTreeWidgetItem::UserType + static_cast<int>(kind))
        , m_node(node)
    {
        setText(0, text);
        setIcon(0, TreeItemIcon(kind));
    }

    const NodeHandle &Node() const { return m_node; }

private:
    NodeHandle m_node;
};

// Builds the items of one level without attaching them, so a whole level goes into the
// view in one insertion.
QList<QTreeWidgetItem *> BuildLevel(const NodeHandle &node, Filter filter)
{
    QList<QTreeWidgetItem *> items;
    const std::vector<ShownChild> children = ShownChildren(node);
    items.reserve(static_cast<qsizetype>(children.size()));
    for (const ShownChild &child : children) {
        if (IsCard(child.node)) {
            if (filter == Filter::All || IsPasswordNotActual(child.node))
                items.append(new NodeItem(TreeItemKind::Card, child.name, child.node));
            continue;
        }
        auto *category = new NodeItem(TreeItemKind::Category, child.name, child.node);
        category->addChildren(BuildLevel(child.node, filter));
        items.append(category);
    }
    return items;
}

// Items can only be expanded once they are in the view.
void ExpandCategories(QTreeWidgetItem *item)
{
    if (CategoryTree::KindOf(item) != TreeItemKind::Category)
        return;
    item->setExpanded(true);
    const int count = item->childCount();
    for (int index = 0; index < count; ++index)
        ExpandCategories(item->child(index));
}

} // namespace

CategoryTree::CategoryTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("categoryTree"));
    setAccessibleName(Texts::kTreeAccessibleName);
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Drags start here and end here; the items move only when the safe's nodes did.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false);
    // Dragging starts only while editing is on; the window switches it.
    setDragEnabled(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::currentItemChanged, this, &CategoryTree::CurrentChanged);
}

QTreeWidgetItem *CategoryTree::InsertTreeItem(QTreeWidgetItem *parent, const QString &text,
                                              TreeItemKind kind, const NodeHandle &node)
{
    auto *item = new NodeItem(kind, text, node);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

QTreeWidgetItem *CategoryTree::InsertSubtree(QTreeWidgetItem *parent, const QString &text,
                                             TreeItemKind kind, const NodeHandle &node,
                                             Filter filter)
{
    auto *item = new NodeItem(kind, text, node);
    if (kind == TreeItemKind::Category)
        item->addChildren(BuildLevel(node, filter));
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

void CategoryTree::ClearTree()
{
    const bool hadItems = topLevelItemCount() > 0;
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    // Clearing takes the selection away; whoever shows the current item must hear of it.
    if (hadItems)
        emit CurrentChanged();
}

void CategoryTree::FillTreeLevel(QTreeWidgetItem *parent, const NodeHandle &node, Filter filter)
{
    if (!parent)
        return;
    const QList<QTreeWidgetItem *> items = BuildLevel(node, filter);
    {
        const QSignalBlocker blocker(this);
        parent->addChildren(items);
    }
    if (filter != Filter::NotActualOnly)
        return;
    for (QTreeWidgetItem *item : items)
        ExpandCategories(item);
}

void CategoryTree::RebuildTree(const SafeDocument &document, Filter filter)
{
    const NodeHandle cards = CardsElement(document);
    if (cards.IsNull())
        return;
    setUpdatesEnabled(false);
    {
        // The root is filled before it joins the view, so the view takes the whole safe in
        // one insertion however many cards it holds.
        const QSignalBlocker blocker(this);
        auto *root = new NodeItem(TreeItemKind::Root, Texts::kRootItem, NodeHandle());
        root->addChildren(BuildLevel(cards, filter));
        addTopLevelItem(root);
        if (filter == Filter::NotActualOnly) {
            for (int index = 0; index < root->childCount(); ++index)
                ExpandCategories(root->child(index));
        }
        root->setExpanded(true);
    }
    setUpdatesEnabled(true);
    QTreeWidgetItem *before = currentItem();
    setCurrentItem(RootItem());
    if (before == RootItem())
        emit CurrentChanged();
}

void CategoryTree::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 asks for the menu as the Menu key does (which the window system turns into
    // a menu request itself); the menu opens over the current item.
    if (event->keyCombination() == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)) {
        emit customContextMenuRequested(visualItemRect(currentItem()).center());
        return;
    }
    // Ctrl+C is the window's Copy of a category or card while that is allowed; the view's
    // own copy of the item's name would bypass the program's clipboard path, and silence
    // would leave the user guessing.
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        emit CopyKeyUnused();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

NodeHandle CategoryTree::NodeOf(const QTreeWidgetItem *item)
{
    if (!item || item->type() < QTreeWidgetItem::UserType)
        return NodeHandle();
    return static_cast<const NodeItem *>(item)->Node();
}

TreeItemKind CategoryTree::KindOf(const QTreeWidgetItem *item)
{
    if (!item || item->type() < QTreeWidgetItem::UserType)
        return TreeItemKind::Root;
    return static_cast<TreeItemKind>(item->type() - QTreeWidgetItem::UserType);
}

QTreeWidgetItem *CategoryTree::ItemOf(const NodeHandle &node) const
{
    if (node.IsNull())
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<CategoryTree *>(this)); *it; ++it) {
        if (NodeOf(*it) == node)
            return *it;
    }
    return nullptr;
}

QList<NodeHandle> CategoryTree::ExpandedNodes() const
{
    QList<NodeHandle> nodes;
    for (QTreeWidgetItemIterator it(const_cast<CategoryTree *>(this)); *it; ++it) {
        if ((*it)->isExpanded() && KindOf(*it) == TreeItemKind::Category)
            nodes.append(NodeOf(*it));
    }
    return nodes;
}

void CategoryTree::ExpandNodes(const QList<NodeHandle> &nodes)
{
    if (nodes.isEmpty())
        return;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (KindOf(*it) == TreeItemKind::Category && nodes.contains(NodeOf(*it)))
            (*it)->setExpanded(true);
    }
}

void CategoryTree::MarkCut(const QList<NodeHandle> &nodes)
{
    const QBrush usual = palette().brush(QPalette::Text);
    const QBrush cut = palette().brush(QPalette::Disabled, QPalette::Text);
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const bool isCut = !nodes.isEmpty() && nodes.contains(NodeOf(item));
        QFont font = item->font(0);
        if (font.italic() == isCut)
            continue;
        font.setItalic(isCut);
        item->setFont(0, font);
        item->setForeground(0, isCut ? cut : usual);
    }
}

void CategoryTree::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The tree view's own handling adds the accessible focus event, whatever has the focus.
    if (hasFocus())
        QTreeWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void CategoryTree::startDrag(Qt::DropActions supportedActions)
{
    QTreeWidgetItem *item = currentItem();
    const TreeItemKind kind = KindOf(item);
    // The root stays where it is.
    if (!item || kind == TreeItemKind::Root)
        return;
    NodeDrag dragged;
    dragged.kind = kind == TreeItemKind::Card ? FragmentKind::Card : FragmentKind::Category;
    dragged.nodes = {NodeOf(item)};
    auto *drag = new QDrag(this);
    drag->setMimeData(BeginNodeDrag(std::move(dragged)));
    drag->setPixmap(item->icon(0).pixmap(iconSize()));
    drag->exec(supportedActions & (Qt::MoveAction | Qt::CopyAction), Qt::MoveAction);
    EndNodeDrag();
}

bool CategoryTree::Allows(const QDropEvent *event, TreeDrop *drop) const
{
    drop->drag = DraggedNodes(event->mimeData());
    drop->target = itemAt(event->position().toPoint());
    drop->action
        = event->modifiers().testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    return drop->drag && drop->target && m_dropRule && m_dropRule(*drop);
}

void CategoryTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DraggedNodes(event->mimeData())) {
        event->ignore();
        return;
    }
    // Whether it may be dropped is asked at every move, as the item under it changes.
    setState(DraggingState);
    event->acceptProposedAction();
}

void CategoryTree::dragMoveEvent(QDragMoveEvent *event)
{
    // The view scrolls near its edges; whether the drop is taken is decided here.
    QTreeWidget::dragMoveEvent(event);
    TreeDrop drop;
    if (!Allows(event, &drop)) {
        event->ignore();
        return;
    }
    event->setDropAction(drop.action);
    event->accept();
}

void CategoryTree::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    setState(NoState);
    TreeDrop drop;
    if (!Allows(event, &drop)) {
        event->ignore();
        return;
    }
    event->setDropAction(drop.action);
    event->accept();
    // The items follow the document: the command that moves the nodes updates them.
    emit DropRequested(drop);
}
