#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Watches one safe file for another program writing it. A writer that replaces the file
// (as the program and the tool do, through a renamed temporary) ends the system's watch
// of the old file, so the file's folder is watched too and the file is watched again
// after each change. A burst of changes gives one Touched, once the file has settled.
class SafeFileWatcher : public QObject
{
    Q_OBJECT
public:
    // How long the file must be quiet before Touched.
    static constexpr int kSettleMilliseconds = 150;

    explicit SafeFileWatcher(QObject *parent = nullptr);

    // Watches the file at `path`, or nothing for an empty path.
    void Watch(const QString &path);

signals:
    // The file or its folder changed; whether the file's content did is for the listener
    // to find out.
    void Touched();

private:
    void Changed();
    void Settled();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_path;
};
