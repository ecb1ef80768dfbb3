#pragma once

#include "interop/CsvFormat.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// What another program's file brings in is stored exactly or refused: these find the first
// text a safe could not store as it stands (NUL, another control character but tab and
// line ends, U+FFFE, U+FFFF) and say where it is, so the import stops before anything is
// cut short or replaced. Each gives the sentence for the user, empty when all is storable.
namespace ImportCheck {

// One text at `where`: "x.csv, record 2, field Title holds U+0001 at character 2, which a
// safe cannot store".
[[nodiscard]] QString UnstorableText(const QString &text, const QString &where);
// The records of a CSV file of `name` below its header, whose names the fields go by.
[[nodiscard]] QString UnstorableInRecords(const QString &name, const CsvRecord &header,
                                          const QList<CsvRecord> &records);
// Every key and text of a JSON export's item, the `number`th of the file, named by its
// place in the item ("login.password", "fields[1].value").
[[nodiscard]] QString UnstorableInItem(const QString &name, qsizetype number,
                                       const QJsonObject &item);

} // namespace ImportCheck
