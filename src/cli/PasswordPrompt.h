#pragma once

#include "cli/CliStatus.h"
#include "security/SecretMemory.h"

#include <QString>

// A password read for a command, or why none could be read.
struct [[nodiscard]] PasswordReading
{
    ~PasswordReading() { WipeText(password); }

    CliStatus status;
    QString password;
};

// Reads one password. On a terminal the prompt goes to standard error and the typing is
// not echoed; from a pipe one line of standard input (UTF-8) is the password, without a
// prompt, so scripts can feed it.
PasswordReading ReadPassword(const QString &prompt);
// Reads a new password: on a terminal it is asked twice, under `prompt` and then
// "Repeat password:", and both must match; from a pipe it is the next single line.
PasswordReading ReadNewPassword(const QString &prompt);
