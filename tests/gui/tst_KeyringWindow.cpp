// The window serving the desktop's keyring on a private session bus, with secret-tool and a
// Python client: what they store is in the tree and undoes, the locked window refuses them
// and its unlock prompt lets them in, and each program is asked before its first read.
#include "GuiTestSupport.h"

#include "app/WindowLock.h"
#include "keyring/SecretServiceProvider.h"
#include "resources/Texts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>

using namespace GuiTest;

namespace {

const QString kPassword = QStringLiteral("Keyring-7");
// One category and nothing under it, so another top-level name in the tree can only come from a
// client's store.
const QString kSafeXml
    = QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Internet\" Descr=\"\"/>"
                     "</Cards></Wallet>");
// Name and value pairs as secret-tool takes them. StoreOne() and Lookup() both append this list,
// so a lookup asks for the very item that was stored.
const QStringList kAttributes{QStringLiteral("service"), QStringLiteral("forge"),
                              QStringLiteral("user"), QStringLiteral("ann")};

// Waits for a started client while the window goes on answering; gives its output.
QString Finish(QProcess &process)
{
    // The window that answers the client over D-Bus lives in this same thread, so a blocking wait
    // would leave the client without its reply. A client that has already ended sends no further
    // finished signal, so the loop is entered only while the process runs.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Writes the input and then closes the channel, since a store reads the secret from its standard
// input up to the end. A lookup passes nothing there.
QString SecretTool(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral("secret-tool"), arguments);
    process.write(input);
    process.closeWriteChannel();
    return Finish(process);
}

QString Lookup()
{
    return SecretTool(QStringList{QStringLiteral("lookup")} + kAttributes);
}

} // namespace

class TestKeyringWindow : public QObject, public SafeWindowTest
{
    Q_OBJECT

    void StoreOne(const QString &secret)
    {
        SecretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=Forge")}
                       + kAttributes,
                   secret.toUtf8());
    }

private slots:
    void init()
    {
        InitProgram();
        State().settings.keyringEnabled = true;
        QVERIFY(StartOnSafe(kSafeXml, kPassword));
        QVERIFY(m_program.window->findChild<SecretServiceProvider *>()->IsRunning());
    }

    void cleanup()
    {
        // The window has to be gone before the bus is asked who owns the name. The empty list of
        // texts means that a test must have read the messages it provoked, so an unexpected
        // question fails here.
        m_program.Stop();
        QVERIFY(ShownTexts().isEmpty());
        // Quitting gave the name up.
        QVERIFY(!QDBusConnection::sessionBus()
                     .interface()
                     ->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                     .value());
    }

    void StoredSecretsShowInTheTreeAndUndo()
    {
        StoreOne(QStringLiteral("first"));
        QCOMPARE(TopLevelNames(State()),
                 QStringList({QStringLiteral("Internet"), QStringLiteral("Secret Service")}));
        QVERIFY(State().session.IsChanged());
        // The answer is queued first, because the question comes up while Lookup() is still
        // waiting for its client.
        MessageBox::QueueAnswer(MessageBox::Answer::Allow);
        QCOMPARE(Lookup(), QStringLiteral("first"));
        QVERIFY(ShownTexts().first().contains(QStringLiteral("\"secret-tool\"")));
        // The Edit menu's Undo takes it back, with editing on.
        State().views->Switches().editing = true;
        m_program.window->Dispatch(CommandId::Undo);
        QCOMPARE(Lookup(), QString());
        QCOMPARE(TopLevelNames(State()), QStringList{QStringLiteral("Internet")});
        // Closing the safe gives the keyring up.
        State().session.Close();
        QVERIFY(!m_program.window->findChild<SecretServiceProvider *>()->IsRunning());
    }

    void TheLockedWindowRefusesUntilItsPromptUnlocks()
    {
        StoreOne(QStringLiteral("kept"));
        // Both clients are allowed beforehand, so no permission question gets mixed up with the
        // unlocking.
        State().settings.keyringAllowedPrograms
            = {QStringLiteral("secret-tool"), QStringLiteral("python3")};
        m_program.window->Lock()->LockNow();
        QVERIFY(State().session.IsLocked());
        QCOMPARE(Lookup(), QString());

        // The client's unlock waits on the window's own unlock field.
        auto *provider = m_program.window->findChild<SecretServiceProvider *>();
        // The spy exists before the client starts, so the request can't slip by unseen. Waiting on
        // it also runs the event loop in which the window receives the client's call.
        QSignalSpy asked(provider, &SecretServiceProvider::UnlockRequested);
        QProcess client;
        client.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(COFFREL_SECRET_CLIENT), QStringLiteral("dh"),
                      QStringLiteral("unlock")});
        QVERIFY(asked.wait());
        QVERIFY(State().session.IsLocked());
        auto *field = m_program.window->findChild<QLineEdit *>(QStringLiteral("unlockPassword"));
        QVERIFY(field && field->isVisible());
        field->setText(kPassword);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(Finish(client), QStringLiteral("unlocked"));
        QCOMPARE(Lookup(), QStringLiteral("kept"));
    }

    void EachProgramIsAskedOnceAndAlwaysAllowIsRemembered()
    {
        // Three lookups follow the one store: denied, answered with always allow, then let in with
        // no answer queued. Reading the texts empties the list, so each count covers one lookup.
        StoreOne(QStringLiteral("asked"));
        MessageBox::QueueAnswer(MessageBox::Answer::Deny);
        QCOMPARE(Lookup(), QString());
        QCOMPARE(ShownTexts().size(), 1);
        MessageBox::QueueAnswer(MessageBox::Answer::AlwaysAllow);
        QCOMPARE(Lookup(), QStringLiteral("asked"));
        QCOMPARE(ShownTexts().size(), 1);
        QCOMPARE(State().settings.keyringAllowedPrograms,
                 QStringList{QStringLiteral("secret-tool")});
        // The settings are read back while the program still runs, so the permission has to be
        // saved at once and not merely at exit.
        QCOMPARE(LoadSettings().keyringAllowedPrograms, QStringList{QStringLiteral("secret-tool")});
        QCOMPARE(Lookup(), QStringLiteral("asked"));
        // No secret is ever kept in the settings.
        QVERIFY(
            !FileBytes(
                 QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Cfl.conf")))
                 .contains("asked"));
    }

    // Opens the options dialog, copies its keyring line and rejects it, so no setting changes.
    // Though it stands among the slots, QtTest does not run it as a test, because it returns a
    // value.
    QString OptionsStatus()
    {
        QString status;
        ModalDialog::QueueScript([&status](ModalDialog &dialog) {
            status = dialog.findChild<QLabel *>(QStringLiteral("keyringStatus"))->text();
            dialog.reject();
        });
        m_program.window->Dispatch(CommandId::Options);
        return status;
    }

    void TheOptionsSayWhoServesTheKeyring()
    {
        QCOMPARE(OptionsStatus(), Texts::kKeyringServing);
        // With another program on the name, the window leaves it alone and names it.
        m_program.Stop();
        // A connection of its own makes the bus see a separate owner, although it belongs to this
        // same process. It can take the name only after Stop() has released it.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                              QStringLiteral("otherKeyring"));
        QVERIFY(other.registerService(QStringLiteral("org.freedesktop.secrets")));
        m_program.Start();
        QVERIFY(OpenThroughMenu(SafePath(), kPassword));
        QVERIFY(!m_program.window->findChild<SecretServiceProvider *>()->IsRunning());
        // The name is now owned by this test process, so the status line has to show the kernel's
        // name for it. The file ends in a newline, hence the trimming.
        QFile comm(QStringLiteral("/proc/self/comm"));
        QVERIFY(comm.open(QIODevice::ReadOnly));
        QCOMPARE(OptionsStatus(),
                 Texts::kKeyringOwnedBy.arg(QString::fromUtf8(comm.readAll()).trimmed()));
        // Released here so that cleanup() finds the name without an owner.
        QVERIFY(other.unregisterService(QStringLiteral("org.freedesktop.secrets")));
        QDBusConnection::disconnectFromBus(QStringLiteral("otherKeyring"));
    }
};

COFFREL_GUI_TEST_MAIN(TestKeyringWindow)
#include "tst_KeyringWindow.moc"
