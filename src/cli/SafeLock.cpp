#include "cli/SafeLock.h"

#include "cli/CliTexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <map>
#include <memory>

namespace {

// The safe's path with links and "." resolved; for a safe not yet written, its folder's.
QString CanonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return info.absoluteFilePath();
    return QDir(folder).filePath(info.fileName());
}

// The locks this process holds, by lock file; they are given back when the process ends.
std::map<QString, std::unique_ptr<QLockFile>> &HeldLocks()
{
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

void IgnoreMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

// The user's runtime folder. Without XDG_RUNTIME_DIR, Qt makes a private folder of its
// own and warns about it; the tool keeps its output free of that warning.
QString RuntimeFolder()
{
    const QtMessageHandler previous = qInstallMessageHandler(IgnoreMessage);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(previous);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

QString SafeLock::LockFilePath(const QString &safePath)
{
    const QByteArray digest
        = QCryptographicHash::hash(CanonicalPath(safePath).toUtf8(), QCryptographicHash::Sha256);
    return QDir(RuntimeFolder())
        .filePath(
            QStringLiteral("coffrel-%1.lock").arg(QString::fromLatin1(digest.toHex().left(32))));
}

CliStatus SafeLock::Take(const QString &path)
{
    const QString lockPath = LockFilePath(path);
    if (HeldLocks().contains(lockPath))
        return CliStatus::Success();
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A lock is stale only when its process is gone, never by its age: a slow write of a
    // large safe must not lose its lock to the next command.
    lock->setStaleLockTime(0);
    if (lock->tryLock(static_cast<int>(kWait.count()))) {
        HeldLocks().emplace(lockPath, std::move(lock));
        return CliStatus::Success();
    }
    if (lock->error() == QLockFile::LockFailedError)
        return CliStatus::Failure(ExitCode::Busy,
                                  CliTexts::kSafeBusy.arg(path).arg(kWait.count() / 1000));
    return CliStatus::Failure(ExitCode::Busy, CliTexts::kCannotLock.arg(path, lockPath));
}
