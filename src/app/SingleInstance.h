#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

// Keeps one running program per user. A later start asks the running one to come to the
// front and then ends; the running one hears of it through ActivationRequested.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name = DefaultName(), QObject *parent = nullptr);

    // The per-user socket the running program listens on, in the user's runtime folder;
    // empty when the user has no private one, and then there is no single instance.
    static QString DefaultName();

    // Tells a running program to come to the front and, with a path, to open that safe;
    // gives whether one took the request.
    bool ActivateRunning(const QString &safePath = QString()) const;
    // Starts taking requests of later starts; gives whether it listens.
    bool Listen();

    // Brings the window to the front, or the modal dialog in front of it.
    static void RaiseWindow(QWidget *window);

Q_SIGNALS:
    void ActivationRequested();
    // A later start named a safe: the running program opens it (after its save question).
    void OpenRequested(const QString &safePath);

private:
    void TakeConnection();
    void ReadRequest(QLocalSocket *socket);

    QString m_name;
    QLocalServer *m_server = nullptr;
};
