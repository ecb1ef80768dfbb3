#include "cli/SafeAccess.h"

#include "cli/CliTexts.h"
#include "cli/PasswordPrompt.h"
#include "document/DocumentLimits.h"
#include "storage/SafeCodec.h"

#include <QByteArray>

#include <cstdio>

namespace {

QString WithReason(const QString &withReason, const QString &withoutReason, const QString &path,
                   const QString &systemText)
{
    if (systemText.isEmpty())
        return withoutReason.arg(path);
    return withReason.arg(path, systemText);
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
    case CodecError::TooLarge:
        return CliStatus::Failure(ExitCode::NotSafe, TooLargeText(path));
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

LoadedSafe LoadSafe(const QString &path, CodePage codePage, const QString &prompt)
{
    if (CliStatus readable = CheckSafeReadable(path, codePage); !readable.Ok())
        return {readable, {}, {}};
    PasswordReading reading = ReadPassword(prompt);
    if (!reading.status.Ok())
        return {reading.status, {}, {}};
    OpenResult opened = OpenSafeFile(path, reading.password, codePage);
    if (!opened.Ok())
        return {OpenFailure(opened.error, path, opened.systemText), {}, {}};
    return {CliStatus::Success(), opened.document, reading.password};
}

SafeText ReadSafeText(const QString &path, CodePage codePage)
{
    if (CliStatus readable = CheckSafeReadable(path, codePage); !readable.Ok())
        return {readable, {}};
    PasswordReading reading = ReadPassword(CliTexts::kPasswordPrompt);
    if (!reading.status.Ok())
        return {reading.status, {}};
    const SafeCodec codec(codePage);
    QByteArray payload;
    const CodecResult decoded = codec.Run(CodecDirection::Decode, reading.password, path, payload);
    if (!decoded.Ok())
        return {CodecFailure(decoded.error, path, decoded.systemText, codePage), {}};
    UnpackResult unpacked = codec.UnpackText(payload);
    WipeBytes(payload);
    if (!unpacked.Ok())
        return {CodecFailure(unpacked.error, path, QString(), codePage), {}};
    SafeText text{CliStatus::Success(), unpacked.text};
    WipeText(unpacked.text);
    return text;
}

CliStatus StoreSafe(const SafeDocument &document, const QString &path, const QString &password,
                    CodePage codePage)
{
    const SaveResult saved = SaveSafeFile(document, path, password, codePage);
    return CodecFailure(saved.error, path, saved.systemText, codePage);
}

CliStatus WriteOutput(const QString &text)
{
    WipedBytes wiped(text.toUtf8());
    const QByteArray &bytes = wiped.Bytes();
    const bool written
        = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout)
          == static_cast<size_t>(bytes.size());
    if (!written || std::fflush(stdout) != 0)
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotWriteOutput);
    return CliStatus::Success();
}
