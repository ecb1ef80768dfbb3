#include "storage/FileReplacer.h"

#include "storage/GuardedFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(const QString &)> &BeforeReplace()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

QByteArray Encoded(const QString &path)
{
    return QFile::encodeName(path);
}

QString Reason(int errorNumber)
{
    return qt_error_string(errorNumber);
}

// Makes the rename of a file in the folder durable; a folder that cannot be synced
// (some network file systems) keeps the file anyway.
void SyncFolderOf(const QString &path)
{
    const int descriptor = ::open(Encoded(QFileInfo(path).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    static_cast<void>(::fsync(descriptor));
    ::close(descriptor);
}

// The file a link names, also when that file does not exist yet.
QString ReplacedPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// The exchange is missing on this system or this folder's file system.
bool ExchangeUnsupported(int errorNumber)
{
    return errorNumber == EINVAL || errorNumber == ENOSYS || errorNumber == EOPNOTSUPP;
}

// A version of the file that nothing can be lost from: none, or not a safe's file at all.
std::optional<QByteArray> VersionAt(const QString &path)
{
    GuardedBytes read = GuardedFile::Read(path);
    if (!read.Ok())
        return std::nullopt;
    return std::move(read.bytes);
}

ReplaceResult Changed(QByteArray found, bool replaced)
{
    ReplaceResult result;
    result.changed = true;
    result.found = std::move(found);
    result.replaced = replaced;
    return result;
}

ReplaceResult Replaced()
{
    ReplaceResult result;
    result.replaced = true;
    return result;
}

ReplaceResult Failed(const QString &reason)
{
    ReplaceResult result;
    result.failure = reason;
    return result;
}

} // namespace

FileReplacer::FileReplacer(const QString &path, ReplacedMode mode)
    : m_path(ReplacedPath(path))
    , m_replacedMode(mode)
{}

FileReplacer::~FileReplacer()
{
    RemoveTemporary();
}

void FileReplacer::SetBeforeReplace(std::function<void(const QString &)> hook)
{
    BeforeReplace() = std::move(hook);
}

void FileReplacer::RemoveTemporary()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.isEmpty())
        ::unlink(Encoded(m_temporary).constData());
    m_temporary.clear();
}

std::optional<QString> FileReplacer::Open()
{
    struct stat status;
    m_existed = ::stat(Encoded(m_path).constData(), &status) == 0;
    // Only a file is replaced: a folder, a pipe or a device stays where it is.
    if (m_existed && !S_ISREG(status.st_mode))
        return Reason(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    if (m_existed) {
        m_mode = status.st_mode & 07777;
        m_owner = status.st_uid;
        m_group = status.st_gid;
    }
    // A new file is for its owner's eyes only: the temporary is made so.
    QByteArray name = Encoded(m_path + QStringLiteral(".XXXXXX"));
    m_descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_descriptor < 0)
        return Reason(errno);
    m_temporary = QFile::decodeName(name);
    return std::nullopt;
}

std::optional<QString> FileReplacer::Write(const char *bytes, qint64 count)
{
    while (count > 0) {
        const ssize_t written = ::write(m_descriptor, bytes, size_t(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const QString reason = Reason(written < 0 ? errno : ENOSPC);
            RemoveTemporary();
            return reason;
        }
        bytes += written;
        count -= written;
    }
    return std::nullopt;
}

std::optional<QString> FileReplacer::KeepOwnerAndMode()
{
    // The temporary file was made for its owner's eyes only.
    if (!m_existed || m_replacedMode == ReplacedMode::OwnerOnly)
        return std::nullopt;
    // Only root may give a file away; anyone may keep their own owner, and a group they
    // are in. The owner goes first: changing it clears set-user-ID bits.
    if (::fchown(m_descriptor, m_owner, m_group) != 0)
        static_cast<void>(::fchown(m_descriptor, static_cast<uid_t>(-1), m_group));
    if (::fchmod(m_descriptor, m_mode) != 0)
        return Reason(errno);
    return std::nullopt;
}

std::optional<QString> FileReplacer::Finish()
{
    if (m_descriptor < 0)
        return Reason(EBADF);
    // Written out before the rename: a full disk often shows only here.
    std::optional<QString> failed;
    if (::fsync(m_descriptor) != 0)
        failed = Reason(errno);
    if (!failed)
        failed = KeepOwnerAndMode();
    if (!failed && ::close(m_descriptor) != 0)
        failed = Reason(errno);
    m_descriptor = -1;
    if (failed)
        RemoveTemporary();
    if (!failed && BeforeReplace())
        BeforeReplace()(m_path);
    return failed;
}

std::optional<QString> FileReplacer::Commit()
{
    if (const std::optional<QString> failed = Finish())
        return failed;
    if (::rename(Encoded(m_temporary).constData(), Encoded(m_path).constData()) != 0) {
        const QString reason = Reason(errno);
        RemoveTemporary();
        return reason;
    }
    m_temporary.clear();
    SyncFolderOf(m_path);
    return std::nullopt;
}

ReplaceResult FileReplacer::CommitExpecting(const QByteArray &expected)
{
    if (const std::optional<QString> failed = Finish())
        return Failed(*failed);
    ReplaceResult result = Exchange(expected);
    RemoveTemporary();
    if (result.replaced)
        SyncFolderOf(m_path);
    return result;
}

ReplaceResult FileReplacer::Exchange(const QByteArray &expected)
{
    const QByteArray temporary = Encoded(m_temporary);
    const QByteArray path = Encoded(m_path);
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE)
        == 0) {
        // The old file now has the temporary's name, and is gone with it. It is compared
        // with the version read as it is read; only another version is read whole.
        if (GuardedFile::Holds(m_temporary, expected))
            return Replaced();
        const std::optional<QByteArray> swapped = VersionAt(m_temporary);
        if (!swapped || *swapped == expected)
            return Replaced();
        return Changed(*swapped, true);
    }
    if (errno == ENOENT) {
        // No file to exchange with: a new one goes in unless one appeared meanwhile.
        if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, path.constData(),
                        RENAME_NOREPLACE)
            == 0) {
            m_temporary.clear();
            return Replaced();
        }
        if (errno != EEXIST && !ExchangeUnsupported(errno))
            return Failed(Reason(errno));
    } else if (!ExchangeUnsupported(errno)) {
        return Failed(Reason(errno));
    }
    return CompareThenRename(expected);
}

ReplaceResult FileReplacer::CompareThenRename(const QByteArray &expected)
{
    const std::optional<QByteArray> now = VersionAt(m_path);
    if (now && *now != expected)
        return Changed(*now, false);
    if (::rename(Encoded(m_temporary).constData(), Encoded(m_path).constData()) != 0)
        return Failed(Reason(errno));
    m_temporary.clear();
    return Replaced();
}
