/*
 * Hooks the menu's aboutToShow signal, so ClaimItems runs before each showing.
 */
#include "dialogs/MenuAccessibility.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>

namespace {

void ClaimItems(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(action);
        if (!item)
            continue;
        QAccessibleInterface *owner = item->parent();
        if (owner && owner->object() == menu)
            continue;
        // Qt caches one interface per object; deleting it empties that entry, and the next query
        // builds a new one.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
    }
}

} // namespace

void FollowSharedActions(QMenu *menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { ClaimItems(menu); });
}
