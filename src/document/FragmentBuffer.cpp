#include "document/FragmentBuffer.h"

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
        if (!copied) {
            m_texts.Clear();
            m_kind = FragmentKind::Values;
            copied = true;
        }
        m_texts.Append(text);
    }
    return copied;
}

bool FragmentBuffer::CanPaste(PasteTarget target, bool editingEnabled) const
{
    if (!editingEnabled)
        return false;
    switch (target) {
    case PasteTarget::RootItem:
        return m_kind == FragmentKind::Category;
    case PasteTarget::Category:
        return m_kind == FragmentKind::Category || m_kind == FragmentKind::Card;
    case PasteTarget::Card:
        return m_kind == FragmentKind::Values;
    }
    return false;
}

QList<NodeHandle> FragmentBuffer::PasteInto(NodeHandle target) const
{
    QList<NodeHandle> pasted;
    if (target.IsNull() || m_kind == FragmentKind::None)
        return pasted;
    const int count = IsNodeKind(m_kind) ? qMin(1, m_texts.Count()) : m_texts.Count();
    for (int i = 0; i < count; ++i) {
        const NodeHandle node = PasteText(m_texts.CopyAt(i), target);
        if (!node.IsNull())
            pasted.append(node);
    }
    return pasted;
}

void FragmentBuffer::Clear()
{
    m_texts.Clear();
    m_kind = FragmentKind::None;
}
