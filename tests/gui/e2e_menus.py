#!/usr/bin/python3
"""What a screen reader hears from the running Coffrel: writes a line per focus event to
FILE until killed, "ROLE<TAB>NAME<TAB>PARENT NAME<TAB>ITEMS", after a first line
"listening". For a menu item ITEMS are the
items of its menu as they report themselves, "NAME: visible showing enabled focused|..."
(the states each one has); a popup is found only this way, from the focus it sends, as a
screen reader finds it.
Usage: e2e_menus.py FILE"""
import sys

import pyatspi

STATES = [("visible", pyatspi.STATE_VISIBLE), ("showing", pyatspi.STATE_SHOWING),
          ("enabled", pyatspi.STATE_ENABLED), ("focused", pyatspi.STATE_FOCUSED)]


def safe(read, default=""):
    try:
        return read()
    except Exception:  # an object that went away while we looked
        return default


def described(item):
    states = safe(item.getState, None)
    names = [name for name, state in STATES if states is not None and states.contains(state)]
    return f"{safe(lambda: item.name)}: {' '.join(names)}"


def items_of(menu):
    items = []
    for index in range(safe(lambda: menu.childCount, 0)):
        item = safe(lambda: menu.getChildAtIndex(index), None)
        if item is not None and safe(item.getRoleName) == "menu item":
            items.append(described(item))
    return "|".join(items)


def main(path):
    with open(path, "a", buffering=1) as log:
        def heard(event):
            if event.type.startswith("object:state-changed:focused") and not event.detail1:
                return
            source = event.source
            role = safe(source.getRoleName)
            parent = safe(lambda: source.parent, None)
            items = items_of(parent) if parent is not None and role == "menu item" else ""
            log.write("\t".join([role, safe(lambda: source.name),
                                 safe(lambda: parent.name) if parent is not None else "",
                                 items]) + "\n")

        pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused", "focus:")
        # The first line says the listener hears: what follows it is what was said.
        log.write("listening\n")
        pyatspi.Registry.start()


if __name__ == "__main__":
    main(sys.argv[1])
