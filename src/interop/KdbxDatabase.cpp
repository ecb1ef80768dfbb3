/*
 * Looks up and replaces an entry's fields by key; both methods settle on the first match, so
 * SetField adds no duplicate and keeps the order.
 */
#include "interop/KdbxDatabase.h"

QString KdbxEntry::Field(const QString &key) const
{
    for (const KdbxField &field : fields) {
        if (field.key == key)
            return field.value;
    }
    return {};
}

void KdbxEntry::SetField(const QString &key, const QString &value, bool protect)
{
    for (KdbxField &field : fields) {
        if (field.key == key) {
            field.value = value;
            field.protect = protect;
            return;
        }
    }
    fields.append({key, value, protect});
}
