#pragma once

#include "document/DocumentAccess.h"
#include "document/NodeHandle.h"
#include "document/PathName.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A child of a category as the tree shows it: its name and node.
using TreeChild = ShownChild;

// The names of a path, from the top level down. Names are joined by "/", written as
// EscapeName writes them; one leading and one trailing "/" are ignored, so "/", "" and
// "Web/" (as the listing prints a category) are accepted. An empty list means the top
// level.
QStringList SplitPath(const QString &path);
// The names of a path split at every "/" that is not escaped, an empty name wherever two
// separators meet or one starts or ends the path: a category's name may be empty, and a
// group path written for one must come back as it was. Empty for an empty path.
QStringList SplitNames(const QString &path);

// The category or card the names lead to from the Cards element: at each level the first
// shown child with that exact name. Cards have no children, so a name after a card finds
// nothing. Null when nothing matches; the Cards element itself for an empty list.
NodeHandle ResolvePath(const NodeHandle &cards, const QStringList &names);

// One category or card met walking the tree: its node and name, its path (names escaped
// as EscapeName writes them, joined by "/", without a trailing "/") and its level, 0 for
// the top level.
struct TreeItem
{
    NodeHandle node;
    QString name;
    QString path;
    int depth = 0;
};

// Visits every category and card the tree shows below the Cards element, in the order of
// the listing: a category before what it holds.
void WalkTree(const NodeHandle &cards, const std::function<void(const TreeItem &)> &visit);
