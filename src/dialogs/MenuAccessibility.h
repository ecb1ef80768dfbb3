#pragma once

class QMenu;

// Lets the menu's items tell assistive technology the truth while it is shown. An action
// shown in several menus (a command's one action in its context menu and the Edit menu)
// gets one accessible item, kept by the menu that showed it first, which reports that
// menu's state: hidden, never focused. Each time this menu is about to show, the items
// another menu kept are let go, so they are made afresh for this one.
void FollowSharedActions(QMenu *menu);
