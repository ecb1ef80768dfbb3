/*
 * Lists the differences between two safes by walking both trees together. Each Level holds the
 * lined-up children of one element from both copies, and DiffSafes keeps these levels on a stack.
 * Step takes the next pair from the top level and either records what differs, hands a differing
 * card to DiffCard, or returns a new level to enter. Results are appended to one list as the walk
 * meets them, so an element's own differences come before those of its children.
 */
#include "document/SafeDiff.h"

#include "document/ExactUtf8.h"
#include "document/Schema.h"
#include "document/SiblingMatch.h"

#include <cstring>

namespace {

constexpr char kNameAttribute[] = "Name";
constexpr char kDescriptionAttribute[] = "Descr";

using Differences = std::vector<SafeDifference>;

// One level being compared: the children of one element lined up in the two copies.
struct Level
{
    AlignedSiblings aligned;
    // The prefix for the paths of the children, while the place below is what differences of the
    // element itself are reported under.
    QString path;
    QString place;
    // -1 for the children of the document node, 0 for those of the root element, and one more for
    // each category entered.
    int depth = 0;
    // Index into the aligned units of the next pair to compare; the level is finished when it
    // equals their number.
    size_t next = 0;
};

Level MakeLevel(const pugi::xml_node &first, const pugi::xml_node &second, const QString &path,
                int depth)
{
    return {AlignSiblings({}, LevelChildren(first, depth), LevelChildren(second, depth), false),
            path, LevelPlace(depth, first, path), depth, 0};
}

// Gives null for the copy that lacks the child. The pointer leads into the given vector, so it is
// good only as long as that vector is unchanged.
const KeyedChild *Child(const std::vector<KeyedChild> &children, size_t at)
{
    return at == kNoChild ? nullptr : &children[at];
}

std::optional<QString> TextIn(const KeyedChild *value)
{
    if (!value)
        return std::nullopt;
    return TextFromUtf8(TextOf(value->node));
}

// A missing attribute gives none and an empty one gives empty text, so the two compare as
// different.
std::optional<QString> AttributeIn(const pugi::xml_node &node, const char *name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    return TextFromUtf8(attribute.value());
}

// A comment, processing instruction or text only one copy holds.
SafeDifference MarkupDifference(const KeyedChild &held, bool inFirst, bool isCategory,
                                const QString &place)
{
    // The change is read from the first copy to the second: what only the first holds was removed.
    const DifferenceKind kind = inFirst ? DifferenceKind::Removed : DifferenceKind::Added;
    switch (held.key.type) {
    case pugi::node_comment:
        return {kind, isCategory, place, {}, {}, {}, ItemPart::Comment};
    case pugi::node_pi:
        return {kind,
                isCategory,
                place,
                Utf8Text(held.key.element),
                {},
                {},
                ItemPart::ProcessingInstruction};
    default:
        return {kind, isCategory, place, {}, {}, {}, ItemPart::Text};
    }
}

// Records one entry for the whole element, however many of its children changed places.
void DiffOrder(OrderChange order, bool isCategory, const QString &place, Differences *differences)
{
    if (order != OrderChange::Same)
        differences->push_back(
            {DifferenceKind::Changed, isCategory, place, {}, {}, {}, ItemPart::Order});
}

// The attributes other than Name; a category's description is its Description row.
void DiffAttributes(const pugi::xml_node &first, const pugi::xml_node &second, bool isCategory,
                    const QString &place, Differences *differences)
{
    const auto add = [&](const char *name) {
        const std::optional<QString> before = AttributeIn(first, name);
        const std::optional<QString> after = AttributeIn(second, name);
        if (before == after)
            return;
        // The description is reported as a named value rather than as an attribute, and a copy
        // without one shows empty text instead of none.
        if (isCategory && std::strcmp(name, kDescriptionAttribute) == 0) {
            differences->push_back({DifferenceKind::Changed, true, place, Schema::kDescriptionRow,
                                    before.value_or(QString()), after.value_or(QString())});
            return;
        }
        differences->push_back({DifferenceKind::Changed, isCategory, place, TextFromUtf8(name),
                                before, after, ItemPart::Attribute});
    };
    // This loop covers each attribute the first copy holds, including those the second lacks. The
    // next one adds only those the first lacks, so no name is reported from both loops.
    for (const pugi::xml_attribute &attribute : first.attributes()) {
        if (std::strcmp(attribute.name(), kNameAttribute) != 0)
            add(attribute.name());
    }
    for (const pugi::xml_attribute &attribute : second.attributes()) {
        if (std::strcmp(attribute.name(), kNameAttribute) != 0
            && !first.attribute(attribute.name()))
            add(attribute.name());
    }
}

// Two copies of a card that differ somewhere.
void DiffCard(const pugi::xml_node &first, const pugi::xml_node &second, const QString &path,
              Differences *differences)
{
    DiffAttributes(first, second, false, path, differences);
    const AlignedSiblings aligned
        = AlignSiblings({}, KeyedChildren(first), KeyedChildren(second), false);
    DiffOrder(aligned.order, false, path, differences);
    // Each unit pairs a child of the first copy with its match in the second, or stands for a
    // child only one of them holds.
    for (const SiblingUnit &unit : aligned.units) {
        const KeyedChild *before = Child(aligned.first, unit.first);
        const KeyedChild *after = Child(aligned.second, unit.second);
        if (before && after && SameSubtree(before->node, after->node))
            continue;
        const KeyedChild *held = before ? before : after;
        if (!held->key.IsElement()) {
            differences->push_back(MarkupDifference(*held, before != nullptr, false, path));
            continue;
        }
        QString name = Utf8Text(held->key.name);
        // The first value of a name keeps the plain name; a second "Login" becomes "Login[2]".
        if (held->key.occurrence > 1)
            name += QStringLiteral("[%1]").arg(held->key.occurrence);
        // A value only one copy holds is also Changed, with none as the text of the other side;
        // Added and Removed are not used for values.
        differences->push_back(
            {DifferenceKind::Changed, false, path, name, TextIn(before), TextIn(after)});
    }
}

// Compares one child of a level and gives the level of an element both copies hold, for
// the walk to enter.
bool Step(Level &level, Level *entered, Differences *differences)
{
    const AlignedSiblings &aligned = level.aligned;
    // The index moves on before any return, so each call uses up one unit and the walk in
    // DiffSafes comes to an end.
    const SiblingUnit unit = aligned.units[level.next++];
    const KeyedChild *first = Child(aligned.first, unit.first);
    const KeyedChild *second = Child(aligned.second, unit.second);
    const KeyedChild *held = first ? first : second;
    if (!held->key.IsElement()) {
        // Markup lined up in both copies is no difference and has no level to enter.
        if (!first || !second)
            differences->push_back(MarkupDifference(*held, first != nullptr, true, level.place));
        return false;
    }
    const bool isCategory = !IsCardElement(held->node);
    // Most cards are alike in both copies: settled before their path is built.
    if (first && second && level.depth >= 0 && !isCategory
        && SameSubtree(first->node, second->node)) {
        return false;
    }
    // The root element and the children of the root element carry no name of their own.
    const QString path
        = level.depth <= 0 ? QString() : ChildPath(level.path, held->node, held->key);
    if (!first || !second) {
        // Children of the root element have an empty path, so the element's own name tells which
        // one is meant.
        const QString place = level.depth == 0 ? Utf8Text(held->key.element) : path;
        const DifferenceKind kind = first ? DifferenceKind::Removed : DifferenceKind::Added;
        differences->push_back({kind, isCategory, place, {}, {}, {}});
        return false;
    }
    // The depth test keeps the root element out of this branch: it is entered as a level whatever
    // IsCardElement says of it.
    if (level.depth >= 0 && !isCategory) {
        DiffCard(first->node, second->node, path, differences);
        return false;
    }
    *entered = MakeLevel(first->node, second->node, path, level.depth + 1);
    // Recorded before the new level is walked, so a category's own changes precede those of its
    // contents.
    DiffAttributes(first->node, second->node, true, entered->place, differences);
    DiffOrder(entered->aligned.order, true, entered->place, differences);
    return true;
}

} // namespace

std::vector<SafeDifference> DiffSafes(const SafeDocument &first, const SafeDocument &second)
{
    Differences differences;
    if (first.IsNull() || second.IsNull())
        return differences;
    // A stack of levels rather than recursion: a safe may nest categories deeper than the
    // call stack allows.
    std::vector<Level> levels;
    // Starts from the parents of the root elements, so the root elements are themselves lined up
    // as a pair and Step needs no separate case to begin with.
    levels.push_back(MakeLevel(first.RootNode().Raw().parent(), second.RootNode().Raw().parent(),
                               QString(), -1));
    // Step reports the order of the levels it enters; this first level is made here, so its order
    // is reported here.
    DiffOrder(levels.back().aligned.order, true, QString(), &differences);
    while (!levels.empty()) {
        // Once a level is used up, the one below it on the stack goes on from its own index.
        if (levels.back().next == levels.back().aligned.units.size()) {
            levels.pop_back();
            continue;
        }
        Level entered;
        // Step fills a separate Level because it holds a reference into the vector, which growing
        // the vector could leave dangling; the push comes only after Step has returned.
        if (Step(levels.back(), &entered, &differences))
            levels.push_back(std::move(entered));
    }
    return differences;
}
