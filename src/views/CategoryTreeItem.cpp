/*
 * Gives a tree row its text, its sort order and its entry in a registry that maps a document node
 * to the item made for it. The constructor enters the item and the destructor takes it out, so the
 * registry has to outlive its items. Login and URL texts are read from the node at each request,
 * not stored in the item. Sorting compares keys stored beforehand, so TakeSortKey has to run on
 * the items before they are ordered by a column.
 */
#include "views/CategoryTreeItem.h"

#include "document/DocumentAccess.h"

#include <cstring>

namespace {

QString FirstLine(const QString &text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    return end < 0 ? text : text.left(end);
}

} // namespace

CategoryTreeItem::CategoryTreeItem(TreeItemRegistry *registry, TreeItemKind kind,
                                   const QString &text, const NodeHandle &node, qint64 position)
    : QTreeWidgetItem(QTreeWidgetItem::UserType + static_cast<int>(kind))
    , m_registry(node.IsNull() ? nullptr : registry)
    , m_node(node)
    , m_position(position)
{
    setText(kNameColumn, text);
    setIcon(kNameColumn, TreeItemIcon(kind));
    if (!m_registry)
        return;
    // An item a search kept out of the view gives way to the new one of its node.
    const void *key = node.Raw().internal_object();
    CategoryTreeItem *before = m_registry->items.value(key);
    // Only a detached top item is deleted, along with its children; one still under a parent or in
    // a tree lives on and merely loses its entry below.
    if (before && !before->parent() && !before->treeWidget())
        delete before;
    m_registry->items.insert(key, this);
}

CategoryTreeItem::~CategoryTreeItem()
{
    if (!m_registry)
        return;
    // Lets a holder of raw item pointers notice that some may have gone stale.
    ++m_registry->deleted;
    const auto found = m_registry->items.constFind(m_node.Raw().internal_object());
    // A newer item may have taken over this node's entry, which must then stay.
    if (found != m_registry->items.constEnd() && *found == this)
        m_registry->items.erase(found);
}

TreeItemKind CategoryTreeItem::Kind() const
{
    return static_cast<TreeItemKind>(type() - QTreeWidgetItem::UserType);
}

void CategoryTreeItem::SetFilled(bool filled)
{
    m_filled = filled;
    // An unfilled category has no children yet, so the indicator is forced on to let the user open
    // it.
    setChildIndicatorPolicy(filled ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                   : QTreeWidgetItem::ShowIndicator);
}

void CategoryTreeItem::TakeSortKey(int column, qint64 sortNumber)
{
    m_sortKey = ShownText(column).toCaseFolded();
    m_sortNumber = sortNumber;
}

QString CategoryTreeItem::ShownText(int column) const
{
    const bool cardColumn = column == kLoginColumn || column == kUrlColumn;
    if (!cardColumn || Kind() != TreeItemKind::Card)
        return data(column, Qt::DisplayRole).toString();
    const NodeHandle value = column == kLoginColumn ? LoginValueOf(m_node) : UrlValueOf(m_node);
    const pugi::xml_node text = value.Raw().first_child();
    const bool plain = text && !text.next_sibling()
                       && (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata);
    if (!plain)
        return value.IsNull() ? QString() : FirstLine(value.Text());
    // Most values are one piece of text, read without joining.
    const char *begin = text.value();
    const char *end = std::strchr(begin, '\n');
    // For "ann\nwork" the length is 3, giving "ann"; without a line break, -1 reads up to the
    // terminating zero.
    return QString::fromUtf8(begin, end ? end - begin : -1);
}

QVariant CategoryTreeItem::data(int column, int role) const
{
    const bool cardColumn = column == kLoginColumn || column == kUrlColumn;
    if (!cardColumn || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QTreeWidgetItem::data(column, role);
    if (Kind() != TreeItemKind::Card)
        return QString();
    const NodeHandle value = column == kLoginColumn ? LoginValueOf(m_node) : UrlValueOf(m_node);
    const QString text = value.IsNull() ? QString() : value.Text();
    // A value of several lines shows its first.
    return role == Qt::DisplayRole ? FirstLine(text) : text;
}

bool CategoryTreeItem::operator<(const QTreeWidgetItem &other) const
{
    if (other.type() < QTreeWidgetItem::UserType)
        return QTreeWidgetItem::operator<(other);
    const auto &item = static_cast<const CategoryTreeItem &>(other);
    const int order = m_sortKey.compare(item.m_sortKey);
    if (order != 0)
        return order < 0;
    // Equal keys fall back to position: "Bank" at 3 precedes "bank" at 7, as both fold to "bank".
    return m_position < item.m_position;
}
