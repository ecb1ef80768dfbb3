/*
 * Turns the entries of a merge into lines of text. Text() builds the whole report and
 * ConflictLines() the conflicts alone; both hand an entry to EntryLine(), which takes the place
 * from EntryPlace() and, for a conflict, the cause from ReasonText(). Lines keep the order in
 * which the entries were added, and Count() walks the entries anew at each call.
 */
#include "document/MergeReport.h"

#include "document/PathName.h"
#include "document/Schema.h"
#include "resources/Texts.h"

#include <algorithm>

namespace {

QString ReasonText(const MergeEntry &entry)
{
    switch (entry.reason) {
    case ConflictReason::BothChanged:
        return Texts::kMergeBothChanged.arg(entry.valueName + Schema::kOtherCopySuffix);
    case ConflictReason::DeletedThere:
        return Texts::kMergeDeletedThere;
    case ConflictReason::DeletedHere:
        return Texts::kMergeDeletedHere;
    case ConflictReason::KeptHere:
        return Texts::kMergeKeptHere;
    case ConflictReason::Differs:
        return Texts::kMergeDiffers;
    case ConflictReason::None:
        break;
    }
    // Reached for None: a conflict entry without a reason still gets its line, with an empty
    // reason text.
    return {};
}

} // namespace

int MergeReport::Count(MergeChange change) const
{
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(),
                      [change](const MergeEntry &entry) { return entry.change == change; }));
}

QString MergeReport::Text() const
{
    // The flag matters only without entries; with one or more, the lines and counts speak for
    // themselves.
    if (m_entries.empty())
        return m_copiesDiffer ? Texts::kMergeNothingToTake : Texts::kMergeNothing;
    QStringList lines;
    for (const MergeEntry &entry : m_entries)
        lines.append(EntryLine(entry));
    // Each arg() fills the lowest-numbered placeholder left, so the order of these calls decides
    // which count lands where.
    lines.append(Texts::kMergeSummary.arg(Count(MergeChange::Added))
                     .arg(Count(MergeChange::Changed))
                     .arg(Count(MergeChange::Deleted))
                     .arg(Count(MergeChange::Conflict)));
    return lines.join(u'\n');
}

QStringList MergeReport::ConflictLines() const
{
    QStringList lines;
    for (const MergeEntry &entry : m_entries) {
        if (entry.change == MergeChange::Conflict)
            lines.append(EntryLine(entry));
    }
    return lines;
}

QString EntryPlace(const MergeEntry &entry)
{
    return PartPlace(entry.path, entry.part, EscapeName(entry.valueName));
}

QString EntryLine(const MergeEntry &entry)
{
    const QString place = EntryPlace(entry);
    switch (entry.change) {
    case MergeChange::Added:
        return Texts::kMergeAdded.arg(place);
    case MergeChange::Changed:
        return Texts::kMergeChanged.arg(place);
    case MergeChange::Deleted:
        return Texts::kMergeDeleted.arg(place);
    case MergeChange::Conflict:
        break;
    }
    // Both texts go into one arg() call, which fills the placeholders in a single pass: a card
    // named "A%2" keeps its "%2", where chained calls would put the reason there.
    return Texts::kMergeConflict.arg(place, ReasonText(entry));
}
