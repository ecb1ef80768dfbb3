// import --from and export --to: the files of KeePass, the browsers and other password
// keepers, in and out.
#include "cli/ForeignCommands.h"
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/InputFile.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"

#include "document/DocumentAccess.h"
#include "document/DocumentLimits.h"
#include "interop/ForeignWrite.h"
#include "interop/KeePassFile.h"
#include "interop/SafeToKdbx.h"
#include "security/SecretMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace {

// A key for a KeePass file; `key` is meant for use only when `status` is Ok.
struct [[nodiscard]] KeyReading
{
    CliStatus status;
    KdbxKey key;
};

// The password and, with --key-file, the key file of a KeePass database.
KeyReading ReadKdbxKey(const CommandContext &context, const QString &password)
{
    // The key starts from the password, and a key file is added to it, not used in its place.
    // Import and export both come through here, so --key-file works the same way for each.
    KdbxKey key(password);
    if (!context.options.isSet(CliOption::kKeyFile))
        return {CliStatus::Success(), key};
    const QString path = context.options.value(CliOption::kKeyFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {CliStatus::Failure(ExitCode::CannotRead,
                                   CliTexts::kCannotOpen.arg(path, file.errorString())),
                {}};
    // The contents are key material, hence the wiped buffer. A file that opens but is refused by
    // AddKeyFile is a usage failure, while one that does not open is told as CannotRead.
    WipedBytes contents(file.readAll());
    if (!key.AddKeyFile(contents.Bytes()))
        return {CliStatus::Failure(ExitCode::Usage, KdbxErrorText(KdbxError::BadKeyFile, path)),
                {}};
    return {CliStatus::Success(), key};
}

// The password and any key file of a KeePass database, asked only for one.
KeyReading ReadKdbxKeyFor(const CommandContext &context, ForeignFormat format, const QString &name)
{
    // Other formats get a successful status and a default key, so ReadImport can pass `key.key` on
    // without asking which format it has.
    if (format != ForeignFormat::Kdbx)
        return {CliStatus::Success(), {}};
    const PasswordReading password = ReadPassword(CliTexts::kPasswordForPrompt.arg(name));
    if (!password.status.Ok())
        return {password.status, {}};
    return ReadKdbxKey(context, password.password);
}

// Looks for files in the way before writing: without --force, a single existing one stops the
// whole step with nothing written, and the first of them is named in the message.
CliStatus WriteAttachments(const CommandContext &context, const QString &safePath,
                           const QList<AttachmentFile> &attachments)
{
    const QStringList existing = ExistingAttachmentFiles(safePath, attachments);
    if (!existing.isEmpty() && !context.options.isSet(CliOption::kForce))
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kExists.arg(existing.constFirst()));
    if (const std::optional<FileFailure> failure = WriteAttachmentFiles(safePath, attachments))
        return CliStatus::Failure(ExitCode::CannotWrite,
                                  CliTexts::kCannotWrite.arg(failure->path, failure->reason));
    return CliStatus::Success();
}

struct [[nodiscard]] ImportReading
{
    CliStatus status;
    KdbxImport import;
};

// Gets the key first, as the bytes of a KeePass database cannot be read without it, then hands all
// to ReadForeignFile. The attachment folder is worked out from argument 1, the path of the new
// safe, and not from the imported file.
ImportReading ReadImport(const CommandContext &context, ForeignFormat format, const QString &name,
                         const QByteArray &bytes)
{
    const KeyReading key = ReadKdbxKeyFor(context, format, name);
    if (!key.status.Ok())
        return {key.status, {}};
    ForeignRead read = ReadForeignFile(format, name, bytes, key.key,
                                       AttachmentFolderOf(context.arguments.at(1)));
    if (!read.Ok())
        return {ReadFailure(read), {}};
    return {CliStatus::Success(), std::move(read.import)};
}

} // namespace

QString ForeignFormatHint(const QString &name, ForeignFormat format)
{
    // All three parts are filled in by one call of arg, so a file name that itself contains "%2"
    // is printed as it is and not filled in again.
    return QStringLiteral("%1: this is %2: use --from %3")
        .arg(name, InfoOf(format).what, InfoOf(format).name);
}

QString ForeignFormatsText()
{
    QString text;
    for (const ForeignFormatInfo &info : ForeignFormats()) {
        // The name is padded to 15 characters so that the descriptions line up; a longer name
        // would not be cut but would push its line to the right.
        text += QStringLiteral("%1  %2%3\n")
                    .arg(info.name.leftJustified(15), info.description,
                         info.exported ? QStringLiteral(" [import, export]")
                                       : QStringLiteral(" [import]"));
    }
    return text;
}

// Chooses the exit code by the kind of error. A wrong key and a damaged file share
// ExitCode::WrongPassword, and an error without a case of its own ends as ExitCode::NotSafe with
// the reader's message.
CliStatus ReadFailure(const ForeignRead &read)
{
    switch (read.error) {
    case ImportError::None:
        return CliStatus::Success();
    case ImportError::WrongKey:
    case ImportError::Damaged:
        return CliStatus::Failure(ExitCode::WrongPassword, read.message);
    case ImportError::OutOfMemory:
        return OutOfMemory();
    default:
        return CliStatus::Failure(ExitCode::NotSafe, read.message);
    }
}

// Reads and checks the foreign file before asking for the new safe's password, so a file that
// cannot be imported costs the user no new password. Then the attachments are written, then the
// safe, and the report comes last.
CliStatus RunImportForeign(const CommandContext &context, ForeignFormat format,
                           const QByteArray &bytes, SafeFormat safeFormat)
{
    const QString name = InputName(context.arguments.at(0));
    const QString &safePath = context.arguments.at(1);
    const ImportReading read = ReadImport(context, format, name, bytes);
    if (!read.status.Ok())
        return read.status;
    // A document exactly kDeepestNesting deep is accepted; one level more is refused before
    // anything is written.
    if (ElementDepth(read.import.document.RootNode()) > kDeepestNesting)
        return CliStatus::Failure(ExitCode::NotSafe, TooDeepText(name));
    const PasswordReading password = ReadNewPassword(CliTexts::kNewPasswordPrompt);
    if (!password.status.Ok())
        return password.status;
    const NewSafeKey key = KeyForNewPassword(safeFormat, password.password);
    if (!key.status.Ok())
        return key.status;
    // Comes before StoreNewSafe, so when an attachment is in the way or cannot be written, no safe
    // is stored.
    if (CliStatus written = WriteAttachments(context, safePath, read.import.attachments);
        !written.Ok())
        return written;
    if (CliStatus stored = StoreNewSafe(read.import.document, safePath, key.key, context.codePage);
        !stored.Ok())
        return stored;
    // Printed only once the safe is stored, so a failed import does not report what came in.
    Remark(context, read.import.report.Text().trimmed());
    return CliStatus::Success();
}

CliStatus RunExportKdbx(const CommandContext &context)
{
    // Checked before the safe is opened, so the user is not led through the prompts only to be
    // refused. Standard output sent to a file or a pipe is let through.
    if (!context.options.isSet(CliOption::kOutput) && isatty(STDOUT_FILENO))
        return CliStatus::Failure(ExitCode::Usage,
                                  QStringLiteral("a KeePass database is binary: give --output "
                                                 "FILE.kdbx or send standard output to a file"));
    return ReadSafeCards(context, [&context](const NodeHandle &cards) {
        // Only the last suffix is dropped: "home.work.safe" gives the name "home.work".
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
        // WriteKeePassFile has no status to return; an empty result is its sign of failure.
        if (bytes.isEmpty())
            return OutOfMemory();
        return WriteExportUtf8(context.options.value(CliOption::kOutput), bytes);
    });
}
