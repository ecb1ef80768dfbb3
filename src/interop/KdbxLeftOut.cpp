/*
 * Turns the counts gathered during an import into lines of its report, one for each kind of thing
 * that was found.
 */
#include "interop/KdbxLeftOut.h"

void KdbxLeftOut::AddTo(ImportReport *report) const
{
    // The id decides, not the counts, so an empty Recycle Bin is still named. The bin itself is
    // not among the groups: one subgroup in it counts as 1.
    if (!recycleBinUuid.isEmpty())
        report->AddLeftOut(
            QStringLiteral("the Recycle Bin: %1 entries in it and %2 groups below it")
                .arg(recycledEntries)
                .arg(recycledGroups));
    if (versionsWithoutPasswordChange > 0)
        report->AddLeftOut(
            QStringLiteral("%1 history versions that kept the same password (only "
                           "earlier passwords are kept, as \"OldPassword: \" values)")
                .arg(versionsWithoutPasswordChange));
    if (entriesWithAutoType > 0)
        report->AddLeftOut(
            QStringLiteral("the auto-type settings of %1 entries").arg(entriesWithAutoType));
    // Either count is enough, since a database can hold icons that no entry uses.
    if (entriesWithIcon + customIcons > 0)
        report->AddLeftOut(QStringLiteral("%1 custom icons (used by %2 entries)")
                               .arg(customIcons)
                               .arg(entriesWithIcon));
    if (deletedObjects > 0)
        report->AddLeftOut(QStringLiteral("%1 records of deleted items, used by KeePass to merge")
                               .arg(deletedObjects));
}
