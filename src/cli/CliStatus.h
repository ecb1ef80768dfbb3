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
    OutOfMemory = 6,   // the command ran out of memory; no file was changed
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
