#pragma once

#include "document/NodeHandle.h"

#include <QList>

// Moving and copying categories, cards and values to another place in the safe: the
// work behind a paste after Cut and behind a drop in the tree. Which kinds may go where
// is the copy buffer's rule (FragmentBuffer::Accepts); these add what a move needs.

// Whether the node is `ancestor` itself or lies anywhere below it.
bool IsWithin(const NodeHandle &node, const NodeHandle &ancestor);
// Whether the node is part of the safe's tree (not removed, nor waiting to be placed).
bool IsInSafe(const NodeHandle &node);

// Whether every node can move into the target: each is in the target's safe, and none is
// the target or holds it, since a category cannot go into its own subtree.
bool CanMoveInto(const NodeHandle &target, const QList<NodeHandle> &nodes);
// Moves the nodes, in order, to the end of the target's children; gives them. Nothing
// moves when CanMoveInto refuses.
QList<NodeHandle> MoveInto(NodeHandle target, const QList<NodeHandle> &nodes);
// Appends a fresh copy of each node, with its subtree, to the end of the target's
// children; gives the copies. A copy may go anywhere, also into the node's own subtree.
QList<NodeHandle> CopyInto(NodeHandle target, const QList<NodeHandle> &nodes);
