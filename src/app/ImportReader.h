#pragma once

#include "interop/ForeignRead.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QThread;

// Reads another program's file into cards on a thread of its own, so the window keeps
// painting while a KeePass database's key is derived, and hands the cards back on the
// window's thread. One read at a time.
class ImportReader : public QObject
{
    Q_OBJECT
public:
    using Read = std::function<ForeignRead()>;
    using Done = std::function<void(ForeignRead &)>;

    explicit ImportReader(QObject *parent = nullptr);
    // Waits for a read still running; its cards are dropped.
    ~ImportReader() override;

    // Runs `read` on the thread, then `done` with what it read here; false while a read
    // runs.
    [[nodiscard]] bool Start(Read read, Done done);
    // From Start until `done` has returned.
    [[nodiscard]] bool IsRunning() const { return m_thread != nullptr; }

signals:
    // After `done` has returned.
    void Finished();

private:
    void Deliver();

    QThread *m_thread = nullptr;
    std::shared_ptr<std::optional<ForeignRead>> m_result;
    Done m_done;
};
