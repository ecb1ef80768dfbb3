#pragma once

#include "document/NodeHandle.h"
#include "document/SafeDocument.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <unordered_set>
#include <variant>
#include <vector>

struct DocumentData;

// One undoable change to a safe, such as "Delete" or "Change All Passwords": the list of
// the elementary changes it made, each keeping only what it changed (where a node was, an
// attribute's or a text's other value), never a copy of the safe. Nodes that a change
// takes out of the safe stay alive in the document's holder, so undoing puts the very
// same nodes back. Steps are made by DocumentEdit and kept by EditHistory.
class EditStep
{
public:
    EditStep(std::shared_ptr<DocumentData> document, QString name);

    // A step that put a whole new document into `slot`, such as a merge with another
    // version of the safe: undoing puts `before` back, redoing the new one. Unlike other
    // steps it keeps the other version of the safe whole.
    static std::unique_ptr<EditStep> Replacement(SafeDocument *slot, SafeDocument before,
                                                 QString name);

    const QString &Name() const { return m_name; }
    // Whether the step changed this document (for a replacement: the document in its slot).
    bool Changed(const SafeDocument &document) const;
    bool IsEmpty() const { return m_changes.empty() && !m_slot; }
    int ChangeCount() const { return static_cast<int>(m_changes.size()); }

    // Takes the changes back, last first; the safe is then as it was before the step.
    void Undo();
    // Makes the changes again, first first; the safe is then as it was after the step.
    void Redo();

    // The node a person should see after the last Undo or Redo: the first node the step
    // changed while it is in the safe, otherwise the element it left or went back to.
    NodeHandle FocusNode() const;

    // Whether the step changed values of cards only (their texts, names, or which values
    // a card holds), and so no category or card, nor their names.
    bool TouchesOnlyValues() const;

    // About how many bytes the step keeps: its own records and the nodes that only it
    // holds on to (those out of the safe while the step is undone or done).
    qsizetype StoredBytes() const;

    // Called by the node operations while a DocumentEdit records into this step, after
    // the change: the node was at (parent, next sibling) before; an element's attribute
    // had this value, or none; a text node had this value.
    void RecordPlacement(pugi::xml_node node, pugi::xml_node parent, pugi::xml_node next);
    void RecordAttribute(pugi::xml_node node, const char *name, std::optional<QByteArray> value);
    void RecordText(pugi::xml_node node, QByteArray value);
    // A node made during this step and not yet in the safe: what is done to it before it
    // is placed in the safe needs no record, as nothing but this step has seen it.
    void NoteCreated(pugi::xml_node node);

private:
    // Where a node was (or, once swapped, where it is to go again).
    struct Placement
    {
        pugi::xml_node node;
        pugi::xml_node parent;
        pugi::xml_node next;
    };
    // An attribute's other value; a null value when the attribute is to be absent. The
    // texts live apart, as text changes are many more and should stay small.
    struct AttributeText
    {
        QByteArray name;
        QByteArray value;
    };
    struct AttributeValue
    {
        pugi::xml_node node;
        std::unique_ptr<AttributeText> text;
    };
    // A text node's other value.
    struct TextValue
    {
        pugi::xml_node node;
        QByteArray value;
    };
    using Change = std::variant<Placement, AttributeValue, TextValue>;

    // Every change is its own inverse once it remembers the state it replaced.
    void Swap(Change &change);
    void Swap(Placement &placement);
    void Swap(AttributeValue &attribute);
    static void Swap(TextValue &text);
    bool IsInSafe(pugi::xml_node node) const;
    bool IsFresh(pugi::xml_node node) const;

    std::shared_ptr<DocumentData> m_document;
    QString m_name;
    std::vector<Change> m_changes;
    std::unordered_set<pugi::xml_node_struct *> m_fresh;
    // A replacement swaps the document in the slot with the other one.
    SafeDocument *m_slot = nullptr;
    SafeDocument m_otherDocument;
};

// About how many bytes a node with its subtree takes in memory: the same measure for a
// whole safe (its root node) and for what an EditStep holds.
qsizetype EstimatedNodeBytes(const NodeHandle &node);
