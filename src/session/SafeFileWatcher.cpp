/*
 * Turns raw file and folder notifications into one Touched: each restarts a single-shot timer,
 * whose timeout renews the file's watch before the signal goes out.
 */
#include "session/SafeFileWatcher.h"

#include <QFileInfo>

SafeFileWatcher::SafeFileWatcher(QObject *parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SafeFileWatcher::Changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SafeFileWatcher::Changed);
    connect(&m_settle, &QTimer::timeout, this, &SafeFileWatcher::Settled);
}

void SafeFileWatcher::Watch(const QString &path)
{
    // A timeout still pending for the previous path would otherwise send Touched for the new one.
    m_settle.stop();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    m_path = path;
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    m_watcher.addPath(file.absolutePath());
    if (file.exists())
        m_watcher.addPath(file.absoluteFilePath());
}

void SafeFileWatcher::Changed()
{
    // Starting a running timer restarts it: changes at 0 and 100 ms give one Touched at about 250
    // ms.
    m_settle.start();
}

void SafeFileWatcher::Settled()
{
    // A file replaced by a rename is a new file to the system: watch it again.
    const QFileInfo file(m_path);
    if (file.exists() && !m_watcher.files().contains(file.absoluteFilePath()))
        m_watcher.addPath(file.absoluteFilePath());
    emit Touched();
}
