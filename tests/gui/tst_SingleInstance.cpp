/*
 * Plays both the running program and a later start within one process, as two SingleInstance
 * objects that share a name. The first must be listening before the second calls ActivateRunning,
 * and signal spies or a slot then show what arrived: a bare activation, or an activation together
 * with a path to open. The last tests cover the default name and which window is brought forward.
 */
#include "app/SingleInstance.h"

#include <QApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUuid>

// One program per user: a later start reaches the running one and asks it forward.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private:
    static QString UniqueName()
    {
        // A random name for each call keeps tests apart from each other and from a program that is
        // really running.
        return QStringLiteral("coffrel-test-") + QUuid::createUuid().toString(QUuid::Id128);
    }

private Q_SLOTS:
    void laterStartReachesTheRunningOne()
    {
        const QString name = UniqueName();
        SingleInstance running(name);
        QVERIFY(running.Listen());
        // The spy must exist before the request is sent, as it records only what is emitted after
        // its creation.
        QSignalSpy activated(&running, &SingleInstance::ActivationRequested);
        // The sender is a temporary and is destroyed at the end of this statement, before the wait
        // begins. The request has to outlive it.
        QVERIFY(SingleInstance(name).ActivateRunning());
        QVERIFY(activated.wait(5000));
        QCOMPARE(activated.count(), 1);
    }

    // A later "coffrel other.cfl" hands its safe to the running one, whatever the path holds.
    void laterStartHandsOverItsSafe()
    {
        const QString name = UniqueName();
        SingleInstance running(name);
        QVERIFY(running.Listen());
        QSignalSpy activated(&running, &SingleInstance::ActivationRequested);
        QSignalSpy opened(&running, &SingleInstance::OpenRequested);
        // Spaces, an umlaut and the word "open" inside the path check that it arrives whole and is
        // not split or misread as part of the message.
        const QString path = QStringLiteral("/home/user/Sichere Dateien/Zähler open.cfl");
        QVERIFY(SingleInstance(name).ActivateRunning(path));
        QVERIFY(opened.wait(5000));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.constFirst().constFirst().toString(), path);
        // Handing over a safe also asks the window forward, and does so once.
        QCOMPARE(activated.count(), 1);
    }

    // The running one answers with a dialog of its own (the save question, the password)
    // while the later start has long gone.
    void requestSurvivesADialogInItsReceiver()
    {
        const QString name = UniqueName();
        SingleInstance running(name);
        QVERIFY(running.Listen());
        QStringList opened;
        connect(&running, &SingleInstance::OpenRequested, this, [&opened](const QString &path) {
            // The nested loop stands in for a modal dialog: events go on being handled for 200 ms
            // while the signal's handler has not yet returned.
            QEventLoop dialog;
            QTimer::singleShot(200, &dialog, &QEventLoop::quit);
            dialog.exec();
            opened.append(path);
        });
        QVERIFY(SingleInstance(name).ActivateRunning(QStringLiteral("/safes/a.cfl")));
        QTRY_COMPARE(opened, QStringList{QStringLiteral("/safes/a.cfl")});
        // Events that come late, after the handler is done, get a moment to run while the instance
        // still exists.
        QTest::qWait(100);
    }

    void firstStartFindsNobody() { QVERIFY(!SingleInstance(UniqueName()).ActivateRunning()); }

    void nameBelongsToTheUser()
    {
        // Takes the part after the last slash, so "/tmp/coffrel-abc" gives "coffrel-abc"; a name
        // without a slash stays whole.
        const QString name = SingleInstance::DefaultName().section(QLatin1Char('/'), -1);
        QVERIFY(name.startsWith(QStringLiteral("coffrel-")));
        QVERIFY(name.size() > QStringLiteral("coffrel-").size());
    }

    void raiseWindowPrefersTheModalDialog()
    {
        QWidget window;
        window.show();
        QWidget dialog(&window, Qt::Dialog);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Makes sure the dialog really counts as modal, or the check on RaiseWindow would prove
        // nothing.
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        SingleInstance::RaiseWindow(&window);
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "tst_SingleInstance.moc"
