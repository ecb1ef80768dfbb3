#include "cli/SafeAccess.h"

#include "cli/CliTexts.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeLock.h"
#include "cli/SafeWriter.h"
#include "document/DocumentLimits.h"
#include "storage/FileBytes.h"
#include "storage/SafeCodec.h"
#include "storage/SafeTextUtf8.h"
#include "storage/StrongFile.h"

#include <QByteArray>

#include <cstdio>
#include <utility>

namespace {

QString WithReason(const QString &withReason, const QString &withoutReason, const QString &path,
                   const QString &systemText)
{
    if (systemText.isEmpty())
        return withoutReason.arg(path);
    return withReason.arg(path, systemText);
}

struct [[nodiscard]] SafeBytes
{
    CliStatus status;
    QByteArray bytes;
};

SafeBytes ReadSafeBytes(const QString &path)
{
    FileBytes file = ReadFileBytes(path);
    if (!file.ok)
        return {OpenFailure(OpenError::CannotOpen, path, file.systemText), {}};
    return {CliStatus::Success(), std::move(file.bytes)};
}

// Reads a safe's bytes once (under its lock when it is to change) and opens them with the
// first password that does.
LoadedSafe OpenWithFirst(const QString &path, CodePage codePage, const QStringList &passwords,
                         SafeUse use)
{
    if (use == SafeUse::Change) {
        if (CliStatus locked = SafeLock::Take(path); !locked.Ok())
            return {locked, {}, {}, {}};
    }
    const SafeBytes file = ReadSafeBytes(path);
    if (!file.status.Ok())
        return {file.status, {}, {}, {}};
    OpenResult opened;
    for (const QString &password : passwords) {
        opened = OpenSafeBytes(file.bytes, password, codePage);
        if (opened.error == OpenError::WrongPasswordOrDamaged)
            continue;
        if (!opened.Ok())
            break;
        if (use == SafeUse::Change)
            RememberRead(path, file.bytes, password);
        return {CliStatus::Success(), opened.document, password, opened.key};
    }
    return {OpenFailure(opened.error, path, opened.systemText), {}, {}, {}};
}

} // namespace

QString TooLargeText(const QString &path)
{
    return CliTexts::kTooLarge.arg(path).arg(kMostSafeTextBytes / (1024 * 1024));
}

QString TooDeepText(const QString &path)
{
    return CliTexts::kTooDeep.arg(path).arg(kDeepestNesting);
}

CliStatus OutOfMemory()
{
    return CliStatus::Failure(ExitCode::OutOfMemory, CliTexts::kOutOfMemory);
}

CliStatus OpenFailure(OpenError error, const QString &path, const QString &systemText)
{
    switch (error) {
    case OpenError::None:
        return CliStatus::Success();
    case OpenError::CannotOpen:
        return CliStatus::Failure(
            ExitCode::CannotRead,
            WithReason(CliTexts::kCannotOpen, CliTexts::kCannotOpenNoReason, path, systemText));
    case OpenError::WrongPasswordOrDamaged:
        return CliStatus::Failure(ExitCode::WrongPassword, CliTexts::kWrongPassword);
    case OpenError::NotSafePayload:
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotSafeFile);
    case OpenError::NotWellFormed:
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotWellFormedSafe);
    case OpenError::TooLarge:
        return CliStatus::Failure(ExitCode::NotSafe, TooLargeText(path));
    case OpenError::TooDeep:
        return CliStatus::Failure(ExitCode::NotSafe, TooDeepText(path));
    case OpenError::OutOfMemory:
        return OutOfMemory();
    }
    return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotSafeFile);
}

CliStatus CodecFailure(CodecError error, const QString &path, const QString &systemText,
                       CodePage codePage)
{
    switch (error) {
    case CodecError::None:
        return CliStatus::Success();
    case CodecError::CannotOpen:
        return OpenFailure(OpenError::CannotOpen, path, systemText);
    case CodecError::WrongPasswordOrDamaged:
        return OpenFailure(OpenError::WrongPasswordOrDamaged, path, systemText);
    case CodecError::NotSafePayload:
        return OpenFailure(OpenError::NotSafePayload, path, systemText);
    case CodecError::TextNotEncodable:
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kNotEncodable.arg(path).arg(
                                                             static_cast<int>(codePage)));
    case CodecError::FileChanged:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kKeepsChanging.arg(path));
    case CodecError::TooLarge:
        return CliStatus::Failure(ExitCode::NotSafe, TooLargeText(path));
    case CodecError::TooDeep:
        return CliStatus::Failure(ExitCode::NotSafe,
                                  CliTexts::kWouldBeTooDeep.arg(path).arg(kDeepestNesting));
    case CodecError::OutOfMemory:
        return OutOfMemory();
    case CodecError::WriteFailed:
        break;
    }
    return CliStatus::Failure(
        ExitCode::CannotWrite,
        WithReason(CliTexts::kCannotWrite, CliTexts::kCannotWriteNoReason, path, systemText));
}

CliStatus CheckSafeReadable(const QString &path, CodePage codePage)
{
    QByteArray unused;
    const CodecResult size
        = SafeCodec(codePage).Run(CodecDirection::SizeQuery, QString(), path, unused);
    return CodecFailure(size.error, path, size.systemText, codePage);
}

LoadedSafe LoadSafe(const QString &path, CodePage codePage, const QString &prompt, SafeUse use)
{
    return LoadSafeWith(path, codePage, prompt, {}, use);
}

LoadedSafe LoadSafeWith(const QString &path, CodePage codePage, const QString &prompt,
                        const QStringList &known, SafeUse use)
{
    if (CliStatus readable = CheckSafeReadable(path, codePage); !readable.Ok())
        return {readable, {}, {}, {}};
    if (!known.isEmpty()) {
        LoadedSafe safe = OpenWithFirst(path, codePage, known, use);
        if (safe.status.code != ExitCode::WrongPassword)
            return safe;
    }
    PasswordReading reading = ReadPassword(prompt);
    if (!reading.status.Ok())
        return {reading.status, {}, {}, {}};
    return OpenWithFirst(path, codePage, {reading.password}, use);
}

SafeTextUtf8 ReadSafeTextUtf8(const QString &path, CodePage codePage)
{
    if (CliStatus readable = CheckSafeReadable(path, codePage); !readable.Ok())
        return {readable, {}};
    PasswordReading reading = ReadPassword(CliTexts::kPasswordPrompt);
    if (!reading.status.Ok())
        return {reading.status, {}};
    // A strong safe holds its text in UTF-8 already, whatever the code page.
    if (IsStrongSafeFile(path)) {
        StrongFileText strong = ReadStrongSafeText(path, reading.password);
        if (!strong.Ok())
            return {OpenFailure(strong.error, path, strong.systemText), {}};
        return {CliStatus::Success(), std::move(strong.utf8)};
    }
    QByteArray payload;
    const CodecResult decoded
        = SafeCodec(codePage).Run(CodecDirection::Decode, reading.password, path, payload);
    if (!decoded.Ok())
        return {CodecFailure(decoded.error, path, decoded.systemText, codePage), {}};
    UnpackBytesResult utf8 = UnpackTextUtf8(std::move(payload), codePage);
    if (!utf8.Ok())
        return {CodecFailure(utf8.error, path, QString(), codePage), {}};
    return {CliStatus::Success(), std::move(utf8.bytes)};
}

CliStatus StoreSafe(const SafeDocument &document, const QString &path, const SafeKey &key,
                    CodePage codePage)
{
    return WriteSafeChecked(document, path, key, codePage);
}

NewSafeKey KeyForNewPassword(SafeFormat format, const QString &password)
{
    std::optional<SafeKey> key = SafeKey::ForNewPassword(format, password);
    // Only the memory of the key derivation can be lacking here.
    if (!key)
        return {OutOfMemory(), {}};
    return {CliStatus::Success(), std::move(*key)};
}

CliStatus WriteOutput(const QString &text)
{
    // What is printed may be a secret (show --show-values, generate): its copy is wiped.
    WipedBytes wiped(text.toUtf8());
    return WriteOutputUtf8(wiped.Bytes());
}

CliStatus WriteOutputUtf8(const QByteArray &bytes)
{
    const bool written
        = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout)
          == static_cast<size_t>(bytes.size());
    if (!written || std::fflush(stdout) != 0)
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotWriteOutput);
    return CliStatus::Success();
}
