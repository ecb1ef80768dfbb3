/*
 * Loads a whole file at once, checking both the open and the read.
 */
#include "storage/FileBytes.h"

#include <QFile>

FileBytes ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, {}, file.errorString()};
    QByteArray bytes = file.readAll();
    // readAll reports no failure itself; empty bytes may just mean an empty file.
    if (file.error() != QFileDevice::NoError)
        return {false, {}, file.errorString()};
    return {true, std::move(bytes), {}};
}
