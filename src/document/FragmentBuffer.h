#pragma once

#include "document/NodeHandle.h"
#include "document/TextList.h"

#include <QList>

enum class FragmentKind { None = 0, Category = 1, Card = 2, Values = 3 };
enum class PasteTarget { RootItem, Category, Card };

// The program's own copy buffer: XML snapshots of copied categories, cards or values with
// their kind. It never touches the system clipboard, and it survives opening and closing
// safes, so a fragment of one safe pastes into another.
class FragmentBuffer
{
public:
    FragmentKind Kind() const { return m_kind; }
    const TextList &Texts() const { return m_texts; }

    // Copies a category or card node; the buffer keeps its old content when the node
    // gives no text. Gives whether it copied.
    bool CopyNodes(const NodeHandle &node, FragmentKind kind);
    // Copies value nodes in order; the first text replaces the content, later ones are
    // appended; without any text the buffer keeps its content and kind.
    bool CopyNodes(const QList<NodeHandle> &values);

    // Empties the buffer, as at start: a locked safe keeps no copies of its nodes.
    void Clear();

    // Whether the buffer's kind may be pasted on the target.
    bool CanPaste(PasteTarget target, bool editingEnabled) const;

    // Appends fresh copies of the snapshot to `target`: the first text for a category or
    // card, every text for values. Gives the appended nodes (none on failure).
    QList<NodeHandle> PasteInto(NodeHandle target) const;

private:
    FragmentKind m_kind = FragmentKind::None;
    TextList m_texts;
};
