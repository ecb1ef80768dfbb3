#pragma once

#include "document/DomCode.h"
#include "document/NodeHandle.h"
#include "document/NodeList.h"

#include <QString>

#include <optional>
#include <vector>

class SafeDocument;

// Reading an attribute: Ok with the text, Absent without the attribute, Failed otherwise.
struct AttributeText
{
    DomCode code = DomCode::Failed;
    QString text;
};

// The access operations through which every command finds nodes and reads and writes
// names, descriptions and values.
[[nodiscard]] AttributeText GetAttributeText(const NodeHandle &node, const QString &attribute);
[[nodiscard]] DomCode SetAttributeText(NodeHandle node, const QString &attribute,
                                       const QString &text);

// A category's, card's or value's Name; empty when it has none or it cannot be read.
[[nodiscard]] QString NameOf(const NodeHandle &node);
// A category's Descr; empty when it has none or it cannot be read.
[[nodiscard]] QString DescriptionOf(const NodeHandle &node);
// The text of the card's first value named `valueName`; empty when the card has none.
[[nodiscard]] QString CardValueText(const NodeHandle &card, const QString &valueName);

// The first item of the list whose element name is `element` and, when an attribute name
// is given, whose attribute equals `value`; both compared exactly. Null when none.
NodeHandle FindChildElement(const NodeList &children, const QString &element,
                            const std::optional<QString> &attribute = std::nullopt,
                            const QString &value = QString());

// The first "Value" child of a card whose Name is `valueName`.
NodeHandle FindCardValue(const NodeHandle &card, const QString &valueName);

// The card's login ("Login", else "User Name") and its web address ("URL", else "WWW", else
// "Web Interface"): the first of those values the card has, null when it has none.
NodeHandle LoginValueOf(const NodeHandle &card);
NodeHandle UrlValueOf(const NodeHandle &card);

// A node is a card when its element name is exactly "Card"; every other element below
// Cards is a category.
bool IsCard(const NodeHandle &node);
// True unless the card has an "ActualPassword" value reading "Yes" in any letter case.
bool IsPasswordNotActual(const NodeHandle &card);
// Whether a text is "Yes" without regard to letter case.
bool IsYes(const QString &text);

// A category or card as the tree shows it: its Name and its node.
struct ShownChild
{
    QString name;
    NodeHandle node;
};

// The categories and cards the tree shows below Cards or a category, in document order:
// every element child with a Name. Text beside them and elements without a Name are
// passed over, and the items after them are still given.
std::vector<ShownChild> ShownChildren(const NodeHandle &node);

// The values of a card in document order: its "Value" children. Text beside them, comments
// and elements of other names are no values and are left out.
std::vector<NodeHandle> CardValueNodes(const NodeHandle &card);

// The Cards element below the document's root; null when there is none.
NodeHandle CardsElement(const SafeDocument &document);

// How many levels of elements lie below the node (0 for a node without element
// children), counted without recursion however deep the document is.
int ElementDepth(const NodeHandle &node);

// A new category element with Name and Descr set, not yet attached.
NodeHandle NewCategory(const SafeDocument &document, const QString &name,
                       const QString &description);
// A new value element with Name set and the text as its content, not yet attached.
NodeHandle NewValue(const SafeDocument &document, const QString &name, const QString &text);
