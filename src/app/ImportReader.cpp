/*
 * Runs one read at a time on a worker thread and delivers its result on this object's thread,
 * through a slot both threads share and a queued call to Deliver.
 */
#include "app/ImportReader.h"

#include <QThread>

#include <new>
#include <utility>

ImportReader::ImportReader(QObject *parent)
    : QObject(parent)
{}

ImportReader::~ImportReader()
{
    if (!m_thread)
        return;
    disconnect(m_thread, nullptr, this, nullptr);
    // Deleting a QThread that still runs aborts the program.
    m_thread->wait();
    delete m_thread;
}

bool ImportReader::Start(Read read, Done done)
{
    if (m_thread)
        return false;
    m_result = std::make_shared<std::optional<ForeignRead>>();
    m_done = std::move(done);
    // The worker holds its own reference to the slot and touches no member.
    m_thread = QThread::create([read = std::move(read), result = m_result] {
        try {
            *result = read();
        } catch (const std::bad_alloc &) {
            *result = ForeignRead::Failure(ImportError::OutOfMemory, QString());
        }
    });
    connect(m_thread, &QThread::finished, this, &ImportReader::Deliver);
    m_thread->start();
    return true;
}

void ImportReader::Deliver()
{
    QThread *thread = std::exchange(m_thread, nullptr);
    thread->wait();
    thread->deleteLater();
    const std::shared_ptr<std::optional<ForeignRead>> result = std::exchange(m_result, nullptr);
    // Emptied before the call, so a Start inside `done` keeps its new values.
    const Done done = std::exchange(m_done, nullptr);
    // Not running any more: `done` may start the next read.
    if (result && *result && done)
        done(**result);
    emit Finished();
}
