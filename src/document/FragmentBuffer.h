#pragma once

#include "document/NodeHandle.h"
#include "document/TextList.h"

#include <QList>

enum class FragmentKind { None = 0, Category = 1, Card = 2, Values = 3 };
enum class PasteTarget { RootItem, Category, Card };

// The program's own copy buffer: XML snapshots of copied categories, cards or values with
// their kind. It never touches the system clipboard, and it survives opening and closing
// safes, so a fragment of one safe pastes into another. After a cut it also remembers the
// cut nodes, and the next paste moves them instead of adding copies.
class FragmentBuffer
{
public:
    FragmentKind Kind() const { return m_kind; }
    const TextList &Texts() const { return m_texts; }

    // Copies a category or card node; the buffer keeps its old content when the node
    // gives no text. Gives whether it copied. A copy ends an earlier cut.
    bool CopyNodes(const NodeHandle &node, FragmentKind kind);
    // Copies value nodes in order; the first text replaces the content, later ones are
    // appended; without any text the buffer keeps its content and kind.
    bool CopyNodes(const QList<NodeHandle> &values);

    // The same as CopyNodes, and the copied nodes are remembered as cut.
    bool CutNodes(const NodeHandle &node, FragmentKind kind);
    bool CutNodes(const QList<NodeHandle> &values);
    bool IsCut() const { return !m_cut.isEmpty(); }
    bool IsCutNode(const NodeHandle &node) const { return m_cut.contains(node); }
    const QList<NodeHandle> &CutSources() const { return m_cut; }
    // Forgets the cut; the snapshot stays, as after a copy.
    void CancelCut() { m_cut.clear(); }

    // Whether the kind may go on the target: the one rule of pastes and of drops.
    static bool Accepts(PasteTarget target, FragmentKind kind);

    // Empties the buffer, as at start: a locked safe keeps no copies of its nodes.
    void Clear();

    // Whether the buffer's kind may be pasted on the target.
    bool CanPaste(PasteTarget target, bool editingEnabled) const;
    // Whether a paste on this node must be refused although the kind fits it: cut nodes
    // cannot move into themselves or into their own subtree.
    bool RefusesTarget(const NodeHandle &target) const;

    // After a cut whose nodes are still in the target's safe, moves them to the end of
    // `target`. Otherwise appends fresh copies of the snapshot: the first text for a
    // category or card, every text for values. Either ends the cut. Gives the appended or
    // moved nodes (none on failure).
    QList<NodeHandle> PasteInto(NodeHandle target);
    // Whether PasteInto on the target would move the cut nodes rather than add copies.
    bool MovesInto(const NodeHandle &target) const;

private:
    FragmentKind m_kind = FragmentKind::None;
    TextList m_texts;
    QList<NodeHandle> m_cut;
};
