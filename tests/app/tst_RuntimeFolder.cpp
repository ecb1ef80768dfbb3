/*
 * Checks how RuntimeFolder picks the program's private folder, on real folders with real
 * permissions. A table drives the first test: its words name the kind of folder to make at each
 * place, and the test builds them under a fresh temporary root, calls Choose and compares the
 * path, plus the mode when the fallback is taken. The second test runs Prepare on the process's
 * own environment and checks the variable it leaves behind.
 */
#include "app/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

// The folder of the program's socket: the session's, the system's private one, or one
// made private in the user's cache; never a folder someone else could have made.
class RuntimeFolderTest : public QObject
{
    Q_OBJECT

private:
    // A fresh folder for each case, so no case sees the folders of another.
    std::unique_ptr<QTemporaryDir> m_root;

    // An empty name stays an empty path, so a row can say that the environment names no folder,
    // and an empty expected cell equals the empty result Choose gives for none.
    QString PathOf(const QString &name) const
    {
        return name.isEmpty() ? QString() : m_root->filePath(name);
    }

    // The mode mkpath gives depends on the umask, so the permissions are set afterwards to exactly
    // these. A failing QVERIFY leaves this helper only, not the test that called it.
    void MakeFolder(const QString &name, QFile::Permissions permissions) const
    {
        QVERIFY(QDir().mkpath(PathOf(name)));
        QVERIFY(QFile::setPermissions(PathOf(name), permissions));
    }

private Q_SLOTS:
    // Runs before each row too; assigning a new folder deletes the previous one with its contents.
    void init() { m_root = std::make_unique<QTemporaryDir>(); }

    void choosesThePrivateFolder_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("system");   // made 0700 when "private", 0755 when "open"
        QTest::addColumn<QString>("fallback"); // as the system folder; "missing" is not made
        QTest::addColumn<QString>("expected"); // which of the three, or empty for none

        // Nothing is made at the session's path: the row expects it back as it was given, ahead of
        // a private system folder.
        QTest::newRow("the session's folder") << "session"
                                              << "private"
                                              << "missing"
                                              << "session";
        QTest::newRow("the system's private folder") << ""
                                                     << "private"
                                                     << "missing"
                                                     << "system";
        QTest::newRow("no system folder: the fallback is made") << ""
                                                                << "missing"
                                                                << "missing"
                                                                << "fallback";
        QTest::newRow("a system folder others can enter is passed over") << ""
                                                                         << "open"
                                                                         << "missing"
                                                                         << "fallback";
        QTest::newRow("a private fallback is taken again") << ""
                                                           << "missing"
                                                           << "private"
                                                           << "fallback";
        QTest::newRow("an open fallback is not taken over") << ""
                                                            << "missing"
                                                            << "open"
                                                            << "";
        QTest::newRow("a link as the fallback is not followed") << ""
                                                                << "missing"
                                                                << "link"
                                                                << "";
    }

    void choosesThePrivateFolder()
    {
        QFETCH(QString, environment);
        QFETCH(QString, system);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QVERIFY(m_root->isValid());
        const QString target = QStringLiteral("target");
        // The link's target is private itself, so in the link row only the link can be the reason
        // for the refusal.
        MakeFolder(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The word missing fits no branch and leaves the place empty; for a link only the parent
        // folder is made, since the link itself takes the last name.
        const auto prepare = [&](const QString &name, const QString &kind) {
            if (kind == QLatin1String("private"))
                MakeFolder(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            else if (kind == QLatin1String("open"))
                MakeFolder(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                     | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                     | QFile::ExeOther);
            else if (kind == QLatin1String("link"))
                QVERIFY(QDir().mkpath(QFileInfo(PathOf(name)).path())
                        && QFile::link(PathOf(target), PathOf(name)));
        };
        prepare(QStringLiteral("system"), system);
        prepare(QStringLiteral("cache/coffrel/runtime"), fallback);
        const QString fallbackPath = PathOf(QStringLiteral("cache/coffrel/runtime"));
        const QString chosen = RuntimeFolder::Choose(
            PathOf(environment), PathOf(QStringLiteral("system")), fallbackPath);
        const QString expectedPath
            = expected == QLatin1String("fallback") ? fallbackPath : PathOf(expected);
        QCOMPARE(chosen, expectedPath);
        if (expected == QLatin1String("fallback")) {
            struct stat status = {};
            // lstat looks at the entry itself rather than through a link, and 07777 takes in the
            // set-id and sticky bits, so the mode has to be exactly 0700.
            QCOMPARE(::lstat(QFile::encodeName(chosen).constData(), &status), 0);
            QCOMPARE(status.st_mode & 07777, static_cast<mode_t>(S_IRWXU));
        }
    }

    // Without XDG_RUNTIME_DIR the program sets it to the folder it chose, so Qt takes the
    // same one instead of warning and making its own in /tmp.
    void prepareSetsTheVariableWhenUnset()
    {
        QVERIFY(m_root->isValid());
        // Neither unset nor cache exists yet. The checks pin what the folder must be, not which
        // one it is.
        const QByteArray cache = QFile::encodeName(PathOf(QStringLiteral("unset/cache")));
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_CACHE_HOME", cache);
        const QString folder = RuntimeFolder::Prepare();
        QVERIFY(!folder.isEmpty());
        QVERIFY(RuntimeFolder::IsPrivate(folder));
        QCOMPARE(qEnvironmentVariable("XDG_RUNTIME_DIR"), folder);
        QVERIFY(!folder.startsWith(QDir::tempPath() + QStringLiteral("/runtime-")));
    }
};

QTEST_GUILESS_MAIN(RuntimeFolderTest)
#include "tst_RuntimeFolder.moc"
