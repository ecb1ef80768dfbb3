#pragma once

#include "interop/ForeignFormats.h"
#include "interop/KdbxKey.h"
#include "interop/KdbxToSafe.h"

#include <QByteArray>
#include <QString>

// Why another program's file could not be read into cards.
enum class ImportError {
    None,
    NotThisFormat, // not a file of the format asked for, or not well formed
    WrongKey,      // a KeePass database the password or key file does not open
    Damaged,       // a KeePass database whose blocks do not check out
    Unsupported,   // a KeePass database of a kind this program cannot read
    OutOfMemory,
};

// The cards read from another program's file with the report of what came and what did
// not, or why it could not be read: `message` names the file (`name`) for the user.
struct [[nodiscard]] ForeignRead
{
    ImportError error = ImportError::None;
    QString message;
    KdbxImport import;

    bool Ok() const { return error == ImportError::None; }
    static ForeignRead Failure(ImportError error, const QString &message)
    {
        return {error, message, {}};
    }
};

// The cards of a CSV or JSON export of a browser or another password keeper.
ForeignRead ReadForeignCsv(ForeignFormat format, const QString &name, const QByteArray &bytes);
ForeignRead ReadBitwardenJson(const QString &name, const QByteArray &bytes);
// KeePassXC's CSV export: its group paths become categories below the root group, the
// Recycle Bin is left out and counted.
ForeignRead ReadKeePassXcCsv(const QString &name, const QByteArray &bytes);
// A KeePass database opened with `key`, or a KeePass XML export; attachments are named by
// a value and handed back to be written into `attachmentFolder`.
ForeignRead ReadKeePassDatabase(const QString &name, const QByteArray &bytes, const KdbxKey &key,
                                const QString &attachmentFolder);
ForeignRead ReadKeePassXml(const QString &name, const QByteArray &bytes,
                           const QString &attachmentFolder);

// Any format but a safe's own XML, read as the functions above read it; `key` opens a
// KeePass database and is passed over for the rest.
ForeignRead ReadForeignFile(ForeignFormat format, const QString &name, const QByteArray &bytes,
                            const KdbxKey &key, const QString &attachmentFolder);
