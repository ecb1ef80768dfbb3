/*
 * Merges the other copy of a safe into this copy's tree, with the base telling which side made a
 * change. An element's children are first lined up in the three copies, then walked unit by unit;
 * each one that stays is put after the last one placed, so the tree takes the aligned order as the
 * walk goes. Elements both copies hold are entered level by level, but a card is settled in one
 * step, and a value, a comment or an item only one copy holds is taken whole. Changes and
 * conflicts go to one report as they are found.
 */
#include "document/SafeMerge.h"

#include "document/AttributeMerge.h"
#include "document/MergeHistory.h"
#include "document/MergeTarget.h"
#include "document/NodeCopy.h"
#include "document/Schema.h"
#include "document/SiblingMatch.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace {

// These repeat Schema::kNameAttribute and Schema::kDescriptionAttribute as the char text pugixml
// looks names up by, and must stay equal to them.
constexpr char kNameAttribute[] = "Name";
constexpr char kDescriptionAttribute[] = "Descr";

// One level being merged: the children of one element lined up in the three copies.
struct Level
{
    // Lined up once, when the level is made; the walk follows this list and not the tree, which
    // changes under it.
    AlignedSiblings aligned;
    pugi::xml_node merged;
    QString path;  // the element's path, which its children's paths start with
    QString place; // how the report names the element itself
    int depth = 0; // -1 for the document, 0 for the root element's children
    size_t next = 0;
    pugi::xml_node anchor; // the last child placed in the merged copy
};

// Null stands for a copy without the item. The result points into the vector and holds only while
// that vector is unchanged.
const KeyedChild *Child(const std::vector<KeyedChild> &children, size_t at)
{
    return at == kNoChild ? nullptr : &children[at];
}

// pugixml gives an empty text for a missing attribute, so no description and an empty one compare
// equal.
std::string_view DescriptionOf(const pugi::xml_node &node)
{
    return node.attribute(kDescriptionAttribute).value();
}

// Compares the top-level nodes pair by pair, so the same nodes in another order count as a
// difference.
bool SameDocument(const pugi::xml_node &first, const pugi::xml_node &second)
{
    const std::vector<KeyedChild> a = DocumentChildren(first);
    const std::vector<KeyedChild> b = DocumentChildren(second);
    if (a.size() != b.size())
        return false;
    for (size_t at = 0; at < a.size(); ++at) {
        if (!SameSubtree(a[at].node, b[at].node))
            return false;
    }
    return true;
}

// Holds only the report and the current card's kept copies between calls; the levels live in Run.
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
    // Gives the level of an element both copies hold, for the walk to enter.
    bool Step(Level &level, Level *entered);
    void MergeCard(const pugi::xml_node &base, pugi::xml_node merged, const pugi::xml_node &theirs,
                   const QString &path);
    void MergeAttributes(const pugi::xml_node &base, pugi::xml_node merged,
                         const pugi::xml_node &theirs, const QString &place);
    void MergeDescription(const pugi::xml_node &base, pugi::xml_node merged,
                          const pugi::xml_node &theirs, const QString &place);
    void ReportOrder(OrderChange order, const QString &place);
    pugi::xml_node MergeWhole(MergeTarget &target, const SiblingUnit &unit,
                              const AlignedSiblings &aligned, Newer newer);
    pugi::xml_node KeepOtherCopy(MergeTarget &target, pugi::xml_node ours,
                                 const pugi::xml_node &theirs, const ItemKey &key);
    void Report(MergeChange change, const EntryAt &at, ConflictReason reason = {});

    // Not owned; it must outlive the merger.
    MergeReport *m_report;
    // The other copy's values kept beside a card's own, as name and text.
    std::unordered_set<std::string> m_keptCopies;
};

void Merger::Report(MergeChange change, const EntryAt &at, ConflictReason reason)
{
    m_report->Add({change, at.path, at.name, reason, at.part});
}

Level Merger::MakeLevel(const pugi::xml_node &base, pugi::xml_node merged,
                        const pugi::xml_node &theirs, const QString &path, int depth) const
{
    Level level;
    // The last argument tells whether there is a base element at all, which an empty list of base
    // children would not show: an element without children gives one too.
    level.aligned = AlignSiblings(LevelChildren(base, depth), LevelChildren(merged, depth),
                                  LevelChildren(theirs, depth), static_cast<bool>(base));
    level.merged = merged;
    level.path = path;
    level.place = LevelPlace(depth, merged, path);
    level.depth = depth;
    return level;
}

void Merger::Run(const pugi::xml_node &base, pugi::xml_node merged, const pugi::xml_node &theirs)
{
    // A stack of levels rather than recursion: a safe may nest categories deeper than the
    // call stack allows.
    std::vector<Level> levels;
    levels.push_back(MakeLevel(base, merged, theirs, QString(), -1));
    ReportOrder(levels.back().aligned.order, levels.back().place);
    while (!levels.empty()) {
        // The parent level's `next` already points past the element just finished, so popping is
        // enough to go on there.
        if (levels.back().next == levels.back().aligned.units.size()) {
            levels.pop_back();
            continue;
        }
        Level entered;
        // Step fills a separate level and leaves the pushing to this loop, because push_back may
        // move the levels and would leave Step's reference dangling.
        if (Step(levels.back(), &entered)) {
            ReportOrder(entered.aligned.order, entered.place);
            levels.push_back(std::move(entered));
        }
    }
}

// Handles one unit, moving `next` past it first, so no branch can meet it again. True means
// `entered` is a level to push; false means the unit is settled.
bool Merger::Step(Level &level, Level *entered)
{
    const AlignedSiblings &aligned = level.aligned;
    const SiblingUnit unit = aligned.units[level.next++];
    const KeyedChild *ours = Child(aligned.first, unit.first);
    const KeyedChild *theirs = Child(aligned.second, unit.second);
    // Relies on each unit having a child in at least one copy, as `held` is read without a check.
    const KeyedChild *held = ours ? ours : theirs;
    // The root element and the children of the root element carry no name of their own.
    const QString path
        = level.depth <= 0 ? QString() : ChildPath(level.path, held->node, held->key);
    if (!ours || !theirs || !held->key.IsElement()) {
        const EntryAt at = level.depth == 0 && held->key.IsElement()
                               ? EntryAt{Utf8Text(held->key.element), ItemPart::Named, {}}
                               : ItemEntryAt(level.place, path, held->key);
        MergeTarget target{level.merged, level.anchor, at};
        // An item taken whole gives at most one report entry, however much lies below it. Password
        // history is compared only inside a card, hence Unknown.
        level.anchor = MergeWhole(target, unit, aligned, Newer::Unknown);
        return false;
    }
    // An element the base lacks gets an empty base node, so its contents merge as if there were no
    // base and nothing in it counts as deleted.
    const pugi::xml_node base
        = unit.base == kNoChild ? pugi::xml_node() : aligned.base[unit.base].node;
    PlaceAfter(level.merged, level.anchor, ours->node);
    level.anchor = ours->node;
    // The depth test keeps the root element from being handled as a card, whatever its name.
    if (level.depth >= 0 && IsCardElement(ours->node)) {
        MergeCard(base, ours->node, theirs->node, path);
        return false;
    }
    *entered = MakeLevel(base, ours->node, theirs->node, path, level.depth + 1);
    // Comes after MakeLevel, which works out the place the report needs.
    MergeAttributes(base, ours->node, theirs->node, entered->place);
    return true;
}

// Only reports; the order itself comes from placing the units one after another.
void Merger::ReportOrder(OrderChange order, const QString &place)
{
    const EntryAt at{place, ItemPart::Order, {}};
    switch (order) {
    case OrderChange::Same:
        return;
    case OrderChange::TakenFromSecond:
        Report(MergeChange::Changed, at);
        return;
    case OrderChange::BothChanged:
        Report(MergeChange::Conflict, at, ConflictReason::KeptHere);
        return;
    case OrderChange::Differs:
        Report(MergeChange::Conflict, at, ConflictReason::Differs);
        return;
    }
}

void Merger::MergeCard(const pugi::xml_node &base, pugi::xml_node merged,
                       const pugi::xml_node &theirs, const QString &path)
{
    // Nothing to take: the copies agree, or the other copy still has the base's card, as when the
    // card was changed only here.
    if (SameSubtree(merged, theirs) || (base && SameSubtree(base, theirs)))
        return;
    MergeAttributes(base, merged, theirs, path);
    const AlignedSiblings aligned = AlignSiblings(LevelChildren(base, 0), KeyedChildren(merged),
                                                  KeyedChildren(theirs), static_cast<bool>(base));
    ReportOrder(aligned.order, path);
    // Both are read before the loop changes the card's values. The kept copies are replaced here,
    // so those of the previous card play no part.
    const Newer newer = NewerByHistory(aligned.first, aligned.second);
    m_keptCopies = KeptCopies(aligned.first);
    pugi::xml_node anchor;
    for (const SiblingUnit &unit : aligned.units) {
        const KeyedChild *held = Child(aligned.first, unit.first);
        held = held ? held : Child(aligned.second, unit.second);
        MergeTarget target{merged, anchor, ValueEntryAt(path, held->key)};
        anchor = MergeWhole(target, unit, aligned, newer);
    }
}

// Merges a child taken whole: a value, a comment, or an item only one copy holds. Gives
// the last child placed in the merged copy.
pugi::xml_node Merger::MergeWhole(MergeTarget &target, const SiblingUnit &unit,
                                  const AlignedSiblings &aligned, Newer newer)
{
    const KeyedChild *ours = Child(aligned.first, unit.first);
    const KeyedChild *theirs = Child(aligned.second, unit.second);
    const pugi::xml_node base
        = unit.base == kNoChild ? pugi::xml_node() : aligned.base[unit.base].node;
    // With base "a", "b" here and "a" there stays "b"; "a" here and "c" there becomes "c"; "b"
    // against "c" is left to the history, and both are kept if that does not decide.
    if (ours && theirs) {
        PlaceAfter(target.parent, target.anchor, ours->node);
        // Tested before the history is asked, so a value the other copy left untouched never
        // replaces ours.
        if (SameSubtree(ours->node, theirs->node) || (base && SameSubtree(base, theirs->node)))
            return ours->node;
        const Newer decided = DecidedBy(newer, ours->key);
        if ((base && SameSubtree(base, ours->node)) || decided == Newer::Theirs) {
            Report(MergeChange::Changed, target.at);
            return ReplaceWith(ours->node, theirs->node);
        }
        if (decided == Newer::Ours)
            return ours->node;
        return KeepOtherCopy(target, ours->node, theirs->node, ours->key);
    }
    if (ours) {
        // Unchanged here and gone there, so the deletion is followed. The old anchor is returned
        // because a removed node can no longer mark a position.
        if (base && SameSubtree(ours->node, base)) {
            Report(MergeChange::Deleted, target.at);
            target.parent.remove_child(ours->node);
            return target.anchor;
        }
        // A change made here outweighs the deletion there. Without a base child the item is simply
        // ours and gives no entry.
        if (base)
            Report(MergeChange::Conflict, target.at, ConflictReason::DeletedThere);
        PlaceAfter(target.parent, target.anchor, ours->node);
        return ours->node;
    }
    if (base && SameSubtree(theirs->node, base))
        return target.anchor; // deleted in this copy, unchanged in the other
    // Changed there but deleted here: the item comes back, reported as a conflict.
    if (base)
        Report(MergeChange::Conflict, target.at, ConflictReason::DeletedHere);
    else
        Report(MergeChange::Added, target.at);
    return InsertCopy(target.parent, target.anchor, theirs->node);
}

// Keeps the other copy's value right after ours under a name that says whose it is; a
// copy kept by an earlier merge is not added twice.
pugi::xml_node Merger::KeepOtherCopy(MergeTarget &target, pugi::xml_node ours,
                                     const pugi::xml_node &theirs, const ItemKey &key)
{
    // The entry's place names the value without its occurrence, as its copy is named.
    const QString valueName = key.occurrence == 1 ? target.at.name : Utf8Text(key.name);
    static const std::string suffix = Schema::kOtherCopySuffix.toStdString();
    const std::string otherUtf8 = std::string(key.name) + suffix;
    // Reported before looking for an earlier copy, so a repeated merge still names the conflict
    // although it adds nothing.
    Report(MergeChange::Conflict, {target.at.path, ItemPart::Named, valueName},
           ConflictReason::BothChanged);
    // Only copies kept before this merge are looked for: the card holds no other.
    if (!m_keptCopies.empty() && m_keptCopies.contains(KeptCopyKey(otherUtf8, TextOf(theirs))))
        return ours;
    // With PIN "1" here and "2" there, the card gets "PIN (other copy)" with "2" right after PIN.
    pugi::xml_node copy = KeepSpelling(target.parent.insert_copy_after(theirs, ours), theirs);
    pugi::xml_attribute name = copy.attribute(kNameAttribute);
    if (!name)
        name = copy.prepend_attribute(kNameAttribute);
    name.set_value(otherUtf8.c_str());
    // The copy becomes the anchor, so the next value goes below the pair instead of splitting it.
    return copy;
}

void Merger::MergeAttributes(const pugi::xml_node &base, pugi::xml_node merged,
                             const pugi::xml_node &theirs, const QString &place)
{
    MergeDescription(base, merged, theirs, place);
    for (const AttributeMerge &change : MergeOtherAttributes(base, merged, theirs))
        Report(change.change, {place, ItemPart::Attribute, change.name}, change.reason);
}

void Merger::MergeDescription(const pugi::xml_node &base, pugi::xml_node merged,
                              const pugi::xml_node &theirs, const QString &place)
{
    // Copied, because setting the attribute below may free the text a view would point to;
    // `theirs` is only read, so a view will do there.
    const std::string ours(DescriptionOf(merged));
    const std::string_view other = DescriptionOf(theirs);
    if (ours == other || (base && DescriptionOf(base) == other))
        return;
    const EntryAt at{place, ItemPart::Named, Schema::kDescriptionRow};
    pugi::xml_attribute attribute = merged.attribute(kDescriptionAttribute);
    // Added only after the early return, so an element that takes nothing gains no empty
    // attribute.
    if (!attribute)
        attribute = merged.append_attribute(kDescriptionAttribute);
    // An empty description here gives way even if the base had text: base "a", ours "", theirs "b"
    // gives "b".
    if ((base && DescriptionOf(base) == ours) || ours.empty()) {
        Report(MergeChange::Changed, at);
        attribute.set_value(std::string(other).c_str());
        return;
    }
    // A category has only the one description: the other copy's goes below ours.
    const QString otherName = Schema::kDescriptionRow + Schema::kOtherCopySuffix;
    Report(MergeChange::Conflict, at, ConflictReason::BothChanged);
    // Appended piece by piece: GCC 12 sees a false overlap in a chain of operator+.
    std::string kept = "\n";
    kept.append(otherName.toStdString()).append(": ").append(other);
    // Ours "b" and theirs "c" give "b" and, on a new line, "Description (other copy): c"; the
    // ends_with test stops a second merge from adding that line again. If theirs is empty, the
    // conflict is reported but ours stays as it is.
    if (!other.empty() && !ours.ends_with(kept))
        attribute.set_value((ours + kept).c_str());
}

} // namespace

MergeResult MergeSafes(const SafeDocument &base, const SafeDocument &ours,
                       const SafeDocument &theirs)
{
    MergeResult result;
    // If `theirs` is null, this plain copy is the result, with an empty report.
    result.document = ours.Copy();
    if (result.document.IsNull() || theirs.IsNull())
        return result;
    result.report = MergeIntoOurs(base, result.document, theirs);
    return result;
}

// The const on `ours` covers only the handle: its tree is changed through the nodes.
MergeReport MergeIntoOurs(const SafeDocument &base, const SafeDocument &ours,
                          const SafeDocument &theirs)
{
    MergeReport report;
    if (ours.IsNull() || theirs.IsNull())
        return report;
    // The root element's parent is the document node, where Run starts. A null base gives an empty
    // node, which the merger's tests read as no base.
    const pugi::xml_node baseDocument
        = base.IsNull() ? pugi::xml_node() : base.RootNode().Raw().parent();
    const pugi::xml_node oursDocument = ours.RootNode().Raw().parent();
    const pugi::xml_node theirsDocument = theirs.RootNode().Raw().parent();
    // Asked before the merge changes ours.
    report.SetCopiesDiffer(!SameDocument(oursDocument, theirsDocument));
    Merger(&report).Run(baseDocument, oursDocument, theirsDocument);
    return report;
}
