#pragma once

#include <QString>

#include <chrono>

// Why a safe's lock could not be had.
enum class LockError {
    None = 0,
    Busy,       // another writer held it for the whole wait
    CannotLock, // the folder cannot be locked
    NoFolder,   // the safe's folder is missing or cannot be opened: nothing can be written
};

// The lock every writer of a safe takes around its re-read, compare, write and replace: a
// `flock` on the safe's folder, and on the safe's file itself while it exists, so that
// hard links of one safe in different folders share a lock too. Every process that can
// read the folder shares it, whatever its environment or user; it makes no file a sync
// tool would copy, and the system releases it when the holder ends, also when it dies. A
// file system that does not lock (some network ones) gives no lock and no error: the
// checked replace still guards the file.
class SafeFileLock
{
public:
    // How long a writer waits for another one's lock before it gives up.
    static constexpr std::chrono::milliseconds kWait{10000};

    SafeFileLock() = default;
    ~SafeFileLock();
    SafeFileLock(SafeFileLock &&other) noexcept;
    SafeFileLock &operator=(SafeFileLock &&other) noexcept;
    SafeFileLock(const SafeFileLock &) = delete;
    SafeFileLock &operator=(const SafeFileLock &) = delete;

    // Takes the lock of the safe at `path`, waiting up to `wait`.
    [[nodiscard]] static SafeFileLock Take(const QString &path,
                                           std::chrono::milliseconds wait = kWait);

    LockError Error() const { return m_error; }
    const QString &SystemText() const { return m_systemText; }
    bool Held() const { return m_error == LockError::None; }
    // Gives the lock back before the object goes.
    void Release();

private:
    int m_folder = -1;
    int m_file = -1;
    LockError m_error = LockError::CannotLock;
    QString m_systemText;
};
