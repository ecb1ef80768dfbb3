/*
 * Narrows a guarded read to success or failure; TooLarge leaves systemText empty.
 */
#include "storage/FileBytes.h"

#include "storage/GuardedFile.h"

FileBytes ReadFileBytes(const QString &path)
{
    GuardedBytes read = GuardedFile::Read(path);
    if (!read.Ok())
        return {false, {}, read.systemText};
    return {true, std::move(read.bytes), {}};
}
