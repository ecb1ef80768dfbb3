/*
 * Checks and carries out moves and copies of nodes through AppendChild, which moves a node of the
 * same document and copies one of another. MoveInto relies on the first, after CanMoveInto has
 * passed every node; CopyInto brings about the second by parsing a snapshot.
 */
#include "document/NodeMoves.h"

#include "document/SafeDocument.h"

bool IsWithin(const NodeHandle &node, const NodeHandle &ancestor)
{
    if (ancestor.IsNull())
        return false;
    for (NodeHandle current = node; !current.IsNull(); current = current.Parent()) {
        if (current == ancestor)
            return true;
    }
    return false;
}

bool IsInSafe(const NodeHandle &node)
{
    // A removed node sits below the holder, where Parent gives null, so the walk ends before it
    // meets the root.
    return !node.IsNull() && IsWithin(node, SafeDocument::Owning(node).RootNode());
}

bool CanMoveInto(const NodeHandle &target, const QList<NodeHandle> &nodes)
{
    if (!target.IsElement() || !IsInSafe(target) || nodes.isEmpty())
        return false;
    for (const NodeHandle &node : nodes) {
        if (node.Document() != target.Document() || !IsInSafe(node) || IsWithin(target, node))
            return false;
    }
    return true;
}

QList<NodeHandle> MoveInto(NodeHandle target, const QList<NodeHandle> &nodes)
{
    QList<NodeHandle> moved;
    if (!CanMoveInto(target, nodes))
        return moved;
    for (const NodeHandle &node : nodes) {
        const NodeHandle placed = target.AppendChild(node);
        if (!placed.IsNull())
            moved.append(placed);
    }
    return moved;
}

QList<NodeHandle> CopyInto(NodeHandle target, const QList<NodeHandle> &nodes)
{
    QList<NodeHandle> copies;
    if (!target.IsElement())
        return copies;
    for (const NodeHandle &node : nodes) {
        // A snapshot parsed anew: appending a node of the same safe would move it.
        SafeDocument snapshot;
        // The text is read before the append, so the copy does not contain itself when the target
        // lies inside the node.
        if (!node.IsElement() || SafeDocument::ParseUtf8(node.XmlUtf8(), &snapshot) != DomCode::Ok)
            continue;
        const NodeHandle copy = target.AppendChild(snapshot.RootNode());
        if (!copy.IsNull())
            copies.append(copy);
    }
    return copies;
}
