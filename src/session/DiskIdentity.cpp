#include "session/DiskIdentity.h"

#include "storage/GuardedFile.h"

#include <QCryptographicHash>

DiskIdentity DiskIdentity::OfFile(const QString &path)
{
    // Read through the guard: a file swapped for a device or a pipe is no version at all.
    const GuardedBytes read = GuardedFile::Read(path);
    if (!read.Ok())
        return DiskIdentity();
    return OfBytes(read.bytes);
}

DiskIdentity DiskIdentity::OfBytes(const QByteArray &bytes)
{
    DiskIdentity identity;
    identity.m_size = bytes.size();
    identity.m_digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return identity;
}

bool DiskIdentity::SameAs(const DiskIdentity &other) const
{
    return IsValid() && other.IsValid() && m_size == other.m_size && m_digest == other.m_digest;
}
