#include "cli/SafeFailures.h"

#include "cli/CliTexts.h"
#include "document/DocumentLimits.h"
#include "storage/SafeCodec.h"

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

CliStatus StoreFailure(const StoreResult &result, const QString &path, CodePage codePage)
{
    switch (result.error) {
    case StoreError::None:
        return CliStatus::Success();
    case StoreError::CannotOpen:
        return OpenFailure(OpenError::CannotOpen, path, result.systemText);
    case StoreError::TooLarge:
        return OpenFailure(OpenError::TooLarge, path, result.systemText);
    case StoreError::WrongPasswordOrDamaged:
        return OpenFailure(OpenError::WrongPasswordOrDamaged, path, result.systemText);
    case StoreError::NotSafePayload:
        return OpenFailure(OpenError::NotSafePayload, path, result.systemText);
    case StoreError::NotWellFormed:
        return OpenFailure(OpenError::NotWellFormed, path, result.systemText);
    case StoreError::TooDeep:
        return OpenFailure(OpenError::TooDeep, path, result.systemText);
    case StoreError::WouldBeTooDeep:
        return CodecFailure(CodecError::TooDeep, path, result.systemText, codePage);
    case StoreError::OutOfMemory:
        return OutOfMemory();
    case StoreError::TextNotEncodable:
        return CodecFailure(CodecError::TextNotEncodable, path, result.systemText, codePage);
    case StoreError::WriteFailed:
        return CodecFailure(CodecError::WriteFailed, path, result.systemText, codePage);
    case StoreError::Busy:
        return CliStatus::Failure(
            ExitCode::Busy, CliTexts::kSafeBusy.arg(path).arg(SafeFileLock::kWait.count() / 1000));
    case StoreError::CannotLock:
        return CliStatus::Failure(ExitCode::Busy,
                                  CliTexts::kCannotLock.arg(path, result.systemText));
    case StoreError::ChangedConflicts:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedConflicts.arg(
                                                             path, result.conflicts.join(u'\n')));
    case StoreError::ChangedOtherPassword:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedOtherPassword.arg(path));
    case StoreError::ChangedKeyBothSides:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedKeyBothSides.arg(path));
    case StoreError::KeepsChanging:
        break;
    }
    return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kKeepsChanging.arg(path));
}
