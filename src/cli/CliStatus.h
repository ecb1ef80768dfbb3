#pragma once

#include <QString>

// The tool's exit codes. Scripts tell failures apart by these numbers, so they never change.
enum class ExitCode {
    Success = 0,
    Usage = 1,         // bad arguments, an unknown path, a refused overwrite
    CannotRead = 2,    // the file is missing, a folder, or cannot be read
    WrongPassword = 3, // wrong password or a damaged safe file
    NotSafe = 4,       // not a safe's payload, or not a well-formed document
    CannotWrite = 5,   // the safe or the output could not be written
    Busy = 6,          // another command kept the safe locked too long, or no lock
    FileChanged = 7,   // the safe changed meanwhile and the changes conflict; not written
    OutOfMemory = 8,   // the command ran out of memory; no file was changed
    KeyConflict = 9,   // merge: both copies changed the password or format; nothing written
    // diff: the two safes differ; merge: conflicts were kept in the merged safe. Like
    // diff(1), these report a result, not a failure, and print no error.
    Different = 1,
};

// How a command ended: its exit code and, on failure, the sentence shown to the user.
struct [[nodiscard]] CliStatus
{
    ExitCode code = ExitCode::Success;
    QString message;

    bool Ok() const { return code == ExitCode::Success; }
    static CliStatus Success() { return {}; }
    static CliStatus Failure(ExitCode code, const QString &message) { return {code, message}; }
};
