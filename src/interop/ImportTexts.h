/*
 * Holds the message templates of the import code as inline constants, one object each for the
 * whole program. The numbered markers are filled with QString::arg, which replaces the lowest
 * number still there, so chained calls must follow the numbering. Some templates name only a place
 * and are themselves put in as %1 of kUnstorableCharacter, as ImportCheck does for CSV fields and
 * JSON items.
 */
#pragma once

#include <QString>

// The sentences that say why another program's file could not be read; `%1` is the file.
namespace ImportTexts {

inline const QString kNotUtf8 = QStringLiteral("%1 is not valid UTF-8 text");
inline const QString kCsvBadHeader
    = QStringLiteral("%1 does not start with the expected CSV header: %2");
// %3 is the count found and %4 the count expected, as in "x.csv, record 5: 3 fields where the
// header has 4".
inline const QString kCsvBadRow
    = QStringLiteral("%1, record %2: %3 fields where the header has %4");
inline const QString kCsvOpenQuote = QStringLiteral("%1 ends inside a quoted field");
inline const QString kCsvStrayQuote
    = QStringLiteral("%1, record %2: a quote inside a field that is not quoted");
inline const QString kCsvNoHeaderOf = QStringLiteral("%1 does not begin with the header of %2");
// A character a safe cannot store: where it is, the character (U+0000) and its position.
inline const QString kUnstorableCharacter
    = QStringLiteral("%1 holds %2 at character %3, which a safe cannot store");
inline const QString kUnstorableInField = QStringLiteral("%1, record %2, field %3");
// %3 is the path inside the item, such as "login.password".
inline const QString kUnstorableInItem = QStringLiteral("%1, item %2, %3");
inline const QString kUnstorableInFolder = QStringLiteral("%1, folder %2");
inline const QString kUnstorableInKeePassField = QStringLiteral("%1, field %2");
inline const QString kNotWellFormedXml = QStringLiteral("%1 is not a well-formed XML document");
inline const QString kNotKeePassXml = QStringLiteral("%1 is not a KeePass XML export");
inline const QString kNotBitwardenJson = QStringLiteral("%1 is not a Bitwarden JSON export");
inline const QString kEncryptedBitwarden
    = QStringLiteral("%1 is an encrypted Bitwarden export: export the vault again as "
                     "unencrypted JSON");
// Here %1 is a number of entries, not the file.
inline const QString kRecycleBinLeftOut
    = QStringLiteral("left out %1 entries of KeePassXC's Recycle Bin");
// %1 is "1 group path was" or "N group paths were".
inline const QString kGroupPathsSplit
    = QStringLiteral("%1 split at \"/\" into nested categories: KeePassXC's "
                     "CSV writes a \"/\" in a group's own name the same way, so a group named "
                     "\"A/B\" comes in as \"B\" inside \"A\"");
// This and the next text carry the verb so that the sentence agrees in number; three paths give "3
// group paths were split at ...". This one has no marker to fill.
inline const QString kOneGroupPath = QStringLiteral("1 group path was");
inline const QString kGroupPaths = QStringLiteral("%1 group paths were");

} // namespace ImportTexts
