#!/usr/bin/python3
"""Prints the texts of the items in Coffrel's category tree, one a line, as the
accessibility bus shows them to a screen reader. Retries while the program is starting."""
import sys
import time

import pyatspi

TREE_ROLES = {pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE}


def find_tree(node, depth=0):
    if node is None or depth > 30:
        return None
    try:
        if node.getRole() in TREE_ROLES and node.name == "Categories":
            return node
        for index in range(node.childCount):
            found = find_tree(node.getChildAtIndex(index), depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away while we walked
        return None
    return None


def item_texts(tree):
    texts = []
    for index in range(tree.childCount):
        child = tree.getChildAtIndex(index)
        if child is not None and child.getRole() != pyatspi.ROLE_COLUMN_HEADER and child.name:
            texts.append(child.name)
    return texts


def main():
    for _ in range(50):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is None or application.name.lower() != "coffrel":
                continue
            tree = find_tree(application)
            if tree is not None:
                texts = item_texts(tree)
                if texts:
                    print("\n".join(texts))
                    return 0
        time.sleep(0.2)
    print("no category tree found on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
