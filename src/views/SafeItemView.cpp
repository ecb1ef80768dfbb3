#include "views/SafeItemView.h"

#include <QKeyEvent>

SafeItemView::SafeItemView(QWidget *parent)
    : QTreeWidget(parent)
{}

void SafeItemView::keyPressEvent(QKeyEvent *event)
{
    // The window system turns the Menu key into a menu request itself; Shift+F10 is asked
    // for here, and the menu opens over the current item.
    if (event->keyCombination() == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)) {
        emit customContextMenuRequested(visualItemRect(currentItem()).center());
        return;
    }
    // Ctrl+C is the window's Copy while that is allowed; silence would leave the user
    // guessing.
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        emit CopyKeyUnused();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void SafeItemView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The tree view's own handling adds the accessible focus event, whatever has the focus:
    // the list refilled for the tree's current card keeps still while the tree is read.
    if (hasFocus())
        QTreeWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}
