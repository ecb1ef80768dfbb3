#include "views/CategoryTreeItem.h"

#include "document/DocumentAccess.h"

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
    CategoryTreeItem *before = m_registry->value(key);
    if (before && !before->parent() && !before->treeWidget())
        delete before;
    m_registry->insert(key, this);
}

CategoryTreeItem::~CategoryTreeItem()
{
    if (!m_registry)
        return;
    const auto found = m_registry->constFind(m_node.Raw().internal_object());
    if (found != m_registry->constEnd() && *found == this)
        m_registry->erase(found);
}

TreeItemKind CategoryTreeItem::Kind() const
{
    return static_cast<TreeItemKind>(type() - QTreeWidgetItem::UserType);
}

void CategoryTreeItem::SetFilled(bool filled)
{
    m_filled = filled;
    setChildIndicatorPolicy(filled ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                   : QTreeWidgetItem::ShowIndicator);
}

void CategoryTreeItem::TakeSortKey(int column, qint64 sortNumber)
{
    m_sortKey = data(column, Qt::DisplayRole).toString().toCaseFolded();
    m_sortNumber = sortNumber;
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
    return role == Qt::DisplayRole ? text.section(QLatin1Char('\n'), 0, 0) : text;
}

bool CategoryTreeItem::operator<(const QTreeWidgetItem &other) const
{
    if (other.type() < QTreeWidgetItem::UserType)
        return QTreeWidgetItem::operator<(other);
    const auto &item = static_cast<const CategoryTreeItem &>(other);
    if (m_sortKey != item.m_sortKey)
        return m_sortKey < item.m_sortKey;
    return m_position < item.m_position;
}
