#include "storage/GuardedFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

GuardedBytes Failure(GuardedReadError error, int errorNumber = 0)
{
    GuardedBytes result;
    result.error = error;
    if (errorNumber != 0)
        result.systemText = qt_error_string(errorNumber);
    return result;
}

// An open descriptor that is closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor)
    {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// The reason a file of this type is not a safe: a folder says so, anything else (a pipe,
// a device, a socket) is no regular file.
GuardedBytes NotRegular(mode_t mode)
{
    GuardedBytes result = Failure(GuardedReadError::CannotOpen);
    result.systemText = S_ISDIR(mode) ? kFolderReason : kNotRegularFileReason;
    return result;
}

struct Opened
{
    GuardedBytes checked;
    qint64 size = 0;
};

// Opens without blocking and checks the descriptor itself, so the file checked is the
// file read.
Opened OpenChecked(const Descriptor &descriptor, qint64 most)
{
    if (descriptor.Get() < 0)
        return {Failure(GuardedReadError::CannotOpen, errno)};
    struct stat status;
    if (::fstat(descriptor.Get(), &status) != 0)
        return {Failure(GuardedReadError::CannotOpen, errno)};
    if (!S_ISREG(status.st_mode))
        return {NotRegular(status.st_mode)};
    if (status.st_size > most)
        return {Failure(GuardedReadError::TooLarge)};
    // Reads of a regular file do not block anyway; the flag goes so that none ever does.
    const int flags = ::fcntl(descriptor.Get(), F_GETFL);
    if (flags >= 0)
        static_cast<void>(::fcntl(descriptor.Get(), F_SETFL, flags & ~O_NONBLOCK));
    Opened opened;
    opened.checked.device = static_cast<quint64>(status.st_dev);
    opened.checked.inode = static_cast<quint64>(status.st_ino);
    opened.checked.size = status.st_size;
    opened.size = status.st_size;
    return opened;
}

int OpenWithoutBlocking(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(),
                  O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// Reads up to `count` bytes; a file that shrank reads as what is there, one that grew is
// cut at `count`.
bool ReadUpTo(int descriptor, QByteArray &bytes, qint64 count)
{
    bytes.resize(count);
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::read(descriptor, bytes.data() + done, size_t(count - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return true;
}

GuardedBytes ReadChecked(const QString &path, qint64 count, qint64 most)
{
    const Descriptor descriptor(OpenWithoutBlocking(path));
    Opened opened = OpenChecked(descriptor, most);
    if (!opened.checked.Ok())
        return opened.checked;
    try {
        const qint64 wanted = count < 0 ? opened.size : std::min(count, opened.size);
        if (!ReadUpTo(descriptor.Get(), opened.checked.bytes, wanted)) {
            const int reason = errno;
            return Failure(GuardedReadError::CannotOpen, reason);
        }
    } catch (const std::bad_alloc &) {
        return Failure(GuardedReadError::CannotOpen, ENOMEM);
    }
    return std::move(opened.checked);
}

} // namespace

GuardedBytes GuardedFile::Read(const QString &path, qint64 most)
{
    return ReadChecked(path, -1, most);
}

GuardedBytes GuardedFile::Check(const QString &path, qint64 most)
{
    const Descriptor descriptor(OpenWithoutBlocking(path));
    return OpenChecked(descriptor, most).checked;
}

bool GuardedFile::Holds(const QString &path, const QByteArray &expected)
{
    constexpr qint64 kPiece = 256 * 1024;
    const Descriptor descriptor(OpenWithoutBlocking(path));
    const Opened opened = OpenChecked(descriptor, kMostSafeFileBytesOfAnyFormat);
    if (!opened.checked.Ok() || opened.size != expected.size())
        return false;
    QByteArray piece;
    for (qint64 done = 0; done < expected.size();) {
        if (!ReadUpTo(descriptor.Get(), piece, std::min(kPiece, expected.size() - done))
            || piece.isEmpty()
            || std::memcmp(piece.constData(), expected.constData() + done, size_t(piece.size()))
                   != 0)
            return false;
        done += piece.size();
    }
    char after = 0;
    // A file that grew since the check holds more than `expected`.
    return ::read(descriptor.Get(), &after, 1) == 0;
}

GuardedBytes GuardedFile::ReadStart(const QString &path, qint64 count, qint64 most)
{
    return ReadChecked(path, count, most);
}
