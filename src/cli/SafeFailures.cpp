/*
 * Turns the error of a store result into the exit code and sentence a command ends with.
 * StoreFailure asks ReadFailure first and sorts the remaining errors itself, so a new error needs
 * a case in one of the two switches. The size, depth and memory failures have functions of their
 * own, which can be called without a store result. Nothing is printed and no state is kept here;
 * the caller gets a CliStatus to report.
 */
#include "cli/SafeFailures.h"

#include "cli/CliTexts.h"
#include "document/DocumentLimits.h"
#include "storage/SafeCodec.h"
#include "storage/SafeFileLock.h"

#include <optional>

namespace {

QString WithReason(const QString &withReason, const QString &withoutReason, const QString &path,
                   const QString &systemText)
{
    // With an empty system text the longer sentence would have a gap where its reason belongs.
    if (systemText.isEmpty())
        return withoutReason.arg(path);
    // Both places are filled in one call, so a path that itself contains "%2" is not taken for a
    // place.
    return withReason.arg(path, systemText);
}

// The failures of reading a safe, which need no code page to tell; none for the others.
std::optional<CliStatus> ReadFailure(const StoreResult &result, const QString &path)
{
    switch (result.error) {
    case StoreError::None:
        // No error counts as an answer here, so StoreFailure returns success for a result that did
        // not fail.
        return CliStatus::Success();
    case StoreError::CannotOpen:
        return CliStatus::Failure(ExitCode::CannotRead,
                                  WithReason(CliTexts::kCannotOpen, CliTexts::kCannotOpenNoReason,
                                             path, result.systemText));
    case StoreError::WrongPasswordOrDamaged:
        return CliStatus::Failure(ExitCode::WrongPassword, CliTexts::kWrongPassword);
    case StoreError::NotSafePayload:
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotSafeFile);
    case StoreError::NotWellFormed:
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNotWellFormedSafe);
    case StoreError::TooLarge:
        return CliStatus::Failure(ExitCode::NotSafe, TooLargeText(path));
    case StoreError::TooDeep:
        return CliStatus::Failure(ExitCode::NotSafe, TooDeepText(path));
    case StoreError::OutOfMemory:
        return OutOfMemory();
    default:
        // An empty optional means "not a reading error" and sends StoreFailure on to its own
        // switch.
        return std::nullopt;
    }
}

} // namespace

QString TooLargeText(const QString &path)
{
    // The limit is held in bytes and told in units of 1024 * 1024: 67108864 bytes would read as
    // 64.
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

CliStatus StoreFailure(const StoreResult &result, const QString &path, CodePage codePage)
{
    if (const std::optional<CliStatus> read = ReadFailure(result, path))
        return *read;
    switch (result.error) {
    case StoreError::WouldBeTooDeep:
        return CliStatus::Failure(ExitCode::NotSafe,
                                  CliTexts::kWouldBeTooDeep.arg(path).arg(kDeepestNesting));
    case StoreError::TextNotEncodable:
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kNotEncodable.arg(path).arg(
                                                             static_cast<int>(codePage)));
    case StoreError::WriteFailed:
        return CliStatus::Failure(ExitCode::CannotWrite,
                                  WithReason(CliTexts::kCannotWrite, CliTexts::kCannotWriteNoReason,
                                             path, result.systemText));
    case StoreError::Busy:
        return CliStatus::Failure(
            ExitCode::Busy, CliTexts::kSafeBusy.arg(path).arg(SafeFileLock::kWait.count() / 1000));
    case StoreError::CannotLock:
        // Shares its exit code with a busy safe; only the sentence tells the two apart.
        return CliStatus::Failure(ExitCode::Busy,
                                  CliTexts::kCannotLock.arg(path, result.systemText));
    case StoreError::ChangedConflicts:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedConflicts.arg(
                                                             path, result.conflicts.join(u'\n')));
    case StoreError::ChangedOtherPassword:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedOtherPassword.arg(path));
    case StoreError::ChangedKeyBothSides:
        return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kChangedKeyBothSides.arg(path));
    default:
        break;
    }
    // Reached by every error that has no case in either switch, so a new StoreError value gets
    // this sentence until it is given its own.
    return CliStatus::Failure(ExitCode::FileChanged, CliTexts::kKeepsChanging.arg(path));
}
