#pragma once

#include "document/NodeHandle.h"
#include "document/SafeDocument.h"
#include "interop/ForeignFormats.h"
#include "interop/KdbxKey.h"
#include "interop/KdbxToSafe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A safe as Bitwarden's unencrypted JSON export: categories as folders ("/" nesting them),
// cards as login items whose other values are custom fields.
QByteArray BitwardenJsonFromSafe(const SafeDocument &document);
// The cards in KeePassXC's CSV layout, the header first.
QByteArray KeePassXcCsvFromSafe(const NodeHandle &cards);

// The file of the safe in an exported format: a KeePass database under `key` whose root
// group is named `rootName`, or one of the plaintext exports. Empty when the key could not
// be derived or memory ran out.
QByteArray ForeignFileBytes(ForeignFormat format, const SafeDocument &document, const KdbxKey &key,
                            const QString &rootName);

// Writes an export to `path` through a temporary that replaces the file only when all of
// it is written, readable by its owner only. Gives the system's reason when it failed.
[[nodiscard]] std::optional<QString> WriteExportFile(const QString &path, const QByteArray &bytes);

// The folder an import's attachments go to, relative to the new safe's folder: named after
// the safe.
QString AttachmentFolderOf(const QString &safePath);
// The attachments' files that are there already beside the safe.
QStringList ExistingAttachmentFiles(const QString &safePath,
                                    const QList<AttachmentFile> &attachments);
// A file that could not be written, and the system's reason.
struct FileFailure
{
    QString path;
    QString reason;
};
// Writes the attachments beside the safe, each through a temporary; stops at the first
// that fails.
[[nodiscard]] std::optional<FileFailure>
WriteAttachmentFiles(const QString &safePath, const QList<AttachmentFile> &attachments);
