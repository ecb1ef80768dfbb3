#include "app/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kVariable = "XDG_RUNTIME_DIR";

// Makes the folder and its missing parents; the folder itself gets 0700 whatever the
// umask.
bool MakePrivate(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    return ::chmod(native.constData(), S_IRWXU) == 0;
}

QString CacheFallback()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/coffrel/runtime");
}

} // namespace

bool RuntimeFolder::IsPrivate(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat status = {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid()
           && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString RuntimeFolder::Choose(const QString &fromEnvironment, const QString &systemFolder,
                              const QString &fallback)
{
    // A folder the session set up is the session's choice, as for every other program.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (IsPrivate(systemFolder))
        return systemFolder;
    if (IsPrivate(fallback))
        return fallback;
    // A fallback that exists but is not private (a link, another owner) is not taken over.
    if (!QFileInfo::exists(fallback) && MakePrivate(fallback) && IsPrivate(fallback))
        return fallback;
    return {};
}

QString RuntimeFolder::Prepare()
{
    const QString fromEnvironment = qEnvironmentVariable(kVariable);
    const QString systemFolder = QStringLiteral("/run/user/%1").arg(::getuid());
    const QString folder = Choose(fromEnvironment, systemFolder, CacheFallback());
    if (fromEnvironment.isEmpty() && !folder.isEmpty())
        qputenv(kVariable, QFile::encodeName(folder));
    return folder;
}
