#!/usr/bin/python3
"""Finds a control of the running Coffrel on the accessibility bus, as a screen reader
sees it, and prints the screen point at its centre ("x y"), or with --dump prints the
controls, or with --texts ROLE the text of each shown control of ROLE, or with --states
ROLE NAME the states of that control, one a line ("checked", "focused", ...).
Usage: e2e_atspi.py ROLE NAME | e2e_atspi.py --dump | e2e_atspi.py --texts ROLE
       | e2e_atspi.py --states ROLE NAME
ROLE is the bus's role name ("push button", "menu item", "table cell", "text", ...);
NAME the control's accessible name, or "#N" for the N-th control of that role (from 0).
Retries while the control is not yet shown."""
import sys
import time

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node, depth
    try:
        count = node.childCount
    except Exception:  # an object that went away while we walked
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name.lower() == "coffrel":
            yield application


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def control(role, name):
    """The shown control of that role and name, or None."""
    for application in applications():
        for node, _ in walk(application):
            try:
                if node.getRoleName() == role and node.name == name and showing(node):
                    return node
            except Exception:
                continue
    return None


def find(role, name):
    wanted = int(name[1:]) if name.startswith("#") else None
    seen = 0
    for application in applications():
        for node, _ in walk(application):
            try:
                if node.getRoleName() != role or not showing(node):
                    continue
                if wanted is None and node.name != name:
                    continue
                if wanted is not None and seen != wanted:
                    seen += 1
                    continue
                extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if extents.width <= 0 or extents.height <= 0:
                    continue
                return extents.x + extents.width // 2, extents.y + extents.height // 2
            except Exception:
                continue
    return None


def main():
    if sys.argv[1:2] == ["--texts"]:
        # The text each shown control of the role gives a screen reader, one a line.
        for application in applications():
            for node, _ in walk(application):
                try:
                    if node.getRoleName() == sys.argv[2] and showing(node):
                        print(node.queryText().getText(0, -1))
                except Exception:
                    continue
        return 0
    if sys.argv[1:2] == ["--states"]:
        for _ in range(50):
            node = control(sys.argv[2], sys.argv[3])
            if node is not None:
                for state in node.getState().getStates():
                    print(pyatspi.stateToString(state))
                return 0
            time.sleep(0.2)
        print(f"no {sys.argv[2]} \"{sys.argv[3]}\" shown on the accessibility bus", file=sys.stderr)
        return 1
    if sys.argv[1:] == ["--dump"]:
        for application in applications():
            for node, depth in walk(application):
                try:
                    print("  " * depth + f"{node.getRoleName()}: {node.name!r}"
                          + (" showing" if showing(node) else ""))
                except Exception:
                    pass
        return 0
    role, name = sys.argv[1], sys.argv[2]
    for _ in range(50):
        point = find(role, name)
        if point is not None:
            print(f"{point[0]} {point[1]}")
            return 0
        time.sleep(0.2)
    print(f"no {role} \"{name}\" shown on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
