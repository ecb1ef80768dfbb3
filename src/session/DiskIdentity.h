#pragma once

#include <QByteArray>
#include <QString>

// What a safe file held when the program last read or wrote it: its size and the SHA-256
// digest of its bytes. Another program may replace the file with one of the same size and
// time stamp, so only the content tells two versions apart.
class DiskIdentity
{
public:
    DiskIdentity() = default;

    // The identity of the file at `path` now; an unreadable or missing file gives an
    // identity that is not valid.
    static DiskIdentity OfFile(const QString &path);

    bool IsValid() const { return m_size >= 0; }
    qint64 Size() const { return m_size; }
    const QByteArray &Digest() const { return m_digest; }

    // Two identities are the same only when both are valid and size and digest agree.
    bool SameAs(const DiskIdentity &other) const;

private:
    qint64 m_size = -1;
    QByteArray m_digest;
};
