#include "storage/SafeFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A file system without locks: the writers go on without one.
bool LocksUnsupported(int errorNumber)
{
    return errorNumber == ENOLCK || errorNumber == EOPNOTSUPP || errorNumber == EINVAL;
}

void CloseDescriptor(int &descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

enum class Attempt { Taken, Busy, Failed, Unsupported };

Attempt TryLock(int descriptor)
{
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return Attempt::Taken;
    if (errno == EWOULDBLOCK || errno == EINTR)
        return Attempt::Busy;
    return LocksUnsupported(errno) ? Attempt::Unsupported : Attempt::Failed;
}

// Tries until the lock is had or the time is up, sleeping a little longer each time up
// to a few milliseconds: holders keep it only for a write.
Attempt LockWaiting(int descriptor, std::chrono::steady_clock::time_point until)
{
    std::chrono::microseconds pause{200};
    for (;;) {
        const Attempt attempt = TryLock(descriptor);
        if (attempt != Attempt::Busy || std::chrono::steady_clock::now() >= until)
            return attempt;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds{5000});
    }
}

QString FolderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

SafeFileLock::~SafeFileLock()
{
    Release();
}

SafeFileLock::SafeFileLock(SafeFileLock &&other) noexcept
    : m_folder(std::exchange(other.m_folder, -1))
    , m_file(std::exchange(other.m_file, -1))
    , m_error(std::exchange(other.m_error, LockError::CannotLock))
    , m_systemText(std::move(other.m_systemText))
{}

SafeFileLock &SafeFileLock::operator=(SafeFileLock &&other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    m_folder = std::exchange(other.m_folder, -1);
    m_file = std::exchange(other.m_file, -1);
    m_error = std::exchange(other.m_error, LockError::CannotLock);
    m_systemText = std::move(other.m_systemText);
    return *this;
}

void SafeFileLock::Release()
{
    // Closing the last descriptor of a lock gives it back.
    CloseDescriptor(m_file);
    CloseDescriptor(m_folder);
}

SafeFileLock SafeFileLock::Take(const QString &path, std::chrono::milliseconds wait)
{
    SafeFileLock lock;
    const auto until = std::chrono::steady_clock::now() + wait;
    lock.m_folder
        = ::open(QFile::encodeName(FolderOf(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.m_folder < 0) {
        lock.m_error = LockError::NoFolder;
        lock.m_systemText = qt_error_string(errno);
        return lock;
    }
    const Attempt folder = LockWaiting(lock.m_folder, until);
    if (folder == Attempt::Busy || folder == Attempt::Failed) {
        lock.m_error = folder == Attempt::Busy ? LockError::Busy : LockError::CannotLock;
        lock.m_systemText = qt_error_string(errno);
        lock.Release();
        return lock;
    }
    // The file's own lock, taken second by every writer, joins the links of one safe. A
    // pipe or a device is never opened for it: no lock is needed to refuse those.
    lock.m_file
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (lock.m_file >= 0 && LockWaiting(lock.m_file, until) == Attempt::Busy) {
        lock.m_error = LockError::Busy;
        lock.Release();
        return lock;
    }
    lock.m_error = LockError::None;
    return lock;
}
