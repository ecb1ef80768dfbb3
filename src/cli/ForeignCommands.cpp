// import --from and export --to: the files of KeePass, the browsers and other password
// keepers, in and out.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/ForeignFormats.h"
#include "cli/InputFile.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"

#include "document/DocumentAccess.h"
#include "document/DocumentLimits.h"
#include "interop/KeePassFile.h"
#include "interop/SafeToKdbx.h"
#include "security/SecretMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace {

CliStatus KdbxFailure(KdbxError error, const QString &name)
{
    const ExitCode code = error == KdbxError::WrongKey || error == KdbxError::Damaged
                              ? ExitCode::WrongPassword
                              : ExitCode::NotSafe;
    return CliStatus::Failure(code, KdbxErrorText(error, name));
}

struct [[nodiscard]] KeyReading
{
    CliStatus status;
    KdbxKey key;
};

// The password and, with --key-file, the key file of a KeePass database.
KeyReading ReadKdbxKey(const CommandContext &context, const QString &password)
{
    KdbxKey key(password);
    if (!context.options.isSet(CliOption::kKeyFile))
        return {CliStatus::Success(), key};
    const QString path = context.options.value(CliOption::kKeyFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {CliStatus::Failure(ExitCode::CannotRead,
                                   CliTexts::kCannotOpen.arg(path, file.errorString())),
                {}};
    WipedBytes contents(file.readAll());
    if (!key.AddKeyFile(contents.Bytes()))
        return {CliStatus::Failure(ExitCode::Usage, KdbxErrorText(KdbxError::BadKeyFile, path)),
                {}};
    return {CliStatus::Success(), key};
}

struct [[nodiscard]] DatabaseReading
{
    CliStatus status;
    KdbxDatabase database;
};

DatabaseReading ReadKdbx(const CommandContext &context, const QString &name,
                         const QByteArray &bytes)
{
    const PasswordReading password = ReadPassword(CliTexts::kPasswordForPrompt.arg(name));
    if (!password.status.Ok())
        return {password.status, {}};
    const KeyReading key = ReadKdbxKey(context, password.password);
    if (!key.status.Ok())
        return {key.status, {}};
    KdbxXmlRead read = ReadKeePassFile(bytes, key.key);
    if (read.error != KdbxError::None)
        return {KdbxFailure(read.error, name), {}};
    return {CliStatus::Success(), std::move(read.database)};
}

DatabaseReading ReadKeePassXml(const QString &name, const QByteArray &bytes)
{
    KdbxXmlRead read = ReadKdbxXml(bytes, nullptr, {});
    if (read.error == KdbxError::Damaged)
        return {CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotWellFormedXml.arg(name)), {}};
    if (read.error == KdbxError::NotKdbx)
        return {CliStatus::Failure(ExitCode::NotSafe,
                                   QStringLiteral("%1 is not a KeePass XML export").arg(name)),
                {}};
    if (read.error != KdbxError::None)
        return {KdbxFailure(read.error, name), {}};
    return {CliStatus::Success(), std::move(read.database)};
}

// The folder the attachments of an import go to: beside the safe, named after it.
QString AttachmentFolder(const QString &safePath)
{
    return QFileInfo(safePath).completeBaseName() + QStringLiteral(" attachments");
}

CliStatus WriteAttachments(const CommandContext &context, const QString &safePath,
                           const QList<AttachmentFile> &attachments)
{
    const QDir folder = QFileInfo(safePath).absoluteDir();
    for (const AttachmentFile &attachment : attachments) {
        const QString path = folder.filePath(attachment.relativePath);
        if (QFileInfo::exists(path) && !context.options.isSet(CliOption::kForce))
            return CliStatus::Failure(ExitCode::Usage, CliTexts::kExists.arg(path));
    }
    for (const AttachmentFile &attachment : attachments) {
        const QString path = folder.filePath(attachment.relativePath);
        QSaveFile file(path);
        const bool written
            = QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
              && file.write(attachment.data) == attachment.data.size() && file.commit();
        if (!written)
            return CliStatus::Failure(ExitCode::CannotWrite,
                                      CliTexts::kCannotWrite.arg(path, file.errorString()));
    }
    return CliStatus::Success();
}

struct [[nodiscard]] ImportReading
{
    CliStatus status;
    KdbxImport import;
};

ImportReading ReadImport(const CommandContext &context, ForeignFormat format, const QString &name,
                         const QByteArray &bytes)
{
    const QString folder = AttachmentFolder(context.arguments.at(1));
    if (format == ForeignFormat::Kdbx || format == ForeignFormat::KeePassXml) {
        const DatabaseReading read = format == ForeignFormat::Kdbx ? ReadKdbx(context, name, bytes)
                                                                   : ReadKeePassXml(name, bytes);
        if (!read.status.Ok())
            return {read.status, {}};
        return {CliStatus::Success(), SafeFromKdbx(read.database, folder)};
    }
    ForeignRead read = format == ForeignFormat::BitwardenJson ? ReadBitwardenJson(name, bytes)
                                                              : ReadForeignCsv(format, name, bytes);
    return {read.status, std::move(read.import)};
}

} // namespace

CliStatus RunImportForeign(const CommandContext &context, ForeignFormat format,
                           const QByteArray &bytes, SafeFormat safeFormat)
{
    const QString name = InputName(context.arguments.at(0));
    const QString &safePath = context.arguments.at(1);
    const ImportReading read = ReadImport(context, format, name, bytes);
    if (!read.status.Ok())
        return read.status;
    if (ElementDepth(read.import.document.RootNode()) > kDeepestNesting)
        return CliStatus::Failure(ExitCode::NotSafe, TooDeepText(name));
    const PasswordReading password = ReadNewPassword(CliTexts::kNewPasswordPrompt);
    if (!password.status.Ok())
        return password.status;
    const NewSafeKey key = KeyForNewPassword(safeFormat, password.password);
    if (!key.status.Ok())
        return key.status;
    if (CliStatus written = WriteAttachments(context, safePath, read.import.attachments);
        !written.Ok())
        return written;
    if (CliStatus stored = StoreNewSafe(read.import.document, safePath, key.key, context.codePage);
        !stored.Ok())
        return stored;
    Remark(context, read.import.report.Text().trimmed());
    return CliStatus::Success();
}

CliStatus RunExportKdbx(const CommandContext &context)
{
    if (!context.options.isSet(CliOption::kOutput) && isatty(STDOUT_FILENO))
        return CliStatus::Failure(ExitCode::Usage,
                                  QStringLiteral("a KeePass database is binary: give --output "
                                                 "FILE.kdbx or send standard output to a file"));
    return ReadSafeCards(context, [&context](const NodeHandle &cards) {
        const QString rootName = QFileInfo(context.arguments.at(0)).completeBaseName();
        const KdbxDatabase database = KdbxFromSafe(SafeDocument::Owning(cards), rootName);
        const PasswordReading password
            = ReadNewPassword(QStringLiteral("Password for the KeePass database:"));
        if (!password.status.Ok())
            return password.status;
        const KeyReading key = ReadKdbxKey(context, password.password);
        if (!key.status.Ok())
            return key.status;
        const QByteArray bytes = WriteKeePassFile(database, key.key);
        if (bytes.isEmpty())
            return OutOfMemory();
        return WriteExportUtf8(context.options.value(CliOption::kOutput), bytes);
    });
}
