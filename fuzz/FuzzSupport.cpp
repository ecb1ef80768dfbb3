#include "FuzzSupport.h"

#include "document/DocumentAccess.h"
#include "document/Schema.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

bool IsText(const pugi::xml_node &node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// One piece of a node's content: a child element, or a run of adjacent texts joined.
// Texts that a comment, a processing instruction or a CDATA section kept apart are one
// text once saved, and the safe cannot tell the two apart.
struct ContentItem
{
    pugi::xml_node element;
    QString text;
};

bool IsWhitespace(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
}

std::vector<ContentItem> ContentOf(const pugi::xml_node &node, bool saved)
{
    std::vector<ContentItem> items;
    bool inText = false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (!IsText(child)) {
            items.push_back({child, {}});
            inText = false;
            continue;
        }
        if (!inText)
            items.push_back({});
        items.back().text += saved ? AfterSaving(child.value()) : QString::fromUtf8(child.value());
        inText = true;
    }
    // Opening keeps white space beside elements only where it is the whole content, so such
    // text between categories or cards is no content of the safe.
    if (items.size() > 1) {
        std::erase_if(items, [](const ContentItem &item) {
            return !item.element && IsWhitespace(item.text);
        });
    }
    return items;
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

bool SameElement(const pugi::xml_node &saved, const pugi::xml_node &reopened)
{
    return saved.type() == reopened.type()
           && AfterSaving(saved.name()) == QString::fromUtf8(reopened.name())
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
        if (!SameElement(left, right))
            FuzzFail(what);
        const std::vector<ContentItem> leftItems = ContentOf(left, true);
        const std::vector<ContentItem> rightItems = ContentOf(right, false);
        if (leftItems.size() != rightItems.size())
            FuzzFail(what);
        for (size_t i = 0; i < leftItems.size(); ++i) {
            const ContentItem &leftItem = leftItems[i];
            const ContentItem &rightItem = rightItems[i];
            if (bool(leftItem.element) != bool(rightItem.element))
                FuzzFail(what);
            if (leftItem.element)
                pending.emplace_back(leftItem.element, rightItem.element);
            else if (leftItem.text != rightItem.text)
                FuzzFail(what);
        }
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
