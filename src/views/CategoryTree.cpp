#include "views/CategoryTree.h"

#include "document/DocumentAccess.h"
#include "resources/Texts.h"
#include "views/NodeDrag.h"

#include "document/Schema.h"
#include "views/CategoryTreeItem.h"

#include <QAccessible>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

constexpr int kNameColumnWidth = 220;
constexpr int kLoginColumnWidth = 140;
// How strongly the row a drop would go into is tinted, and the width of its frame.
constexpr int kDropTintAlpha = 60;
constexpr int kDropFrameWidth = 2;

CategoryTreeItem *AsItem(QTreeWidgetItem *item)
{
    if (!item || item->type() < QTreeWidgetItem::UserType)
        return nullptr;
    return static_cast<CategoryTreeItem *>(item);
}

// Whether a category holds anything the tree shows, without reading its children's names.
bool HasShownChild(const NodeHandle &node)
{
    static const QByteArray name = Schema::kNameAttribute.toUtf8();
    for (pugi::xml_node child = node.Raw().first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && child.attribute(name.constData()))
            return true;
    }
    return false;
}

// Items can only be expanded once they are in the view.
void ExpandCategories(QTreeWidgetItem *item)
{
    if (CategoryTree::KindOf(item) == TreeItemKind::Card)
        return;
    item->setExpanded(true);
    const int count = item->childCount();
    for (int index = 0; index < count; ++index)
        ExpandCategories(item->child(index));
}

const void *KeyOf(const NodeHandle &node)
{
    return node.Raw().internal_object();
}

// Neither in the view nor below an item: a search keeps it out of the view, and the tree
// owns it.
bool IsOutOfView(const QTreeWidgetItem *item)
{
    return !item->parent() && !item->treeWidget();
}

bool HasChildren(const QTreeWidgetItem *parent, const QList<QTreeWidgetItem *> &items)
{
    if (parent->childCount() != items.size())
        return false;
    for (int index = 0; index < items.size(); ++index) {
        if (parent->child(index) != items.at(index))
            return false;
    }
    return true;
}

QTreeWidgetItem *ChildShowing(QTreeWidgetItem *parent, const NodeHandle &node)
{
    const int count = parent->childCount();
    for (int index = 0; index < count; ++index) {
        if (CategoryTree::NodeOf(parent->child(index)) == node)
            return parent->child(index);
    }
    return nullptr;
}

} // namespace

QTreeWidgetItem *CategoryTree::NewItem(TreeItemKind kind, const QString &text,
                                       const NodeHandle &node)
{
    auto *item = new CategoryTreeItem(&m_items, kind, text, node, m_nextPosition++);
    if (!m_cut.isEmpty() && m_cut.contains(node))
        ShowAsCut(item, true);
    return item;
}

CategoryTreeItem *CategoryTree::ItemFor(TreeItemKind kind, const QString &text,
                                        const NodeHandle &node)
{
    CategoryTreeItem *item = m_items.items.value(KeyOf(node));
    if (!item)
        return static_cast<CategoryTreeItem *>(NewItem(kind, text, node));
    if (QTreeWidgetItem *parent = item->parent())
        parent->removeChild(item);
    // A category a search showed holds what it found: it is filled again as it is opened.
    if (kind == TreeItemKind::Category) {
        static_cast<void>(item->takeChildren());
        item->SetFilled(true);
    }
    return item;
}

QList<QTreeWidgetItem *> CategoryTree::BuildLevel(const NodeHandle &node, Filter filter)
{
    QList<QTreeWidgetItem *> items;
    const std::vector<ShownChild> children = ShownChildren(node);
    items.reserve(static_cast<qsizetype>(children.size()));
    for (const ShownChild &child : children) {
        if (IsCard(child.node)) {
            if (filter == Filter::All || IsPasswordNotActual(child.node))
                items.append(ItemFor(TreeItemKind::Card, child.name, child.node));
            continue;
        }
        CategoryTreeItem *category = ItemFor(TreeItemKind::Category, child.name, child.node);
        // The not-actual filter opens every category, so it builds them all at once.
        if (filter == Filter::NotActualOnly)
            category->addChildren(BuildLevel(child.node, filter));
        else if (HasShownChild(child.node))
            category->SetFilled(false);
        items.append(category);
    }
    return items;
}

CategoryTree::CategoryTree(QWidget *parent)
    : SafeItemView(parent)
{
    setObjectName(QStringLiteral("categoryTree"));
    setAccessibleName(Texts::kTreeAccessibleName);
    setColumnCount(kTreeColumnCount);
    setHeaderLabels({Texts::kNameColumn, Texts::kLoginColumn, Texts::kUrlColumn});
    header()->resizeSection(kNameColumn, kNameColumnWidth);
    header()->resizeSection(kLoginColumn, kLoginColumnWidth);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QHeaderView::sectionClicked, this, &CategoryTree::ClickHeader);
    connect(header(), &QWidget::customContextMenuRequested, this, &CategoryTree::ShowHeaderMenu);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Drags start here and end here; the items move only when the safe's nodes did.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Every drop goes into the item under the pointer, never between two: that item is
    // highlighted instead of a line between rows.
    setDropIndicatorShown(false);
    // Dragging starts only while editing is on; the window switches it.
    setDragEnabled(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::currentItemChanged, this, &CategoryTree::CurrentChanged);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        FillItem(item);
        AnnounceExpansion(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { AnnounceExpansion(item); });
}

CategoryTree::~CategoryTree()
{
    // The items go while the tree that knows them is whole.
    const QSignalBlocker blocker(this);
    clear();
    DeleteHiddenItems();
}

QTreeWidgetItem *CategoryTree::InsertTreeItem(QTreeWidgetItem *parent, const QString &text,
                                              TreeItemKind kind, const NodeHandle &node)
{
    // A category never opened makes all its items from the safe, the new one among them.
    if (CategoryTreeItem *unfilled = AsItem(parent); unfilled && !unfilled->IsFilled()) {
        FillItem(parent);
        if (QTreeWidgetItem *made = ChildShowing(parent, node))
            return made;
    }
    QTreeWidgetItem *item = NewItem(kind, text, node);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    if (m_sort.IsActive() && parent)
        SortBelow(parent);
    return item;
}

QTreeWidgetItem *CategoryTree::InsertSubtree(QTreeWidgetItem *parent, const QString &text,
                                             TreeItemKind kind, const NodeHandle &node,
                                             Filter filter)
{
    if (CategoryTreeItem *unfilled = AsItem(parent); unfilled && !unfilled->IsFilled()) {
        FillItem(parent);
        if (QTreeWidgetItem *made = ChildShowing(parent, node))
            return made;
    }
    QTreeWidgetItem *item = NewItem(kind, text, node);
    if (kind == TreeItemKind::Category) {
        // Like a paste, the whole subtree shows whatever a search would hide.
        const CardSearch search = std::exchange(m_search, CardSearch());
        item->addChildren(BuildLevel(node, filter));
        m_search = search;
        if (HasShownChild(node) && item->childCount() == 0)
            static_cast<CategoryTreeItem *>(item)->SetFilled(false);
    }
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    if (m_sort.IsActive() && parent) {
        SortBelow(parent);
        SortBelow(item);
    }
    return item;
}

void CategoryTree::ClearTree()
{
    const bool hadItems = topLevelItemCount() > 0;
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    DeleteHiddenItems();
    m_index.Clear();
    m_entryItems.clear();
    m_keptShown.clear();
    m_cards = NodeHandle();
    m_nextPosition = 0;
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
    if (filter != Filter::NotActualOnly && m_search.IsEmpty())
        return;
    for (QTreeWidgetItem *item : items)
        ExpandCategories(item);
}

void CategoryTree::FillItem(QTreeWidgetItem *item)
{
    CategoryTreeItem *category = AsItem(item);
    if (!category || category->IsFilled())
        return;
    category->SetFilled(true);
    // A category is left unfilled only when no filter is on.
    const CardSearch search = std::exchange(m_search, CardSearch());
    const QList<QTreeWidgetItem *> items = BuildLevel(category->Node(), Filter::All);
    m_search = search;
    {
        const QSignalBlocker blocker(this);
        category->addChildren(items);
    }
    if (m_sort.IsActive())
        SortBelow(category);
}

QTreeWidgetItem *CategoryTree::RevealItem(const NodeHandle &node)
{
    if (node.IsNull() || m_cards.IsNull())
        return nullptr;
    std::vector<NodeHandle> path;
    for (NodeHandle step = node; !(step == m_cards); step = step.Parent()) {
        if (step.IsNull())
            return nullptr;
        path.push_back(step);
    }
    QTreeWidgetItem *item = RootItem();
    for (auto step = path.rbegin(); step != path.rend() && item; ++step) {
        FillItem(item);
        item = ChildShowing(item, *step);
    }
    return item;
}

void CategoryTree::RebuildTree(const SafeDocument &document, Filter filter)
{
    const NodeHandle cards = CardsElement(document);
    if (cards.IsNull())
        return;
    m_cards = cards;
    setUpdatesEnabled(false);
    {
        // The root is filled before it joins the view, so the view takes the whole safe in
        // one insertion however many cards it holds.
        const QSignalBlocker blocker(this);
        QTreeWidgetItem *root = NewItem(TreeItemKind::Root, Texts::kRootItem, NodeHandle());
        if (m_search.IsEmpty())
            root->addChildren(BuildLevel(cards, filter));
        addTopLevelItem(root);
        if (!m_search.IsEmpty()) {
            PlaceFound(filter);
        } else if (filter == Filter::NotActualOnly) {
            for (int index = 0; index < root->childCount(); ++index)
                ExpandCategories(root->child(index));
        }
        root->setExpanded(true);
        if (m_sort.IsActive() && m_search.IsEmpty())
            SortAll();
    }
    setUpdatesEnabled(true);
    QTreeWidgetItem *before = currentItem();
    setCurrentItem(RootItem());
    if (before == RootItem())
        emit CurrentChanged();
}

void CategoryTree::FilterTree(const SafeDocument &document, Filter filter)
{
    if (!RootItem() || !(CardsElement(document) == m_cards)) {
        ClearTree();
        RebuildTree(document, filter);
        return;
    }
    QTreeWidgetItem *before = currentItem();
    setUpdatesEnabled(false);
    {
        // Items leaving the view move the current item silently; it is told once below.
        const QSignalBlocker blocker(this);
        PlaceFound(filter);
    }
    setUpdatesEnabled(true);
    if (currentItem() != before)
        emit CurrentChanged();
}

void CategoryTree::ShowWhole(Filter filter)
{
    QTreeWidgetItem *root = RootItem();
    if (!root)
        return;
    QTreeWidgetItem *before = currentItem();
    setUpdatesEnabled(false);
    {
        const QSignalBlocker blocker(this);
        static_cast<void>(root->takeChildren());
        root->addChildren(BuildLevel(m_cards, filter));
        if (filter == Filter::NotActualOnly) {
            for (int index = 0; index < root->childCount(); ++index)
                ExpandCategories(root->child(index));
        }
        if (m_sort.IsActive())
            SortAll();
    }
    setUpdatesEnabled(true);
    if (currentItem() != before)
        emit CurrentChanged();
}

void CategoryTree::PrepareSearch(const SafeDocument &document)
{
    if (m_cards.IsNull() || !(CardsElement(document) == m_cards))
        return;
    if (!m_index.IsBuilt())
        m_index.Build(m_cards);
    for (const SearchIndex::Entry &entry : m_index.Entries()) {
        if (!m_items.items.contains(KeyOf(entry.node))) {
            const TreeItemKind kind = entry.isCard ? TreeItemKind::Card : TreeItemKind::Category;
            static_cast<void>(NewItem(kind, NameOf(entry.node), entry.node));
        }
    }
}

void CategoryTree::SetSearch(const CardSearch &search)
{
    if (search.Text() != m_search.Text())
        m_keptShown.clear();
    m_search = search;
}

void CategoryTree::KeepShown(const NodeHandle &node)
{
    if (!node.IsNull() && !m_keptShown.contains(node))
        m_keptShown.append(node);
}

void CategoryTree::ForgetSearchText()
{
    m_index.Clear();
    m_entryItems.clear();
    // Logins and URLs may have changed too.
    ++m_sortNumber;
}

void CategoryTree::PlaceFound(Filter filter)
{
    if (!m_index.IsBuilt())
        m_index.Build(m_cards);
    const std::vector<SearchIndex::Entry> &entries = m_index.Entries();
    const std::vector<char> shown = FoundEntries(filter);
    std::vector<CategoryTreeItem *> itemOf(entries.size(), nullptr);
    PlaceChildren(RootItem(), m_index.FirstTopLevel(), shown, &itemOf);
    // A category comes after the one above it, which has placed its item by then.
    for (size_t index = 0; index < entries.size(); ++index) {
        CategoryTreeItem *category = itemOf[index];
        if (entries[index].isCard || !category)
            continue;
        PlaceChildren(category, entries[index].firstChild, shown, &itemOf);
        category->SetFilled(true);
        if (!category->isExpanded())
            category->setExpanded(true);
    }
    // Items made later come after every item the index placed.
    m_nextPosition = std::max(m_nextPosition, static_cast<qint64>(entries.size()));
}

// The cards that hold the searched text and the categories above them; below a category
// whose own name or description holds it, every card.
std::vector<char> CategoryTree::FoundEntries(Filter filter)
{
    const std::vector<SearchIndex::Entry> &entries = m_index.Entries();
    const std::vector<char> own = m_index.OwnMatches(m_search);
    std::vector<char> shown(entries.size(), 0);
    std::vector<char> pathMatches(entries.size(), 0);
    QSet<const void *> kept;
    for (const NodeHandle &node : std::as_const(m_keptShown))
        kept.insert(KeyOf(node));
    for (size_t index = 0; index < entries.size(); ++index) {
        const SearchIndex::Entry &entry = entries[index];
        const bool above = entry.parent >= 0 && pathMatches[static_cast<size_t>(entry.parent)];
        // A kept category shows itself, not every card below it.
        const bool isKept = !kept.isEmpty() && kept.contains(KeyOf(entry.node));
        if (!entry.isCard) {
            pathMatches[index] = above || own[index];
            shown[index] = pathMatches[index] || isKept;
            continue;
        }
        shown[index] = (above || own[index] || isKept)
                       && (filter == Filter::All || IsPasswordNotActual(entry.node));
    }
    // Children come after their category: going backwards, each shown one shows it.
    for (size_t index = entries.size(); index-- > 0;) {
        const int parent = entries[index].parent;
        if (shown[index] && parent >= 0)
            shown[static_cast<size_t>(parent)] = 1;
    }
    return shown;
}

void CategoryTree::PlaceChildren(QTreeWidgetItem *parent, int first, const std::vector<char> &shown,
                                 std::vector<CategoryTreeItem *> *itemOf)
{
    const std::vector<SearchIndex::Entry> &entries = m_index.Entries();
    QList<QTreeWidgetItem *> items;
    for (int index = first; index >= 0; index = entries[static_cast<size_t>(index)].nextSibling) {
        if (!shown[static_cast<size_t>(index)])
            continue;
        CategoryTreeItem *item = ItemForEntry(static_cast<size_t>(index));
        item->SetPosition(index);
        (*itemOf)[static_cast<size_t>(index)] = item;
        items.append(item);
    }
    if (m_sort.IsActive())
        OrderBySort(&items);
    if (HasChildren(parent, items))
        return;
    // The items no longer shown here leave the view; the tree keeps them.
    static_cast<void>(parent->takeChildren());
    for (QTreeWidgetItem *item : std::as_const(items)) {
        if (QTreeWidgetItem *elsewhere = item->parent())
            elsewhere->removeChild(item);
    }
    parent->addChildren(items);
}

CategoryTreeItem *CategoryTree::ItemForEntry(size_t index)
{
    // The items of the index's entries are kept in its order while none is deleted.
    if (m_entryItems.size() != m_index.Entries().size() || m_entryItemsDeleted != m_items.deleted) {
        m_entryItems.assign(m_index.Entries().size(), nullptr);
        m_entryItemsDeleted = m_items.deleted;
    }
    CategoryTreeItem *&kept = m_entryItems[index];
    if (kept)
        return kept;
    const SearchIndex::Entry &entry = m_index.Entries()[index];
    kept = m_items.items.value(KeyOf(entry.node));
    if (kept)
        return kept;
    const TreeItemKind kind = entry.isCard ? TreeItemKind::Card : TreeItemKind::Category;
    kept = static_cast<CategoryTreeItem *>(NewItem(kind, NameOf(entry.node), entry.node));
    return kept;
}

void CategoryTree::OrderBySort(QList<QTreeWidgetItem *> *items)
{
    for (QTreeWidgetItem *item : std::as_const(*items)) {
        auto *sorted = static_cast<CategoryTreeItem *>(item);
        if (!sorted->HasSortKey(m_sortNumber))
            sorted->TakeSortKey(m_sort.column, m_sortNumber);
    }
    // As the view sorts: equal keys keep the safe's order going up and turn it round going
    // down.
    const bool ascending = m_sort.order == Qt::AscendingOrder;
    std::stable_sort(items->begin(), items->end(),
                     [ascending](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
                         return ascending ? *a < *b : *b < *a;
                     });
}

void CategoryTree::DeleteHiddenItems()
{
    QList<CategoryTreeItem *> hidden;
    for (CategoryTreeItem *item : std::as_const(m_items.items)) {
        if (IsOutOfView(item))
            hidden.append(item);
    }
    // Each goes with the items below it.
    qDeleteAll(hidden);
}

NodeHandle CategoryTree::NodeOf(const QTreeWidgetItem *item)
{
    if (!item || item->type() < QTreeWidgetItem::UserType)
        return NodeHandle();
    return static_cast<const CategoryTreeItem *>(item)->Node();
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
    CategoryTreeItem *item = m_items.items.value(KeyOf(node));
    return item && item->treeWidget() == this ? item : nullptr;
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
    for (const NodeHandle &node : nodes) {
        QTreeWidgetItem *item = RevealItem(node);
        if (KindOf(item) == TreeItemKind::Category)
            item->setExpanded(true);
    }
}

void CategoryTree::MarkCut(const QList<NodeHandle> &nodes)
{
    m_cut = nodes;
    // The items a search keeps out of the view come back marked as they should be.
    for (CategoryTreeItem *item : std::as_const(m_items.items))
        ShowAsCut(item, !nodes.isEmpty() && nodes.contains(item->Node()));
}

void CategoryTree::ShowAsCut(QTreeWidgetItem *item, bool isCut) const
{
    QFont font = item->font(kNameColumn);
    if (font.italic() == isCut)
        return;
    font.setItalic(isCut);
    item->setFont(kNameColumn, font);
    item->setForeground(kNameColumn, palette().brush(isCut ? QPalette::Disabled : QPalette::Active,
                                                     QPalette::Text));
    // A screen reader cannot hear the gray: the mark is told in words.
    item->setData(kNameColumn, Qt::AccessibleDescriptionRole,
                  isCut ? QVariant(Texts::kCutDescription) : QVariant());
}

void CategoryTree::SetSort(const TreeSort &sort)
{
    if (sort.column != m_sort.column)
        ++m_sortNumber;
    m_sort = sort;
    SortAll();
    if (QTreeWidgetItem *current = currentItem())
        scrollToItem(current);
}

void CategoryTree::SortBelow(QTreeWidgetItem *item)
{
    const int count = item->childCount();
    for (int index = 0; index < count; ++index)
        static_cast<CategoryTreeItem *>(item->child(index))
            ->TakeSortKey(m_sort.column, m_sortNumber);
    item->sortChildren(kNameColumn, m_sort.order);
}

void CategoryTree::SortAll()
{
    QTreeWidgetItem *root = RootItem();
    if (!root)
        return;
    // A key read for this column since the safe last changed still holds (going down after
    // going up reads none).
    for (CategoryTreeItem *item : std::as_const(m_items.items)) {
        if (!item->HasSortKey(m_sortNumber))
            item->TakeSortKey(m_sort.column, m_sortNumber);
    }
    // Without a sort every key is empty and the items fall back to the order they were
    // made in: the safe's.
    sortItems(kNameColumn, m_sort.order);
    header()->setSortIndicatorShown(m_sort.IsActive());
    header()->setSortIndicator(m_sort.IsActive() ? m_sort.column : -1, m_sort.order);
}

void CategoryTree::RestoreColumns(const QByteArray &state)
{
    if (state.isEmpty() || !header()->restoreState(state))
        return;
    header()->setSortIndicatorShown(m_sort.IsActive());
    header()->setSortIndicator(m_sort.IsActive() ? m_sort.column : -1, m_sort.order);
    // The name always shows.
    setColumnHidden(kNameColumn, false);
}

void CategoryTree::ClickHeader(int column)
{
    // A click sorts up, the next down, the third gives the safe's order back.
    TreeSort sort;
    if (m_sort.column != column)
        sort = {column, Qt::AscendingOrder};
    else if (m_sort.order == Qt::AscendingOrder)
        sort = {column, Qt::DescendingOrder};
    SetSort(sort);
    emit SortChanged();
}

void CategoryTree::ShowHeaderMenu(const QPoint &position)
{
    QMenu menu(this);
    for (const int column : {kLoginColumn, kUrlColumn}) {
        QAction *shown = menu.addAction(headerItem()->text(column));
        shown->setCheckable(true);
        shown->setChecked(!isColumnHidden(column));
        connect(shown, &QAction::toggled, this,
                [this, column](bool on) { setColumnHidden(column, !on); });
    }
    menu.addSeparator();
    QAction *safeOrder = menu.addAction(Texts::kSafeOrderItem);
    safeOrder->setEnabled(m_sort.IsActive());
    connect(safeOrder, &QAction::triggered, this, [this] {
        SetSort(TreeSort());
        emit SortChanged();
    });
    menu.exec(header()->viewport()->mapToGlobal(position));
}

void CategoryTree::AnnounceExpansion(QTreeWidgetItem *item)
{
    if (!QAccessible::isActive() || !item)
        return;
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface *table = view ? view->tableInterface() : nullptr;
    if (!table)
        return;
    // The screen reader's rows are the rows on screen, counted from the top.
    int row = 0;
    for (QModelIndex above = indexAbove(indexFromItem(item)); above.isValid();
         above = indexAbove(above))
        ++row;
    QAccessibleInterface *cell = table->cellAt(row, kNameColumn);
    if (!cell)
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(cell, changed);
    QAccessible::updateAccessibility(&event);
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
        HighlightDropTarget(nullptr);
        event->ignore();
        return;
    }
    HighlightDropTarget(drop.target);
    event->setDropAction(drop.action);
    event->accept();
}

void CategoryTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    HighlightDropTarget(nullptr);
    QTreeWidget::dragLeaveEvent(event);
}

void CategoryTree::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    setState(NoState);
    HighlightDropTarget(nullptr);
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

QTreeWidgetItem *CategoryTree::DropTarget() const
{
    return m_dropTarget.isValid() ? itemFromIndex(m_dropTarget) : nullptr;
}

void CategoryTree::HighlightDropTarget(QTreeWidgetItem *item)
{
    const QModelIndex index = item ? indexFromItem(item) : QModelIndex();
    if (index == m_dropTarget)
        return;
    const QModelIndex previous = m_dropTarget;
    m_dropTarget = index;
    for (const QModelIndex &row : {previous, index}) {
        if (row.isValid())
            viewport()->update(
                QRect(0, visualRect(row).top(), viewport()->width(), visualRect(row).height()));
    }
}

void CategoryTree::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    QTreeWidget::drawRow(painter, option, index);
    if (!m_dropTarget.isValid() || index.row() != m_dropTarget.row()
        || index.parent() != m_dropTarget.parent())
        return;
    // The row the drop would go into: tinted and framed in the selection's colour.
    const QColor frame = palette().color(QPalette::Highlight);
    QColor tint = frame;
    tint.setAlpha(kDropTintAlpha);
    const QRect row = option.rect.adjusted(0, 0, -1, -1);
    painter->save();
    painter->fillRect(row, tint);
    painter->setPen(QPen(frame, kDropFrameWidth));
    painter->drawRect(row.adjusted(1, 1, -1, -1));
    painter->restore();
}
