/*
 * Folds the failures of opening a file and of the codec into StoreError, and picks out the results
 * that mean another program's version is on disk. The conversions are plain switches that keep no
 * state.
 */
#include "session/StoreError.h"

bool StoreResult::ChangedOnDisk() const
{
    switch (error) {
    case StoreError::ChangedOnDisk:
    case StoreError::ChangedConflicts:
    case StoreError::ChangedOtherPassword:
    case StoreError::ChangedKeyBothSides:
    // Belongs here too, so a codec FileChanged, which is converted to KeepsChanging below, also
    // answers true.
    case StoreError::KeepsChanging:
        return true;
    default:
        return false;
    }
}

StoreError StoreErrorOf(OpenError error)
{
    switch (error) {
    case OpenError::None:
        return StoreError::None;
    case OpenError::CannotOpen:
        return StoreError::CannotOpen;
    case OpenError::WrongPasswordOrDamaged:
        return StoreError::WrongPasswordOrDamaged;
    case OpenError::NotSafePayload:
        return StoreError::NotSafePayload;
    case OpenError::NotWellFormed:
        return StoreError::NotWellFormed;
    case OpenError::TooLarge:
        return StoreError::TooLarge;
    case OpenError::TooDeep:
        return StoreError::TooDeep;
    case OpenError::OutOfMemory:
        return StoreError::OutOfMemory;
    }
    // Reached only by a value without a case above; it still reads as a failure, never as None.
    return StoreError::WrongPasswordOrDamaged;
}

StoreError StoreErrorOf(CodecError error)
{
    switch (error) {
    case CodecError::None:
        return StoreError::None;
    case CodecError::CannotOpen:
        return StoreError::CannotOpen;
    case CodecError::WrongPasswordOrDamaged:
        return StoreError::WrongPasswordOrDamaged;
    case CodecError::NotSafePayload:
        return StoreError::NotSafePayload;
    case CodecError::TextNotEncodable:
        return StoreError::TextNotEncodable;
    case CodecError::FileChanged:
        return StoreError::KeepsChanging;
    case CodecError::TooLarge:
        return StoreError::TooLarge;
    case CodecError::TooDeep:
        return StoreError::TooDeep;
    case CodecError::OutOfMemory:
        return StoreError::OutOfMemory;
    // Shares the return below with any value that has no case, so an unlisted codec error counts
    // as a failed write.
    case CodecError::WriteFailed:
        break;
    }
    return StoreError::WriteFailed;
}
