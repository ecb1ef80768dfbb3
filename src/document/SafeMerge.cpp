#include "document/SafeMerge.h"

#include "document/Schema.h"
#include "document/SiblingPairs.h"

#include <string>
#include <string_view>

namespace {

constexpr char kNameAttribute[] = "Name";
constexpr char kDescriptionAttribute[] = "Descr";
constexpr char kValueElement[] = "Value";

// Which copy the password history shows to be the newer one.
enum class Newer { Unknown, Ours, Theirs };

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

// One category being merged: the pairs of its children and its children in the base.
struct Level
{
    std::vector<SiblingPair> pairs;
    ChildIndex base;
    pugi::xml_node merged;
    QString path;
    int depth = 0;
    size_t next = 0;
    pugi::xml_node anchor; // the last child placed in the merged copy
};

pugi::xml_node BaseChild(const ChildIndex &base, const ItemKey &key)
{
    const auto found = base.find(key);
    return found == base.end() ? pugi::xml_node() : found->second;
}

// Places a copy of the other copy's node after `anchor`, or first when none.
pugi::xml_node InsertCopy(pugi::xml_node parent, const pugi::xml_node &anchor,
                          const pugi::xml_node &source)
{
    return anchor ? parent.insert_copy_after(source, anchor) : parent.prepend_copy(source);
}

// Replaces a node of the merged copy by a copy of the other copy's node.
pugi::xml_node ReplaceWith(pugi::xml_node merged, const pugi::xml_node &source)
{
    pugi::xml_node parent = merged.parent();
    const pugi::xml_node copy = parent.insert_copy_after(source, merged);
    parent.remove_child(merged);
    return copy;
}

bool IsValueNamed(const ItemKey &key, const std::string &name)
{
    return key.element == kValueElement && key.occurrence == 1 && key.name == name;
}

// Whether a card holds an "OldPassword: " value whose text is `password`.
bool HistoryHolds(const std::vector<KeyedChild> &values, const std::string &password)
{
    static const std::string prefix = Utf8(Schema::kOldPasswordPrefix);
    for (const KeyedChild &value : values) {
        if (value.key.element == kValueElement && value.key.name.starts_with(prefix)
            && TextOf(value.node) == password) {
            return true;
        }
    }
    return false;
}

pugi::xml_node PasswordValue(const std::vector<KeyedChild> &values)
{
    static const std::string password = Utf8(Schema::kPasswordValue);
    for (const KeyedChild &value : values) {
        if (IsValueNamed(value.key, password))
            return value.node;
    }
    return {};
}

// A password replaced by a refresh stays in its card's history: the copy whose history
// holds the other copy's password has the newer one.
Newer NewerByHistory(const std::vector<KeyedChild> &ours, const std::vector<KeyedChild> &theirs)
{
    const pugi::xml_node oursPassword = PasswordValue(ours);
    const pugi::xml_node theirsPassword = PasswordValue(theirs);
    if (!oursPassword || !theirsPassword)
        return Newer::Unknown;
    const std::string oursText = TextOf(oursPassword);
    const std::string theirsText = TextOf(theirsPassword);
    if (oursText == theirsText)
        return Newer::Unknown;
    if (HistoryHolds(theirs, oursText))
        return Newer::Theirs;
    if (HistoryHolds(ours, theirsText))
        return Newer::Ours;
    return Newer::Unknown;
}

// The password and whether it is actual go together with the newer copy.
Newer DecidedBy(Newer newer, const ItemKey &key)
{
    static const std::string password = Utf8(Schema::kPasswordValue);
    static const std::string actual = Utf8(Schema::kActualPasswordValue);
    if (IsValueNamed(key, password) || IsValueNamed(key, actual))
        return newer;
    return Newer::Unknown;
}

std::string_view DescriptionOf(const pugi::xml_node &node)
{
    return node.attribute(kDescriptionAttribute).value();
}

class Merger
{
public:
    explicit Merger(MergeReport *report)
        : m_report(report)
    {}

    void Run(const pugi::xml_node &base, pugi::xml_node merged, const pugi::xml_node &theirs);

private:
    Level MakeLevel(const pugi::xml_node &base, pugi::xml_node merged, const pugi::xml_node &theirs,
                    const QString &path, int depth) const;
    // Gives the level of a category both copies hold, for the walk to enter.
    bool Step(Level &level, Level *entered);
    void MergeCard(const pugi::xml_node &base, pugi::xml_node merged, const pugi::xml_node &theirs,
                   const QString &path);
    pugi::xml_node MergeValue(pugi::xml_node card, const SiblingPair &pair,
                              const pugi::xml_node &base, pugi::xml_node anchor, Newer newer,
                              const QString &path);
    void MergeDescription(const pugi::xml_node &base, pugi::xml_node merged,
                          const pugi::xml_node &theirs, const QString &path);
    pugi::xml_node KeepOtherCopy(pugi::xml_node card, pugi::xml_node ours,
                                 const pugi::xml_node &theirs, const ItemKey &key,
                                 const QString &path);
    void Report(MergeChange change, const QString &path, const QString &valueName = {},
                ConflictReason reason = ConflictReason::None, const QString &otherCopy = {});

    MergeReport *m_report;
};

void Merger::Report(MergeChange change, const QString &path, const QString &valueName,
                    ConflictReason reason, const QString &otherCopy)
{
    m_report->Add({change, path, valueName, reason, otherCopy});
}

Level Merger::MakeLevel(const pugi::xml_node &base, pugi::xml_node merged,
                        const pugi::xml_node &theirs, const QString &path, int depth) const
{
    Level level;
    level.pairs = PairSiblings(KeyedChildren(merged), KeyedChildren(theirs));
    if (base)
        level.base = IndexChildren(KeyedChildren(base));
    level.merged = merged;
    level.path = path;
    level.depth = depth;
    return level;
}

void Merger::Run(const pugi::xml_node &base, pugi::xml_node merged, const pugi::xml_node &theirs)
{
    // A stack of levels rather than recursion: a safe may nest categories deeper than the
    // call stack allows.
    std::vector<Level> levels;
    levels.push_back(MakeLevel(base, merged, theirs, QString(), 0));
    while (!levels.empty()) {
        if (levels.back().next == levels.back().pairs.size()) {
            levels.pop_back();
            continue;
        }
        Level entered;
        if (Step(levels.back(), &entered))
            levels.push_back(std::move(entered));
    }
}

bool Merger::Step(Level &level, Level *entered)
{
    const SiblingPair &pair = level.pairs[level.next++];
    const pugi::xml_node base = BaseChild(level.base, pair.key);
    const pugi::xml_node node = pair.first ? pair.first : pair.second;
    // The children of the root element (the Cards element) carry no name of their own.
    const QString path = level.depth == 0 ? QString() : ChildPath(level.path, node, pair.key);
    const QString place = level.depth == 0 ? Utf8Text(pair.key.element) : path;
    if (pair.first && pair.second) {
        level.anchor = pair.first;
        if (IsCardElement(pair.first)) {
            MergeCard(base, pair.first, pair.second, path);
            return false;
        }
        MergeDescription(base, pair.first, pair.second, path);
        *entered = MakeLevel(base, pair.first, pair.second, path, level.depth + 1);
        return true;
    }
    if (pair.first) {
        if (!base)
            level.anchor = pair.first;
        else if (SameSubtree(pair.first, base)) {
            Report(MergeChange::Deleted, place);
            level.merged.remove_child(pair.first);
        } else {
            level.anchor = pair.first;
            Report(MergeChange::Conflict, place, {}, ConflictReason::DeletedThere);
        }
        return false;
    }
    if (base && SameSubtree(pair.second, base))
        return false; // deleted in this copy, unchanged in the other
    level.anchor = InsertCopy(level.merged, level.anchor, pair.second);
    if (base)
        Report(MergeChange::Conflict, place, {}, ConflictReason::DeletedHere);
    else
        Report(MergeChange::Added, place);
    return false;
}

void Merger::MergeCard(const pugi::xml_node &base, pugi::xml_node merged,
                       const pugi::xml_node &theirs, const QString &path)
{
    if (SameSubtree(merged, theirs) || (base && SameSubtree(base, theirs)))
        return;
    const std::vector<KeyedChild> oursValues = KeyedChildren(merged);
    const std::vector<KeyedChild> theirsValues = KeyedChildren(theirs);
    const ChildIndex baseValues = base ? IndexChildren(KeyedChildren(base)) : ChildIndex();
    const Newer newer = NewerByHistory(oursValues, theirsValues);
    pugi::xml_node anchor;
    for (const SiblingPair &pair : PairSiblings(oursValues, theirsValues))
        anchor = MergeValue(merged, pair, BaseChild(baseValues, pair.key), anchor, newer, path);
}

// Merges one value of a card and gives the last value placed in the merged card.
pugi::xml_node Merger::MergeValue(pugi::xml_node card, const SiblingPair &pair,
                                  const pugi::xml_node &base, pugi::xml_node anchor, Newer newer,
                                  const QString &path)
{
    QString name = Utf8Text(pair.key.name);
    if (pair.key.occurrence > 1)
        name += QStringLiteral("[%1]").arg(pair.key.occurrence);
    if (pair.first && pair.second) {
        if (SameSubtree(pair.first, pair.second) || (base && SameSubtree(base, pair.second)))
            return pair.first;
        const Newer decided = DecidedBy(newer, pair.key);
        if ((base && SameSubtree(base, pair.first)) || decided == Newer::Theirs) {
            Report(MergeChange::Changed, path, name);
            return ReplaceWith(pair.first, pair.second);
        }
        if (decided == Newer::Ours)
            return pair.first;
        return KeepOtherCopy(card, pair.first, pair.second, pair.key, path);
    }
    if (pair.first) {
        if (!base)
            return pair.first;
        if (SameSubtree(pair.first, base)) {
            Report(MergeChange::Deleted, path, name);
            card.remove_child(pair.first);
            return anchor;
        }
        Report(MergeChange::Conflict, path, name, ConflictReason::DeletedThere);
        return pair.first;
    }
    if (base && SameSubtree(pair.second, base))
        return anchor;
    if (base)
        Report(MergeChange::Conflict, path, name, ConflictReason::DeletedHere);
    else
        Report(MergeChange::Added, path, name);
    return InsertCopy(card, anchor, pair.second);
}

// Keeps the other copy's value right after ours under a name that says whose it is; a
// copy kept by an earlier merge is not added twice.
pugi::xml_node Merger::KeepOtherCopy(pugi::xml_node card, pugi::xml_node ours,
                                     const pugi::xml_node &theirs, const ItemKey &key,
                                     const QString &path)
{
    const QString name = Utf8Text(key.name);
    const QString otherName = name + Schema::kOtherCopySuffix;
    const std::string otherUtf8 = Utf8(otherName);
    Report(MergeChange::Conflict, path, name, ConflictReason::BothChanged, otherName);
    const std::string text = TextOf(theirs);
    for (pugi::xml_node value = card.first_child(); value; value = value.next_sibling()) {
        if (otherUtf8 == value.attribute(kNameAttribute).value() && TextOf(value) == text)
            return ours;
    }
    pugi::xml_node copy = card.insert_copy_after(theirs, ours);
    copy.attribute(kNameAttribute).set_value(otherUtf8.c_str());
    return copy;
}

void Merger::MergeDescription(const pugi::xml_node &base, pugi::xml_node merged,
                              const pugi::xml_node &theirs, const QString &path)
{
    const std::string ours(DescriptionOf(merged));
    const std::string_view other = DescriptionOf(theirs);
    if (ours == other || (base && DescriptionOf(base) == other))
        return;
    pugi::xml_attribute attribute = merged.attribute(kDescriptionAttribute);
    if (!attribute)
        attribute = merged.append_attribute(kDescriptionAttribute);
    if ((base && DescriptionOf(base) == ours) || ours.empty()) {
        Report(MergeChange::Changed, path, Schema::kDescriptionRow);
        attribute.set_value(std::string(other).c_str());
        return;
    }
    // A category has only the one description: the other copy's goes below ours.
    const QString otherName = Schema::kDescriptionRow + Schema::kOtherCopySuffix;
    Report(MergeChange::Conflict, path, Schema::kDescriptionRow, ConflictReason::BothChanged,
           otherName);
    std::string kept = "\n";
    kept.append(Utf8(otherName)).append(": ").append(other);
    if (!other.empty() && !ours.ends_with(kept))
        attribute.set_value((ours + kept).c_str());
}

} // namespace

MergeResult MergeSafes(const SafeDocument &base, const SafeDocument &ours,
                       const SafeDocument &theirs)
{
    MergeResult result;
    result.document = ours.Copy();
    if (result.document.IsNull() || theirs.IsNull())
        return result;
    const pugi::xml_node baseRoot = base.IsNull() ? pugi::xml_node() : base.RootNode().Raw();
    Merger(&result.report).Run(baseRoot, result.document.RootNode().Raw(), theirs.RootNode().Raw());
    return result;
}
