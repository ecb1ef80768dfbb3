#pragma once

#include <QTreeWidget>

// What the tree and the value list share as views of the safe: Shift+F10 asks for the
// context menu over the current item, as the Menu key does; Ctrl+C is left to the window's
// copy commands, so the view's own copy never puts a text on the clipboard unmarked; and a
// screen reader hears of a new current item only from the view that has the focus.
class SafeItemView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit SafeItemView(QWidget *parent = nullptr);

Q_SIGNALS:
    // Ctrl+C reached the view itself: no command of the window took it (editing is off, or
    // there is no row to copy).
    void CopyKeyUnused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};
