/*
 * Fingerprints a file's content by size and SHA-256, so that two states of it can be compared.
 */
#include "session/DiskIdentity.h"

#include <QCryptographicHash>
#include <QFile>

DiskIdentity DiskIdentity::OfFile(const QString &path)
{
    DiskIdentity identity;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return identity;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return identity;
    // Set only after the whole file was hashed; the early returns leave -1, which IsValid()
    // rejects.
    identity.m_size = file.size();
    identity.m_digest = hash.result();
    return identity;
}

bool DiskIdentity::SameAs(const DiskIdentity &other) const
{
    return IsValid() && other.IsValid() && m_size == other.m_size && m_digest == other.m_digest;
}
