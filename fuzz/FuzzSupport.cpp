#include "FuzzSupport.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The tree may be as deep as the input is long, so it is walked without recursion.
void WalkCards(const NodeHandle &cards)
{
    std::vector<NodeHandle> pending = {cards};
    while (!pending.empty()) {
        const NodeHandle node = pending.back();
        pending.pop_back();
        static_cast<void>(GetAttributeText(node, Schema::kNameAttribute));
        if (IsCard(node)) {
            static_cast<void>(IsPasswordNotActual(node));
            const NodeList values = node.Children();
            static_cast<void>(FindChildElement(values, Schema::kValueElement,
                                               Schema::kNameAttribute, Schema::kPasswordValue));
            static_cast<void>(FindCardValue(node, Schema::kAutoChangePasswordValue));
            for (int i = 0; i < values.Count(); ++i)
                static_cast<void>(values.Item(i).Text());
            continue;
        }
        static_cast<void>(GetAttributeText(node, Schema::kDescriptionAttribute));
        const NodeList children = node.Children();
        for (int i = children.Count() - 1; i >= 0; --i) {
            const NodeHandle child = children.Item(i);
            if (child.IsElement())
                pending.push_back(child);
        }
    }
}

// A text as it reads back after saving: what XML 1.0 cannot carry becomes U+FFFD.
QString AfterSaving(const char *utf8)
{
    QString text = QString::fromUtf8(utf8);
    for (QChar &c : text) {
        const char16_t unit = c.unicode();
        const bool control = unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r';
        if (control || unit == 0xFFFE || unit == 0xFFFF)
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// Opening keeps white space beside elements only where it is the whole content, so such
// text between categories or cards is no content of the safe.
bool IsLayoutWhitespace(const pugi::xml_node &node)
{
    if (node.type() != pugi::node_pcdata || (!node.previous_sibling() && !node.next_sibling()))
        return false;
    const char *value = node.value();
    return std::strspn(value, " \t\r\n") == std::strlen(value);
}

pugi::xml_node ContentChild(pugi::xml_node node)
{
    while (node && IsLayoutWhitespace(node))
        node = node.next_sibling();
    return node;
}

bool SameAttributes(const pugi::xml_node &saved, const pugi::xml_node &reopened)
{
    pugi::xml_attribute left = saved.first_attribute();
    pugi::xml_attribute right = reopened.first_attribute();
    for (; left && right; left = left.next_attribute(), right = right.next_attribute()) {
        if (AfterSaving(left.name()) != QString::fromUtf8(right.name())
            || AfterSaving(left.value()) != QString::fromUtf8(right.value()))
            return false;
    }
    return !left && !right;
}

bool SameNode(const pugi::xml_node &saved, const pugi::xml_node &reopened)
{
    return saved.type() == reopened.type()
           && AfterSaving(saved.name()) == QString::fromUtf8(reopened.name())
           && AfterSaving(saved.value()) == QString::fromUtf8(reopened.value())
           && SameAttributes(saved, reopened);
}

} // namespace

void CheckReadsBack(const SafeDocument &saved, const SafeDocument &reopened, const char *what)
{
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> pending
        = {{saved.RootNode().Raw(), reopened.RootNode().Raw()}};
    while (!pending.empty()) {
        const auto [left, right] = pending.back();
        pending.pop_back();
        if (!SameNode(left, right))
            FuzzFail(what);
        pugi::xml_node leftChild = ContentChild(left.first_child());
        pugi::xml_node rightChild = ContentChild(right.first_child());
        for (; leftChild && rightChild; leftChild = ContentChild(leftChild.next_sibling()),
                                        rightChild = ContentChild(rightChild.next_sibling()))
            pending.emplace_back(leftChild, rightChild);
        if (leftChild || rightChild)
            FuzzFail(what);
    }
}

void FuzzFail(const char *what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

QByteArray FuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

void ExerciseDocument(const SafeDocument &document)
{
    const NodeHandle cards = CardsElement(document);
    if (cards)
        WalkCards(cards);

    // What is saved must open again as the same document, and a safe saved once must not
    // change however often it is opened and saved again.
    SafeDocument reopened;
    if (SafeDocument::Parse(document.XmlText(), &reopened) != DomCode::Ok)
        FuzzFail("the XML text of a parsed document does not parse");
    CheckReadsBack(document, reopened, "the XML text of a document opens with other content");
    const QString text = reopened.XmlText();
    SafeDocument again;
    if (SafeDocument::Parse(text, &again) != DomCode::Ok)
        FuzzFail("the XML text of a reopened document does not parse");
    if (again.XmlText() != text)
        FuzzFail("the XML text of a document changes each time it is saved");
}
