#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The largest file the program reads as a safe of either format; each format then checks
// its own, lower bound.
inline constexpr qint64 kMostSafeFileBytesOfAnyFormat = qint64(320) * 1024 * 1024;

// Why a file that is there is no safe, in the words the window and the tool both show
// after the file's path.
inline const QString kFolderReason = QStringLiteral("it is a folder");
inline const QString kNotRegularFileReason = QStringLiteral("not a regular file");

// Why a file could not be read as a safe.
enum class GuardedReadError {
    None = 0,
    CannotOpen, // missing, not readable, or not a regular file (a folder, a pipe, a device)
    TooLarge,   // a regular file over the bound; nothing of it was read
};

// A file's bytes as read through one descriptor, and which file they came from.
struct [[nodiscard]] GuardedBytes
{
    GuardedReadError error = GuardedReadError::None;
    QByteArray bytes;
    QString systemText;
    qint64 size = 0; // the file's size when it was checked
    quint64 device = 0;
    quint64 inode = 0;
    bool Ok() const { return error == GuardedReadError::None; }
};

// Reads a safe's file so that nothing can be swapped in between the check and the read:
// the file is opened without blocking (a pipe without a writer, a device), the opened
// descriptor is checked to be a regular file no larger than `most`, and the bytes are read
// from that same descriptor. At most `most` bytes are read, also from a file that grows.
class GuardedFile
{
public:
    static GuardedBytes Read(const QString &path, qint64 most = kMostSafeFileBytesOfAnyFormat);
    // Only the check: whether the file opens as a regular file within the bound, with its
    // size in `bytes.size()` left empty; nothing is read.
    static GuardedBytes Check(const QString &path, qint64 most = kMostSafeFileBytesOfAnyFormat);
    // Whether the file is a regular file holding exactly `expected`, compared as it is read,
    // piece by piece, without a copy of the whole file.
    static bool Holds(const QString &path, const QByteArray &expected);
    // The first `count` bytes of the file, after the same checks.
    static GuardedBytes ReadStart(const QString &path, qint64 count,
                                  qint64 most = kMostSafeFileBytesOfAnyFormat);
};
