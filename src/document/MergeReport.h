#pragma once

#include "document/ItemPart.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a merge did to this copy of the safe at one place.
enum class MergeChange { Added, Changed, Deleted, Conflict };

// Why a conflict was kept as it is.
enum class ConflictReason {
    None,
    BothChanged,  // both copies changed a value; the other copy's is kept beside it, under
                  // the value's name followed by Schema::kOtherCopySuffix
    DeletedThere, // the other copy deleted what this one changed; this one's is kept
    DeletedHere,  // this copy deleted what the other one changed; the other's is kept
    KeptHere,     // both copies changed what has no room for two; this copy's is kept
    Differs,      // without the copy both started from, the two differ; this copy's is kept
};

// One line of a merge report. `path` names the category or card as the tool's paths do
// ("Web/Mail", a category ending in "/"; "/" for the top level); `valueName` the value,
// empty for a whole item, or with another `part` the name of what the entry is about.
struct MergeEntry
{
    MergeChange change = MergeChange::Added;
    QString path;
    QString valueName;
    ConflictReason reason = ConflictReason::None;
    ItemPart part = ItemPart::Named;

    bool operator==(const MergeEntry &other) const = default;
};

// What a merge took from the other copy into this one, in the order of the tree.
class MergeReport
{
public:
    void Add(MergeEntry entry) { m_entries.push_back(std::move(entry)); }
    const std::vector<MergeEntry> &Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    bool HasConflicts() const { return Count(MergeChange::Conflict) > 0; }
    int Count(MergeChange change) const;
    // Whether the two copies merged differ; a report without entries says so.
    void SetCopiesDiffer(bool differ) { m_copiesDiffer = differ; }

    // One line per entry ("added: Web/Mail", "conflict: Web/Mail: Password (…)") and a
    // last line with the counts. Without entries: that the copies hold the same, or, when
    // they differ, that there was nothing to take.
    QString Text() const;
    // The lines of the conflicts alone.
    QStringList ConflictLines() const;

private:
    std::vector<MergeEntry> m_entries;
    bool m_copiesDiffer = false;
};

// The place of an entry: its path, with ": " and the value name for a value, or what
// else of the item the entry is about.
QString EntryPlace(const MergeEntry &entry);
// The report line of one entry.
QString EntryLine(const MergeEntry &entry);
