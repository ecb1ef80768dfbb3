#include "views/ValueList.h"

#include "document/DocumentAccess.h"
#include "document/NodeList.h"
#include "document/Schema.h"
#include "onetime/OtpauthUri.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/NodeDrag.h"

#include <QDateTime>
#include <QDrag>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kNameColumnWidth = 90;
constexpr int kValueColumnWidth = 140;
// The most of the list's width the Name column takes to show its longest name.
constexpr int kNameColumnShare = 45;
constexpr int kCodeTickMilliseconds = 1000;

// A list row that keeps its own handle of the value it shows (none for a category's
// "Description" row); deleting the row gives the handle back.
class ValueRow : public QTreeWidgetItem
{
public:
    explicit ValueRow(const NodeHandle &node)
        : QTreeWidgetItem(QTreeWidgetItem::UserType)
        , m_node(node)
    {}

    const NodeHandle &Node() const { return m_node; }

private:
    NodeHandle m_node;
};

// A value of several lines shows its first one and an ellipsis, so every row is one line
// high; the tool tip and the edit dialog hold the whole text.
QString ShownText(const QString &value, ValueDisplay display)
{
    if (display != ValueDisplay::Shown)
        return Texts::kHiddenValue;
    const qsizetype lineEnd = value.indexOf(QLatin1Char('\n'));
    if (lineEnd < 0)
        return value;
    QString firstLine = value.left(lineEnd);
    if (firstLine.endsWith(QLatin1Char('\r')))
        firstLine.chop(1);
    return firstLine + QChar(0x2026);
}

// The whole value, line breaks and all, to read where the cell cuts it; nothing while
// values are hidden. Escaped, so a value that looks like markup shows as typed.
QString ToolTipOf(const QString &value, ValueDisplay display)
{
    if (display != ValueDisplay::Shown || value.isEmpty())
        return {};
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(value.toHtmlEscaped());
}

// Marks the rows whose value column shows a code made at each tick.
constexpr int kCodeRole = Qt::UserRole + 1;

// The code of a one-time password and its seconds left; a text that is no usable
// otpauth:// URI shows as it is.
QString CodeText(const QString &value, qint64 now)
{
    const OtpauthParse parsed = ParseOtpauthUri(value);
    if (!parsed.Ok())
        return value;
    return Texts::kOneTimeCodeText.arg(parsed.password.Code(now))
        .arg(parsed.password.SecondsLeft(now));
}

} // namespace

void ValueList::ShowRow(QTreeWidgetItem *row, const QString &name, const QString &value,
                        ValueDisplay display)
{
    const bool isCode = name == Schema::kOneTimePasswordValue && display == ValueDisplay::Shown;
    row->setText(0, name);
    row->setText(1, isCode ? CodeText(value, Now()) : ShownText(value, display));
    row->setToolTip(1, ToolTipOf(value, display));
    row->setData(1, kCodeRole, isCode);
    if (isCode && !m_codeTicks->isActive())
        m_codeTicks->start();
}

void ValueList::RenewCodes()
{
    bool anyCode = false;
    for (int row = 0; row < RowCount(); ++row) {
        QTreeWidgetItem *item = topLevelItem(row);
        if (!item->data(1, kCodeRole).toBool())
            continue;
        anyCode = true;
        item->setText(1, CodeText(NodeOfRow(row).Text(), Now()));
    }
    if (!anyCode)
        m_codeTicks->stop();
}

ValueList::ValueList(QWidget *parent)
    : SafeItemView(parent)
    , m_clock(&QDateTime::currentSecsSinceEpoch)
    , m_codeTicks(new QTimer(this))
{
    m_codeTicks->setInterval(kCodeTickMilliseconds);
    connect(m_codeTicks, &QTimer::timeout, this, &ValueList::RenewCodes);
    setObjectName(QStringLiteral("valueList"));
    setAccessibleName(Texts::kListAccessibleName);
    setColumnCount(2);
    setHeaderLabels({Texts::kNameColumn, Texts::kValueColumn});
    header()->resizeSection(0, kNameColumnWidth);
    header()->resizeSection(1, kValueColumnWidth);
    header()->setStretchLastSection(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Dragging starts only while editing is on; the window switches it.
    setDragEnabled(false);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        emit ContextMenuRequested(viewport()->mapToGlobal(position));
    });
}

void ValueList::ClearValueList()
{
    const QSignalBlocker blocker(this);
    m_codeTicks->stop();
    clear();
}

void ValueList::RefreshValueList(const NodeHandle &current, ValueDisplay display)
{
    ClearValueList();
    if (current.IsNull())
        return;
    QList<QTreeWidgetItem *> rows;
    if (IsCard(current)) {
        // Text beside the values and elements that are no values are not shown; each row
        // holds its own value, so the rows after them still stand for the right ones.
        const std::vector<NodeHandle> values = CardValueNodes(current);
        rows.reserve(static_cast<qsizetype>(values.size()));
        for (const NodeHandle &child : values) {
            // An unreadable name or text shows as an empty cell.
            auto *row = new ValueRow(child);
            ShowRow(row, NameOf(child), child.Text(), display);
            rows.append(row);
        }
    } else {
        auto *row = new ValueRow(NodeHandle());
        ShowRow(row, Schema::kDescriptionRow, DescriptionOf(current), display);
        rows.append(row);
    }
    addTopLevelItems(rows);
    FitNameColumn();
    if (!rows.isEmpty())
        setCurrentItem(rows.first());
}

NodeHandle ValueList::NodeOfRow(int row) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    if (!item || item->type() != QTreeWidgetItem::UserType)
        return NodeHandle();
    return static_cast<const ValueRow *>(item)->Node();
}

QList<int> ValueList::SelectedRows() const
{
    QList<int> rows;
    const int count = topLevelItemCount();
    for (int row = 0; row < count; ++row) {
        if (topLevelItem(row)->isSelected())
            rows.append(row);
    }
    return rows;
}

int ValueList::FirstSelectedRow() const
{
    const int count = topLevelItemCount();
    for (int row = 0; row < count; ++row) {
        if (topLevelItem(row)->isSelected())
            return row;
    }
    return -1;
}

void ValueList::SetRowTexts(int row, const QString &name, const QString &value,
                            ValueDisplay display)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (!item)
        return;
    ShowRow(item, name, value, display);
    FitNameColumn();
}

void ValueList::FitNameColumn()
{
    const int widest = viewport()->width() * kNameColumnShare / 100;
    const int wanted = sizeHintForColumn(0) + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin);
    header()->resizeSection(
        0, std::clamp(wanted, kNameColumnWidth, std::max(kNameColumnWidth, widest)));
}

void ValueList::DeleteRow(int row)
{
    delete topLevelItem(row);
}

bool ValueList::SelectValue(const NodeHandle &value)
{
    if (value.IsNull())
        return false;
    for (int row = 0; row < RowCount(); ++row) {
        if (NodeOfRow(row) != value)
            continue;
        clearSelection();
        setCurrentItem(topLevelItem(row));
        topLevelItem(row)->setSelected(true);
        return true;
    }
    return false;
}

void ValueList::MarkCut(const QList<NodeHandle> &values)
{
    const QBrush usual = palette().brush(QPalette::Text);
    const QBrush cut = palette().brush(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < RowCount(); ++row) {
        QTreeWidgetItem *item = topLevelItem(row);
        const NodeHandle value = NodeOfRow(row);
        const bool isCut = !value.IsNull() && values.contains(value);
        QFont font = item->font(0);
        if (font.italic() == isCut)
            continue;
        font.setItalic(isCut);
        for (int column = 0; column < columnCount(); ++column) {
            item->setFont(column, font);
            item->setForeground(column, isCut ? cut : usual);
        }
        item->setData(0, Qt::AccessibleDescriptionRole,
                      isCut ? QVariant(Texts::kCutDescription) : QVariant());
    }
}

void ValueList::startDrag(Qt::DropActions supportedActions)
{
    NodeDrag dragged;
    dragged.kind = FragmentKind::Values;
    for (int row : SelectedRows()) {
        const NodeHandle value = NodeOfRow(row);
        if (!value.IsNull())
            dragged.nodes.append(value);
    }
    // A category's "Description" row is no value of its own.
    if (dragged.nodes.isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(BeginNodeDrag(std::move(dragged)));
    drag->exec(supportedActions & (Qt::MoveAction | Qt::CopyAction), Qt::MoveAction);
    EndNodeDrag();
}
