#pragma once

#include "document/NodeHandle.h"
#include "views/SafeItemView.h"

#include <QList>

#include <functional>

class QTimer;

enum class ValueDisplay { Hidden, Shown };

// The lower view: one row per value of the current card (name, value), or the single
// "Description" row of a category; values show as "*" while hidden. Each row holds its
// value's node; a category's row holds none. A one-time password's row shows its current
// code and the seconds it has left while values are shown, renewed every second.
class ValueList : public SafeItemView
{
    Q_OBJECT
public:
    explicit ValueList(QWidget *parent = nullptr);

    // The time one-time password codes are made for, in seconds since 1970-01-01 UTC.
    using Clock = std::function<qint64()>;
    qint64 Now() const { return m_clock(); }
    // Replaces the system clock (tests fix the time).
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // Deletes every row; the rows give back their nodes.
    void ClearValueList();
    // Refills the list for the tree's current node (null: empty list) and selects row 0.
    void RefreshValueList(const NodeHandle &current, ValueDisplay display);

    int RowCount() const { return topLevelItemCount(); }
    NodeHandle NodeOfRow(int row) const;
    // Indexes of the selected rows in ascending order.
    QList<int> SelectedRows() const;
    int FirstSelectedRow() const;
    // Shows a row's texts; the value as "*" while hidden.
    void SetRowTexts(int row, const QString &name, const QString &value, ValueDisplay display);
    void DeleteRow(int row);
    // Makes the value's row the only selected and the current one; false when no row shows it.
    bool SelectValue(const NodeHandle &value);
    // Shows the rows of these values as cut (grayed, in italics), every other one as usual.
    void MarkCut(const QList<NodeHandle> &values);
    // Widens the Name column to its longest name, within 90 pixels and a share of the
    // list's width; the user can still drag it.
    void FitNameColumn();

Q_SIGNALS:
    void ContextMenuRequested(const QPoint &globalPosition);

protected:
    // The selected values can be dragged onto a card in the tree.
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void ShowRow(QTreeWidgetItem *row, const QString &name, const QString &value,
                 ValueDisplay display);
    // Shows the codes of the one-time password rows anew; the ticking runs while one shows.
    void RenewCodes();

    Clock m_clock;
    QTimer *m_codeTicks;
};
