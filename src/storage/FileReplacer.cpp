#include "storage/FileReplacer.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The text Qt gives when it knows no reason.
bool IsWithoutReason(const QString &text)
{
    return text.isEmpty() || text == QStringLiteral("Unknown error");
}

// Makes the rename of a file in the folder durable; a folder that cannot be synced
// (some network file systems) keeps the file anyway.
void SyncFolderOf(const QString &path)
{
#if defined(Q_OS_UNIX)
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    static_cast<void>(::fsync(descriptor));
    ::close(descriptor);
#else
    static_cast<void>(path);
#endif
}

} // namespace

FileReplacer::FileReplacer(const QString &path)
    : m_path(path)
    , m_file(path)
{}

FileReplacer::~FileReplacer()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

QString FileReplacer::Reason(int errorNumber) const
{
    const QString text = m_file.errorString();
    if (IsWithoutReason(text) && errorNumber != 0)
        return qt_error_string(errorNumber);
    return text;
}

std::optional<QString> FileReplacer::Open()
{
#if defined(Q_OS_UNIX)
    struct stat status;
    m_existed = ::stat(QFile::encodeName(m_path).constData(), &status) == 0;
    if (m_existed) {
        m_mode = status.st_mode & 07777;
        m_owner = status.st_uid;
        m_group = status.st_gid;
    }
#else
    m_existed = QFileInfo::exists(m_path);
#endif
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Reason(errno);
    // A new file is for its owner's eyes only.
    if (!m_existed && !m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString reason = Reason(errno);
        m_file.cancelWriting();
        return reason;
    }
    return std::nullopt;
}

std::optional<QString> FileReplacer::Write(const char *bytes, qint64 count)
{
    errno = 0;
    if (m_file.write(bytes, count) == count)
        return std::nullopt;
    const QString reason = Reason(errno);
    m_file.cancelWriting();
    return reason;
}

std::optional<QString> FileReplacer::KeepOwnerAndMode()
{
#if defined(Q_OS_UNIX)
    if (!m_existed)
        return std::nullopt;
    const int descriptor = m_file.handle();
    // Only root may give a file away; anyone may keep their own owner, and a group they
    // are in. The owner goes first: changing it clears set-user-ID bits.
    if (::fchown(descriptor, m_owner, m_group) != 0)
        static_cast<void>(::fchown(descriptor, static_cast<uid_t>(-1), m_group));
    if (::fchmod(descriptor, m_mode) != 0)
        return qt_error_string(errno);
#endif
    return std::nullopt;
}

std::optional<QString> FileReplacer::Commit()
{
#if defined(Q_OS_UNIX)
    // Written out before the rename: a full disk often shows only here.
    if (::fsync(m_file.handle()) != 0) {
        const QString reason = qt_error_string(errno);
        m_file.cancelWriting();
        return reason;
    }
#endif
    if (const std::optional<QString> failed = KeepOwnerAndMode()) {
        m_file.cancelWriting();
        return failed;
    }
    errno = 0;
    if (!m_file.commit())
        return Reason(errno);
    const QString written = QFileInfo(m_path).canonicalFilePath();
    SyncFolderOf(written.isEmpty() ? m_path : written);
    return std::nullopt;
}
