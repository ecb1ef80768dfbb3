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

// Takes this run's passwords from file descriptor `descriptor`, one line each, instead of
// standard input; a descriptor that is a terminal is asked as standard input would be.
CliStatus ReadPasswordsFromDescriptor(int descriptor);
// Takes this run's passwords from the controlling terminal, for a command whose standard
// input carries data. Fails when the process has no terminal.
CliStatus ReadPasswordsFromTerminal();
// Whether the passwords are still read from standard input.
bool PasswordsFromStandardInput();
// Leaves the prompts out (a quiet run); the typing is still not echoed.
void SetPromptsShown(bool shown);

// Reads a secret text other than a password, such as a value to store, from standard
// input: without echo under `prompt` on a terminal, else one line of it.
PasswordReading ReadSecretText(const QString &prompt);
