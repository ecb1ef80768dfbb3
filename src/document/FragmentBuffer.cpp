/*
 * Keeps copied or cut nodes as XML texts and pastes them by parsing the texts again or by moving
 * the cut nodes themselves. A cut is a successful copy plus the list of its source nodes, so the
 * texts are ready when those nodes cannot be moved. PasteInto asks RefusesTarget first and
 * MovesInto second, and otherwise pastes from the texts. A successful paste empties the cut list
 * but keeps texts and kind, so the next one adds copies.
 */
#include "document/FragmentBuffer.h"

#include "document/NodeMoves.h"
#include "document/SafeDocument.h"

namespace {

bool IsNodeKind(FragmentKind kind)
{
    return kind == FragmentKind::Category || kind == FragmentKind::Card;
}

// Parses a snapshot anew, so every paste adds nodes of its own.
NodeHandle PasteText(const QString &text, NodeHandle target)
{
    SafeDocument fragment;
    if (SafeDocument::Parse(text, &fragment) != DomCode::Ok)
        return {};
    // The fragment is a document of its own, so AppendChild copies its root into the target's
    // document, and the copy outlives the fragment.
    return target.AppendChild(fragment.RootNode());
}

} // namespace

bool FragmentBuffer::CopyNodes(const NodeHandle &node, FragmentKind kind)
{
    if (!IsNodeKind(kind) || !node.IsElement())
        return false;
    const QString text = node.XmlText();
    if (text.isEmpty())
        return false;
    m_cut.clear();
    m_texts.Clear();
    m_kind = kind;
    m_texts.Append(text);
    return true;
}

bool FragmentBuffer::CopyNodes(const QList<NodeHandle> &values)
{
    bool copied = false;
    for (const NodeHandle &value : values) {
        if (value.IsNull())
            continue;
        const QString text = value.IsElement() ? value.XmlText() : QString();
        if (text.isEmpty())
            break;
        // The old content goes only once a first text exists, so a list that yields none also
        // leaves an earlier cut in force.
        if (!copied) {
            m_cut.clear();
            m_texts.Clear();
            m_kind = FragmentKind::Values;
            copied = true;
        }
        m_texts.Append(text);
    }
    return copied;
}

bool FragmentBuffer::CutNodes(const NodeHandle &node, FragmentKind kind)
{
    if (!CopyNodes(node, kind))
        return false;
    m_cut = {node};
    return true;
}

bool FragmentBuffer::CutNodes(const QList<NodeHandle> &values)
{
    if (!CopyNodes(values))
        return false;
    // The same values the walk copied: it ends at the first one without a text.
    for (const NodeHandle &value : values) {
        // For a null, A, B without a text and C, one text was copied: the null is skipped, A is
        // added, and the loop stops at B.
        if (m_cut.size() == m_texts.Count())
            break;
        if (!value.IsNull())
            m_cut.append(value);
    }
    return true;
}

bool FragmentBuffer::Accepts(PasteTarget target, FragmentKind kind)
{
    switch (target) {
    case PasteTarget::RootItem:
        return kind == FragmentKind::Category;
    case PasteTarget::Category:
        return kind == FragmentKind::Category || kind == FragmentKind::Card;
    case PasteTarget::Card:
        return kind == FragmentKind::Values;
    }
    return false;
}

bool FragmentBuffer::CanPaste(PasteTarget target, bool editingEnabled) const
{
    return editingEnabled && Accepts(target, m_kind);
}

bool FragmentBuffer::RefusesTarget(const NodeHandle &target) const
{
    // IsCut goes first because first() needs a non-empty list. A target in another document is not
    // refused, as it gets copies.
    if (!IsCut() || target.Document() != m_cut.first().Document())
        return false;
    // Cut nodes that left the safe since are pasted as copies, wherever the target is.
    for (const NodeHandle &node : m_cut) {
        if (!IsInSafe(node))
            return false;
    }
    return !CanMoveInto(target, m_cut);
}

bool FragmentBuffer::MovesInto(const NodeHandle &target) const
{
    return IsCut() && CanMoveInto(target, m_cut);
}

QList<NodeHandle> FragmentBuffer::PasteInto(NodeHandle target)
{
    QList<NodeHandle> pasted;
    if (target.IsNull() || m_kind == FragmentKind::None || RefusesTarget(target))
        return pasted;
    if (MovesInto(target)) {
        pasted = MoveInto(target, m_cut);
        m_cut.clear();
        return pasted;
    }
    // A category or card pastes at most one text; three copied values give 3, and an empty list
    // gives 0.
    const int count = IsNodeKind(m_kind) ? qMin(1, m_texts.Count()) : m_texts.Count();
    for (int i = 0; i < count; ++i) {
        const NodeHandle node = PasteText(m_texts.CopyAt(i), target);
        if (!node.IsNull())
            pasted.append(node);
    }
    // Cut nodes that are gone from the safe were pasted as copies: the cut is over too.
    if (!pasted.isEmpty())
        m_cut.clear();
    return pasted;
}

void FragmentBuffer::Clear()
{
    m_texts.Clear();
    m_kind = FragmentKind::None;
}
