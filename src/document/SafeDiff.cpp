/*
 * Compares two safes by walking both trees in step and collecting the differences in one list.
 * Each level on the stack holds the paired children of a category found in both copies, and a
 * level is finished before its parent goes on, which gives the order of the tree. Paired cards are
 * compared value by value, paired categories by description before their children are walked, and
 * an item without a partner is recorded once and not entered.
 */
#include "document/SafeDiff.h"

#include "document/Schema.h"
#include "document/SiblingPairs.h"

namespace {

constexpr char kDescriptionAttribute[] = "Descr";

// One category being compared: the pairs of its children.
struct Level
{
    std::vector<SiblingPair> pairs;
    QString path;
    int depth = 0;
    size_t next = 0;
};

Level MakeLevel(const pugi::xml_node &first, const pugi::xml_node &second, const QString &path,
                int depth)
{
    return {PairSiblings(KeyedChildren(first), KeyedChildren(second)), path, depth, 0};
}

std::optional<QString> TextIn(const pugi::xml_node &value)
{
    // A value one copy lacks gives no text at all, which keeps it apart from a value whose text is
    // empty.
    if (!value)
        return std::nullopt;
    return QString::fromStdString(TextOf(value));
}

void DiffValues(const pugi::xml_node &first, const pugi::xml_node &second, const QString &path,
                std::vector<SafeDifference> *differences)
{
    if (SameSubtree(first, second))
        return;
    for (const SiblingPair &pair : PairSiblings(KeyedChildren(first), KeyedChildren(second))) {
        if (pair.first && pair.second && SameSubtree(pair.first, pair.second))
            continue;
        QString name = Utf8Text(pair.key.name);
        if (pair.key.occurrence > 1)
            name += QStringLiteral("[%1]").arg(pair.key.occurrence);
        differences->push_back(
            {DifferenceKind::Changed, false, path, name, TextIn(pair.first), TextIn(pair.second)});
    }
}

void DiffDescription(const pugi::xml_node &first, const pugi::xml_node &second, const QString &path,
                     std::vector<SafeDifference> *differences)
{
    const pugi::xml_attribute before = first.attribute(kDescriptionAttribute);
    const pugi::xml_attribute after = second.attribute(kDescriptionAttribute);
    // A missing attribute reads as an empty string, so having no description and having an empty
    // one count as equal.
    if (std::string_view(before.value()) == after.value())
        return;
    differences->push_back({DifferenceKind::Changed, true, path, Schema::kDescriptionRow,
                            QString::fromUtf8(before.value()), QString::fromUtf8(after.value())});
}

} // namespace

std::vector<SafeDifference> DiffSafes(const SafeDocument &first, const SafeDocument &second)
{
    std::vector<SafeDifference> differences;
    // Either copy being null also gives an empty list, so the caller must check for that before
    // reading it as no difference.
    if (first.IsNull() || second.IsNull())
        return differences;
    // A stack of levels rather than recursion: a safe may nest categories deeper than the
    // call stack allows.
    std::vector<Level> levels;
    levels.push_back(MakeLevel(first.RootNode().Raw(), second.RootNode().Raw(), QString(), 0));
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next == level.pairs.size()) {
            levels.pop_back();
            continue;
        }
        const SiblingPair pair = level.pairs[level.next++];
        const pugi::xml_node node = pair.first ? pair.first : pair.second;
        const bool isCategory = !IsCardElement(node);
        // The children of the root element (the Cards element) carry no name of their own.
        const QString path = level.depth == 0 ? QString() : ChildPath(level.path, node, pair.key);
        if (!pair.first || !pair.second) {
            // At depth 0 the path is empty, so the element's own name tells which item is meant.
            const QString place = level.depth == 0 ? Utf8Text(pair.key.element) : path;
            const DifferenceKind kind
                = pair.first ? DifferenceKind::Removed : DifferenceKind::Added;
            differences.push_back({kind, isCategory, place, {}, {}, {}});
            continue;
        }
        if (!isCategory) {
            DiffValues(pair.first, pair.second, path, &differences);
            continue;
        }
        DiffDescription(pair.first, pair.second, path, &differences);
        const int depth = level.depth + 1;
        // The push may move the levels in memory, so `level` must not be used after it.
        levels.push_back(MakeLevel(pair.first, pair.second, path, depth));
    }
    return differences;
}
