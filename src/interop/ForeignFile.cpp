// Another program's file read into cards, and a safe written as one, whatever the format.
#include "interop/CsvFormat.h"
#include "interop/CsvSafe.h"
#include "interop/ForeignRead.h"
#include "interop/ForeignWrite.h"
#include "interop/ImportTexts.h"
#include "interop/KeePassFile.h"
#include "interop/SafeToKdbx.h"

#include "document/DocumentAccess.h"
#include "document/XmlCharacterSearch.h"
#include "security/SecretMemory.h"
#include "storage/FileReplacer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Narrows the errors of the KDBX reader to those of an import. NotKdbx and Unstorable become the
// same error, so only the failure text tells them apart, and a value not listed counts as
// Unsupported.
ImportError ErrorOf(KdbxError error)
{
    switch (error) {
    case KdbxError::None:
        return ImportError::None;
    case KdbxError::WrongKey:
        return ImportError::WrongKey;
    case KdbxError::Damaged:
        return ImportError::Damaged;
    case KdbxError::NotKdbx:
    case KdbxError::Unstorable:
        return ImportError::NotThisFormat;
    default:
        return ImportError::Unsupported;
    }
}

// Why a read failed, for the user: which character stands where, when a text holds one
// the safe cannot store.
QString FailureText(const KdbxRead &read, const QString &name)
{
    // Only an Unstorable error uses the place recorded in `read.unstorable`; the other errors are
    // told by their code and the file's name.
    if (read.error != KdbxError::Unstorable)
        return KdbxErrorText(read.error, name);
    const UnstorableKdbxText &found = read.unstorable;
    // The inner text, made of the file's name and the field, goes in first, then the character's
    // number, and the position fills the placeholder that is left.
    return ImportTexts::kUnstorableCharacter
        .arg(ImportTexts::kUnstorableInKeePassField.arg(name, found.field),
             CharacterNumber(found.code))
        .arg(found.position);
}

} // namespace

ForeignRead ReadKeePassDatabase(const QString &name, const QByteArray &bytes, const KdbxKey &key,
                                const QString &attachmentFolder)
{
    KdbxRead read = ImportKeePassFile(bytes, key, attachmentFolder);
    if (read.error != KdbxError::None)
        return ForeignRead::Failure(ErrorOf(read.error), FailureText(read, name));
    return {ImportError::None, {}, std::move(read.import)};
}

// Damaged and NotKdbx are answered before the general case because they mean something else for
// plain XML: text that is not well formed, and XML that is not KeePass's. Were the general check
// first, both would get the messages meant for a database file.
ForeignRead ReadKeePassXml(const QString &name, const QByteArray &bytes,
                           const QString &attachmentFolder)
{
    KdbxRead read = ImportKdbxXml(bytes, nullptr, {}, attachmentFolder);
    if (read.error == KdbxError::Damaged)
        return ForeignRead::Failure(ImportError::NotThisFormat,
                                    ImportTexts::kNotWellFormedXml.arg(name));
    if (read.error == KdbxError::NotKdbx)
        return ForeignRead::Failure(ImportError::NotThisFormat,
                                    ImportTexts::kNotKeePassXml.arg(name));
    if (read.error != KdbxError::None)
        return ForeignRead::Failure(ErrorOf(read.error), FailureText(read, name));
    return {ImportError::None, {}, std::move(read.import)};
}

// Picks the reader by format. The key matters only for Kdbx, and the attachment folder only for
// Kdbx and KeePassXml.
ForeignRead ReadForeignFile(ForeignFormat format, const QString &name, const QByteArray &bytes,
                            const KdbxKey &key, const QString &attachmentFolder)
{
    switch (format) {
    case ForeignFormat::Kdbx:
        return ReadKeePassDatabase(name, bytes, key, attachmentFolder);
    case ForeignFormat::KeePassXml:
        return ReadKeePassXml(name, bytes, attachmentFolder);
    case ForeignFormat::KeePassXcCsv:
        return ReadKeePassXcCsv(name, bytes);
    case ForeignFormat::BitwardenJson:
        return ReadBitwardenJson(name, bytes);
    // This fails whatever the bytes hold; without the case, the format would fall through to the
    // CSV reader below.
    case ForeignFormat::SafeXml:
        return ForeignRead::Failure(ImportError::NotThisFormat,
                                    ImportTexts::kNotKeePassXml.arg(name));
    default:
        return ReadForeignCsv(format, name, bytes);
    }
}

QByteArray KeePassXcCsvFromSafe(const NodeHandle &cards)
{
    QString csv;
    // The callback accepts each record, so the walk is never cut short by it and the result has
    // nothing to tell.
    static_cast<void>(TakeSafeRecords(cards, [&csv](const CsvRecord &record) {
        csv += CsvLine(record);
        return true;
    }));
    const QByteArray bytes = csv.toUtf8();
    // The joined text holds the cards' values, so it is wiped once it is encoded. The returned
    // bytes still hold them and are the caller's to look after.
    WipeText(csv);
    return bytes;
}

// The key and the root name are used only for Kdbx. A format without a case of its own gets the
// document's XML text, so a caller must not expect, say, a Chrome CSV from here.
QByteArray ForeignFileBytes(ForeignFormat format, const SafeDocument &document, const KdbxKey &key,
                            const QString &rootName)
{
    switch (format) {
    case ForeignFormat::Kdbx:
        return WriteKeePassFile(KdbxFromSafe(document, rootName), key);
    case ForeignFormat::KeePassXcCsv:
        return KeePassXcCsvFromSafe(CardsElement(document));
    case ForeignFormat::BitwardenJson:
        return BitwardenJsonFromSafe(document);
    default:
        return document.XmlText().toUtf8();
    }
}

// Opens, writes and commits in that order, and the first step that fails ends the call with its
// message. An empty result therefore means that all three went through.
std::optional<QString> WriteExportFile(const QString &path, const QByteArray &bytes)
{
    FileReplacer replacer(path, ReplacedMode::OwnerOnly);
    if (std::optional<QString> failure = replacer.Open())
        return failure;
    if (std::optional<QString> failure = replacer.Write(bytes.constData(), bytes.size()))
        return failure;
    return replacer.Commit();
}

QString AttachmentFolderOf(const QString &safePath)
{
    // Only the last suffix is dropped and the folder is left out: "/home/me/my.work.xml" gives
    // "my.work attachments".
    return QFileInfo(safePath).completeBaseName() + QStringLiteral(" attachments");
}

// Paths are resolved against the safe's folder just as WriteAttachmentFiles does it, so these are
// the files it would replace. Ask before writing, as afterwards the new files themselves are
// found.
QStringList ExistingAttachmentFiles(const QString &safePath,
                                    const QList<AttachmentFile> &attachments)
{
    const QDir folder = QFileInfo(safePath).absoluteDir();
    QStringList existing;
    for (const AttachmentFile &attachment : attachments) {
        const QString path = folder.filePath(attachment.relativePath);
        if (QFileInfo::exists(path))
            existing.append(path);
    }
    return existing;
}

// Stops at the first file that fails and names it. Files written before it stay on disk, so a
// failure does not mean that nothing was written.
std::optional<FileFailure> WriteAttachmentFiles(const QString &safePath,
                                                const QList<AttachmentFile> &attachments)
{
    const QDir folder = QFileInfo(safePath).absoluteDir();
    for (const AttachmentFile &attachment : attachments) {
        const QString path = folder.filePath(attachment.relativePath);
        // QSaveFile writes to a temporary file and puts it in place on commit, so an older file at
        // the path stays whole if a step before that fails.
        QSaveFile file(path);
        // The order counts: the folder must exist before the file can be opened in it, and a short
        // write must stop the chain before the commit.
        const bool written
            = QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
              && file.write(attachment.data) == attachment.data.size() && file.commit();
        if (!written)
            return FileFailure{path, file.errorString()};
    }
    return std::nullopt;
}
