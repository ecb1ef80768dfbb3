/*
 * Keeps the changes of one undoable command and plays them backwards or forwards. The Record
 * methods store the state from before each change, and Undo and Redo swap that stored state with
 * the one in the document, so one list serves both directions. Undo and Redo must therefore
 * alternate, starting with Undo. Nodes are never copied: a removed one stays alive under the
 * document's holder element, and a step refers to it there. A step made by Replacement swaps a
 * whole document instead of single nodes.
 */
#include "document/EditStep.h"

#include "document/DocumentData.h"
#include "document/Schema.h"

#include <cstring>

namespace {

// pugixml keeps a node in eight pointers and an attribute in five, beside their texts.
constexpr qsizetype kNodeBytes = 8 * sizeof(void *);
// These sizes feed only the estimate of memory used, not any access to pugixml's structures.
constexpr qsizetype kAttributeBytes = 5 * sizeof(void *);

// Counts one node without its children. With 8-byte pointers, a Value element named "PIN" without
// content comes to 64 + 5 + 40 + 4 + 3 = 116 bytes.
qsizetype OwnBytes(const pugi::xml_node &node)
{
    qsizetype bytes = kNodeBytes + static_cast<qsizetype>(std::strlen(node.name()))
                      + static_cast<qsizetype>(std::strlen(node.value()));
    for (const pugi::xml_attribute &attribute : node.attributes()) {
        bytes += kAttributeBytes + static_cast<qsizetype>(std::strlen(attribute.name()))
                 + static_cast<qsizetype>(std::strlen(attribute.value()));
    }
    return bytes;
}

// A byte array's text with the header and the allocator's share of its block.
qsizetype ByteArrayBytes(const QByteArray &bytes)
{
    constexpr qsizetype kBlockOverhead = 32;
    return bytes.isNull() ? 0 : bytes.capacity() + kBlockOverhead;
}

// Text content is a node of its own in pugixml; for such a node the element around it is given.
pugi::xml_node ElementOf(const pugi::xml_node &node)
{
    return node.type() == pugi::node_element ? node : node.parent();
}

} // namespace

EditStep::EditStep(std::shared_ptr<DocumentData> document, QString name)
    : m_document(std::move(document))
    , m_name(std::move(name))
{}

// Makes a step for exchanging the whole safe: `slot` is the variable that holds the open document
// and `before` is what it held earlier. The step keeps only the address of the slot, so the slot
// must outlive it.
std::unique_ptr<EditStep> EditStep::Replacement(SafeDocument *slot, SafeDocument before,
                                                QString name)
{
    if (!slot)
        return nullptr;
    auto step = std::make_unique<EditStep>(nullptr, std::move(name));
    step->m_slot = slot;
    step->m_otherDocument = std::move(before);
    return step;
}

// A replacement step is matched by the address of the slot, any other by the shared document data.
// The null test keeps a step without a document from matching a handle that has none either.
bool EditStep::Changed(const SafeDocument &document) const
{
    if (m_slot)
        return m_slot == &document;
    return m_document && m_document == document.RootNode().Document();
}

void EditStep::Undo()
{
    if (m_slot)
        std::swap(*m_slot, m_otherDocument);
    // Runs from the last change to the first, since a later change may rest on an earlier one,
    // such as a node placed beside another that was itself just placed.
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change)
        Swap(*change);
}

void EditStep::Redo()
{
    if (m_slot)
        std::swap(*m_slot, m_otherDocument);
    // Original order, for the same reason that Undo needs the reverse.
    for (Change &change : m_changes)
        Swap(change);
}

// Gives the element to show after an undo or redo, taken from the first change that still leads to
// something in the safe. A replacement step records no changes and gives a null handle.
NodeHandle EditStep::FocusNode() const
{
    for (const Change &change : m_changes) {
        if (const auto *placement = std::get_if<Placement>(&change)) {
            // After undoing an addition the node lies in the holder, so its recorded parent is
            // tried next. By then that parent is the place the node was just taken from, because
            // Swap exchanged the two.
            if (IsInSafe(placement->node))
                return NodeHandle(m_document, ElementOf(placement->node));
            if (IsInSafe(placement->parent))
                return NodeHandle(m_document, placement->parent);
            continue;
        }
        const pugi::xml_node node = std::visit([](const auto &held) { return held.node; }, change);
        if (IsInSafe(node))
            return NodeHandle(m_document, ElementOf(node));
    }
    return {};
}

// Text nodes do not count against the result, but a placed, removed or renamed card or category
// does. A step without changes gives true.
bool EditStep::TouchesOnlyValues() const
{
    if (m_slot)
        return false;
    static const QByteArray kValue = Schema::kValueElement.toUtf8();
    for (const Change &change : m_changes) {
        const pugi::xml_node node = std::visit([](const auto &held) { return held.node; }, change);
        if (node.type() == pugi::node_element && kValue != node.name())
            return false;
    }
    return true;
}

qsizetype EditStep::StoredBytes() const
{
    qsizetype bytes = sizeof(*this) + m_name.capacity() * qsizetype(sizeof(QChar))
                      + static_cast<qsizetype>(m_changes.capacity() * sizeof(Change))
                      + EstimatedNodeBytes(m_otherDocument.RootNode());
    for (const Change &change : m_changes) {
        if (const auto *placement = std::get_if<Placement>(&change)) {
            // A node that is in the safe belongs to the safe's own size; only one held aside is
            // kept on behalf of this step. The estimate can therefore change after Undo or Redo.
            if (!IsInSafe(placement->node))
                bytes += EstimatedNodeBytes(NodeHandle(m_document, placement->node));
        } else if (const auto *attribute = std::get_if<AttributeValue>(&change)) {
            bytes += qsizetype(sizeof(AttributeText)) + ByteArrayBytes(attribute->text->name)
                     + ByteArrayBytes(attribute->text->value);
        } else {
            bytes += ByteArrayBytes(std::get<TextValue>(change).value);
        }
    }
    return bytes;
}

// Expects to be called after the move: `node` already stands in its new place, while `parent` and
// `next` describe the old one, to which Undo returns it.
void EditStep::RecordPlacement(pugi::xml_node node, pugi::xml_node parent, pugi::xml_node next)
{
    // Moves of a new node outside the safe need no undoing, so they are not kept. The move that
    // brings it into the safe is recorded, and from then on the node is no longer fresh.
    if (IsFresh(node)) {
        // Placed in the safe, a new node is seen like any other from now on.
        if (IsInSafe(node))
            m_fresh.erase(node.internal_object());
        else
            return;
    }
    m_changes.emplace_back(Placement{node, parent, next});
}

// `value` is the text before the change, or nullopt if the attribute did not exist; Undo then
// removes the attribute.
void EditStep::RecordAttribute(pugi::xml_node node, const char *name,
                               std::optional<QByteArray> value)
{
    if (IsFresh(node))
        return;
    // A null byte array stands for no attribute, so an empty one must not be null.
    QByteArray other = value ? QByteArray(value->constData(), value->size()) : QByteArray();
    m_changes.emplace_back(AttributeValue{
        node, std::make_unique<AttributeText>(AttributeText{QByteArray(name), std::move(other)})});
}

void EditStep::RecordText(pugi::xml_node node, QByteArray value)
{
    if (IsFresh(node))
        return;
    m_changes.emplace_back(TextValue{node, std::move(value)});
}

// Nodes are remembered by the address of pugixml's internal object, which stays the same when a
// node is moved within its document.
void EditStep::NoteCreated(pugi::xml_node node)
{
    if (node)
        m_fresh.insert(node.internal_object());
}

void EditStep::Swap(Change &change)
{
    std::visit([this](auto &held) { this->Swap(held); }, change);
}

void EditStep::Swap(Placement &placement)
{
    // The present place must be read before the move, or Undo would store the place it has just
    // restored and Redo would have nowhere to go back to.
    const pugi::xml_node parent = placement.node.parent();
    const pugi::xml_node next = placement.node.next_sibling();
    // Changes are taken back strictly in reverse order, so the sibling a node stood
    // before is again in its place; the parent's end serves if it is not.
    if (placement.next && placement.next.parent() == placement.parent)
        placement.parent.insert_move_before(placement.node, placement.next);
    else
        placement.parent.append_move(placement.node);
    placement.parent = parent;
    placement.next = next;
}

void EditStep::Swap(AttributeValue &attribute)
{
    AttributeText &text = *attribute.text;
    // The attribute is looked up by name each time, because removing it destroys it and a kept
    // handle would then be stale.
    pugi::xml_attribute current = attribute.node.attribute(text.name.constData());
    // An attribute that is there, even an empty one, gives a byte array that is not null.
    QByteArray before = current ? QByteArray(current.value(), -1) : QByteArray();
    if (text.value.isNull()) {
        attribute.node.remove_attribute(current);
    } else {
        if (!current)
            current = attribute.node.append_attribute(text.name.constData());
        current.set_value(text.value.constData(), static_cast<size_t>(text.value.size()));
    }
    // Only now may the stored text be overwritten, as set_value above still read from it.
    text.value = std::move(before);
}

void EditStep::Swap(TextValue &text)
{
    // Takes a copy of the bytes, since set_value may write over the memory that value() points to.
    QByteArray before(text.node.value());
    text.node.set_value(text.value.constData(), static_cast<size_t>(text.value.size()));
    text.value = std::move(before);
}

// A node counts as fresh if it or anything above it was created during this step. The climb ends
// at the holder, beyond which nothing can be fresh.
bool EditStep::IsFresh(pugi::xml_node node) const
{
    if (m_fresh.empty() || !m_document)
        return false;
    for (; node && node != m_document->holder; node = node.parent()) {
        if (m_fresh.contains(node.internal_object()))
            return true;
    }
    return false;
}

// The holder stands beside the root element, not below it, so removed and unattached nodes never
// reach the root on the way up. The root itself counts as inside.
bool EditStep::IsInSafe(pugi::xml_node node) const
{
    if (!m_document)
        return false;
    const pugi::xml_node root = m_document->document.document_element();
    for (; node; node = node.parent()) {
        if (node == root)
            return true;
    }
    return false;
}

// Adds up a subtree without recursion, so deep nesting costs no stack. A null node gives 0.
qsizetype EstimatedNodeBytes(const NodeHandle &node)
{
    const pugi::xml_node top = node.Raw();
    qsizetype bytes = 0;
    for (pugi::xml_node current = top; current;) {
        bytes += OwnBytes(current);
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        // With no child left, climbs to the nearest ancestor that has a next sibling. In a card
        // with two values the walk goes card, first value, its text, back up, second value, its
        // text, then up to the card and stops.
        while (current && current != top && !current.next_sibling())
            current = current.parent();
        // Stopping at `top` before asking for a sibling keeps the neighbours of the starting node
        // out of the sum.
        if (!current || current == top)
            break;
        current = current.next_sibling();
    }
    return bytes;
}
