#pragma once

#include "cli/CliStatus.h"

#include <QByteArray>
#include <QString>

// The bytes of a file a command reads, or why they could not be read.
struct [[nodiscard]] InputBytes
{
    CliStatus status;
    QByteArray bytes;
};

// The name "-", which stands for standard input.
bool IsStandardInput(const QString &path);

// Reads the whole file; "-" reads standard input to its end, and the passwords then come
// from the terminal unless --password-fd chose a descriptor.
InputBytes ReadInputFile(const QString &path);

// The name to give the input in messages.
QString InputName(const QString &path);
