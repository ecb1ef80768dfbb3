#pragma once

#include "interop/ImportReport.h"

#include <QByteArray>

// What a KeePass database holds that a safe does not carry, counted for the import report.
struct KdbxLeftOut
{
    QByteArray recycleBinUuid; // empty when the database has no Recycle Bin in use
    int recycledEntries = 0;
    int recycledGroups = 0;
    int versionsWithoutPasswordChange = 0;
    int entriesWithAutoType = 0;
    int entriesWithIcon = 0;
    int customIcons = 0;
    int deletedObjects = 0;

    // Names in the report each kind of thing that was left out.
    void AddTo(ImportReport *report) const;
};
