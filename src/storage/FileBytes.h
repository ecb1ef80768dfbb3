#pragma once

#include <QByteArray>
#include <QString>

// All of a file's bytes, or the system's reason when it cannot be opened or read.
struct [[nodiscard]] FileBytes
{
    bool ok = false;
    QByteArray bytes;
    QString systemText;
};

[[nodiscard]] FileBytes ReadFileBytes(const QString &path);
