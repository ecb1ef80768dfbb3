/*
 * Turns folder paths into nested categories, remembering each under its path prefix: after "A/B",
 * the path "A/C" reuses "A" and adds only "C".
 */
#include "interop/ImportCategories.h"

#include "document/DocumentAccess.h"

NodeHandle ImportCategories::At(KdbxImport &import, const QString &path, QChar separator)
{
    NodeHandle parent = CardsElement(import.document);
    QString made;
    for (const QString &name : path.split(separator, Qt::SkipEmptyParts)) {
        made += name + separator;
        // An unseen prefix gets a null handle here, filled below through the reference. The
        // handles belong to one document, so use one object per import.
        NodeHandle &category = m_made[made];
        if (category.IsNull()) {
            category = parent.AppendChild(NewCategory(import.document, name, QString()));
            import.report.CountCategory();
        }
        parent = category;
    }
    return parent;
}
