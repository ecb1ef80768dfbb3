#pragma once

#include "document/NodeHandle.h"
#include "interop/KdbxToSafe.h"

#include <QChar>
#include <QHash>
#include <QString>

// The categories an import from another program's file makes from its folder paths: each
// path's categories are made once, with their missing parents, and counted in the report.
class ImportCategories
{
public:
    // The category at `path`, its parts split at `separator` (empty parts are passed over),
    // below the new safe's cards.
    NodeHandle At(KdbxImport &import, const QString &path, QChar separator);

private:
    QHash<QString, NodeHandle> m_made;
};
