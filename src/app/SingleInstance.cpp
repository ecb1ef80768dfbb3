#include "app/SingleInstance.h"

#include "app/RuntimeFolder.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
// Followed by the safe's path in UTF-8 and a line feed.
const QByteArray kOpenRequest = QByteArrayLiteral("open ");
constexpr int kRequestTimeoutMilliseconds = 2000;

QString UserId()
{
#ifdef Q_OS_UNIX
    return QString::number(getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{}

QString SingleInstance::DefaultName()
{
    // The user's own runtime folder, where other users cannot put a socket of that name.
    // Without one there is no name: a socket in the shared temporary folder is not used.
    const QString runtime = RuntimeFolder::Prepare();
    if (runtime.isEmpty())
        return {};
    return runtime + QStringLiteral("/coffrel-") + UserId();
}

bool SingleInstance::ActivateRunning(const QString &safePath) const
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kRequestTimeoutMilliseconds))
        return false;
    socket.write(kActivateRequest);
    if (!safePath.isEmpty())
        socket.write(kOpenRequest + safePath.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(kRequestTimeoutMilliseconds))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Listen()
{
    if (m_name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::TakeConnection);
    if (m_server->listen(m_name))
        return true;
    // Nobody answered under the name, so it is left over from a program that crashed.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

void SingleInstance::RaiseWindow(QWidget *window)
{
    QWidget *front = QApplication::activeModalWidget();
    if (!front)
        front = window;
    if (!front)
        return;
    if (front->isMinimized())
        front->showNormal();
    front->show();
    front->raise();
    front->activateWindow();
}

void SingleInstance::TakeConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        if (socket->bytesAvailable() > 0)
            ReadRequest(socket);
    }
}

void SingleInstance::ReadRequest(QLocalSocket *socket)
{
    QList<QByteArray> lines;
    while (socket->canReadLine())
        lines.append(socket->readLine());
    // The socket may be gone once a receiver has run a dialog of its own, so it is read
    // to the end first.
    for (const QByteArray &line : lines) {
        if (line == kActivateRequest)
            emit ActivationRequested();
        else if (line.startsWith(kOpenRequest) && line.endsWith('\n'))
            emit OpenRequested(QString::fromUtf8(line.mid(kOpenRequest.size()).chopped(1)));
    }
}
