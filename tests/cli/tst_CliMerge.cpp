#include "storage/SafeFile.h"

#include "CliTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kCli = QStringLiteral(COFFREL_CLI_PATH);
const QString kPassword = QStringLiteral("secret");

QString Safe(const QString &cards)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">")
           + cards + QStringLiteral("</Category></Cards></Wallet>");
}

QString Card(const QString &name, const QString &user, const QString &password)
{
    return QStringLiteral("<Card Name=\"%1\"><Value Name=\"User\">%2</Value>"
                          "<Value Name=\"Password\">%3</Value></Card>")
        .arg(name, user, password);
}

SafeDocument Parsed(const QString &text)
{
    SafeDocument document;
    if (SafeDocument::Parse(text, &document) != DomCode::Ok)
        qWarning("could not parse %s", qPrintable(text));
    return document;
}

QString TextOf(const QString &path, const QString &password = kPassword)
{
    const OpenResult opened = OpenSafeFile(path, password);
    return opened.Ok() ? opened.document.XmlText() : QStringLiteral("(does not open)");
}

} // namespace

// diff, merge and the lock, run as the real coffrel-cli with passwords piped in.
class TestCliMerge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void diffListsDifferencesAndExitsLikeDiff_data();
    void diffListsDifferencesAndExitsLikeDiff();
    void diffAsJson();
    void mergeWritesBothChanges_data();
    void mergeWritesBothChanges();
    void eachPasswordIsAskedOnce();
    void aLockedSafeMakesTheCommandGiveUp();
    void twoCommandsInALoopLoseNothing();
    void gitMergesTwoBranchesThroughTheDriver();

private:
    QString MakeSafe(const QString &name, const QString &text, const QString &password = kPassword);

    CliRunner m_cli;
};

QString TestCliMerge::MakeSafe(const QString &name, const QString &text, const QString &password)
{
    const QString path = m_cli.Path(name);
    if (!SaveSafeFile(Parsed(text), path, password).Ok())
        qWarning("could not write %s", qPrintable(path));
    return path;
}

void TestCliMerge::initTestCase()
{
    QVERIFY(m_cli.IsValid());
}

void TestCliMerge::diffListsDifferencesAndExitsLikeDiff_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");

    const QString first = Card("Mail", "me", "m0") + Card("Bank", "me", "b0");
    QTest::newRow("equal") << Safe(first) << QStringList() << 0 << QString();
    const QString second = Safe(Card("Mail", "me", "m1") + Card("Shop", "you", "s0"));
    QTest::newRow("values hidden")
        << second << QStringList() << 1
        << QStringLiteral("~ Web/Mail: Password: * -> *\n+ Web/Shop\n- Web/Bank\n");
    QTest::newRow("values shown") << Safe(Card("Mail", "me", "m1\nline") + Card("Bank", "me", "b0")
                                          + "<Category Name=\"A/B\" "
                                            "Descr=\"\"/>")
                                  << QStringList{QStringLiteral("--show-values")} << 1
                                  << QStringLiteral(
                                         "~ Web/Mail: Password: m0 -> m1\\nline\n+ Web/A\\/B/\n");
    QTest::newRow("order, a comment and an attribute")
        << Safe("<!-- moved -->" + Card("Bank", "me", "b0")
                + Card("Mail", "me", "m0")
                      .replace("<Card Name=\"Mail\"", "<Card Name=\"Mail\" Color=\"red\""))
        << QStringList{QStringLiteral("--show-values")} << 1
        << QStringLiteral("~ Web/: the order of what it holds\n"
                          "~ Web/Mail: attribute Color: (none) -> red\n+ Web/: a comment\n");
    QTest::newRow("a processing instruction beside the root")
        << "<?app sorted?>" + Safe(first) << QStringList() << 1
        << QStringLiteral("+ processing instruction app\n");
}

void TestCliMerge::diffListsDifferencesAndExitsLikeDiff()
{
    QFETCH(QString, second);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, out);
    const QString a
        = MakeSafe("diff-a.cfl", Safe(Card("Mail", "me", "m0") + Card("Bank", "me", "b0")));
    const QString b = MakeSafe("diff-b.cfl", second);
    const CliRun run = m_cli.Run(QStringList{"diff"} + options + QStringList{a, b});
    QCOMPARE(run.error, QString());
    QCOMPARE(QString::fromUtf8(run.out), out);
    QCOMPARE(run.code, code);
}

void TestCliMerge::diffAsJson()
{
    const QString a = MakeSafe("json-a.cfl", Safe(Card("Mail", "me", "m0")));
    const QString b
        = MakeSafe("json-b.cfl", Safe(Card("Mail", "me", "m1") + Card("Shop", "x", "s")));
    const CliRun run = m_cli.Run({"diff", "--json", a, b});
    QCOMPARE(run.code, 1);
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(root.value("equal").toBool(true), false);
    const QJsonArray differences = root.value("differences").toArray();
    QCOMPARE(differences.size(), 2);
    QCOMPARE(
        differences.at(0).toObject(),
        (QJsonObject{
            {"change", "changed"}, {"kind", "card"}, {"path", "Web/Mail"}, {"name", "Password"}}));
    QCOMPARE(differences.at(1).toObject(),
             (QJsonObject{{"change", "added"}, {"kind", "card"}, {"path", "Web/Shop"}}));
    const CliRun equal = m_cli.Run({"diff", "--json", a, a});
    QCOMPARE(equal.code, 0);
    QCOMPARE(QJsonDocument::fromJson(equal.out).object().value("equal").toBool(), true);
}

void TestCliMerge::mergeWritesBothChanges_data()
{
    QTest::addColumn<bool>("withBase");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QString>("report");

    QTest::newRow("three-way") << true << Safe(Card("Mail", "me", "m0") + Card("Bank", "me", "b1"))
                               << 0 << Safe(Card("Mail", "me", "m1") + Card("Bank", "me", "b1"))
                               << QStringLiteral("changed: Web/Bank: Password\n1 added, 0 changed");
    QTest::newRow("conflict kept")
        << true << Safe(Card("Mail", "me", "m2") + Card("Bank", "me", "b0")) << 1
        << Safe("<Card Name=\"Mail\"><Value Name=\"User\">me</Value><Value Name=\"Password\">m1"
                "</Value><Value Name=\"Password (other copy)\">m2</Value></Card>"
                + Card("Bank", "me", "b0"))
        << QStringLiteral("conflict: Web/Mail: Password");
    QTest::newRow("two-way keeps both")
        << false << Safe(Card("Shop", "me", "s0")) << 0
        << Safe(Card("Mail", "me", "m1") + Card("Bank", "me", "b0") + Card("Shop", "me", "s0"))
        << QStringLiteral("added: Web/Shop");
}

void TestCliMerge::mergeWritesBothChanges()
{
    QFETCH(bool, withBase);
    QFETCH(QString, theirs);
    QFETCH(int, code);
    QFETCH(QString, merged);
    QFETCH(QString, report);
    const QString base
        = MakeSafe("base.cfl", Safe(Card("Mail", "me", "m0") + Card("Bank", "me", "b0")));
    const QString ours
        = MakeSafe("ours.cfl", Safe(Card("Mail", "me", "m1") + Card("Bank", "me", "b0")));
    const QString other = MakeSafe("theirs.cfl", theirs);
    const QString oursBefore = TextOf(ours);
    const QString out = m_cli.Path("out.cfl");
    QFile::remove(out);

    QStringList arguments{"merge"};
    if (withBase)
        arguments << "--base" << base;
    const CliRun run = m_cli.Run(arguments + QStringList{"--output", out, ours, other});
    QCOMPARE(run.code, code);
    QVERIFY2(run.out.contains(report.section(u'\n', 0, 0).toUtf8()), run.out.constData());
    QCOMPARE(TextOf(out), Parsed(merged).XmlText());
    QCOMPARE(TextOf(ours), oursBefore);
    QCOMPARE(TextOf(other), Parsed(theirs).XmlText());
    if (code == 1)
        QVERIFY2(run.error.contains("1 conflicts"), qPrintable(run.error));

    // Without --output the merged safe replaces OURS.
    const CliRun inPlace = m_cli.Run(arguments + QStringList{ours, other});
    QCOMPARE(inPlace.code, code);
    QCOMPARE(TextOf(ours), Parsed(merged).XmlText());
}

void TestCliMerge::eachPasswordIsAskedOnce()
{
    const QString ours = MakeSafe("pw-ours.cfl", Safe(Card("Mail", "me", "m0")));
    const QString theirs
        = MakeSafe("pw-theirs.cfl", Safe(Card("Bank", "me", "b0")), QStringLiteral("other"));
    const QString base = MakeSafe("pw-base.cfl", Safe(QString()));
    // Line 1 opens OURS and BASE; THEIRS needs its own, line 2.
    const CliRun run = m_cli.Run({"merge", "--base", base, ours, theirs}, "secret\nother\n");
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    // THEIRS changed the password since BASE, OURS did not: the merged safe keeps the new one.
    QVERIFY2(run.out.contains("key: the password and format of " + theirs.toUtf8() + " (legacy)"),
             run.out.constData());
    QCOMPARE(TextOf(ours, QStringLiteral("other")),
             Parsed(Safe(Card("Mail", "me", "m0") + Card("Bank", "me", "b0"))).XmlText());
    const CliRun wrong = m_cli.Run({"diff", ours, theirs}, "secret\nwrong\n");
    QCOMPARE(wrong.code, 3);
    QVERIFY(wrong.error.contains("wrong password"));
}

void TestCliMerge::aLockedSafeMakesTheCommandGiveUp()
{
    const QString safe = MakeSafe("locked.cfl", Safe(Card("Mail", "me", "m0")));
    // Another writer holds the lock: the folder's, which every writer takes.
    const int folder = ::open(QFile::encodeName(QFileInfo(safe).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    QCOMPARE(::flock(folder, LOCK_EX | LOCK_NB), 0);
    const QByteArray before = TextOf(safe).toUtf8();
    const CliRun run = m_cli.Run({"add-category", safe, "/", "New"});
    QCOMPARE(run.code, 6);
    QVERIFY2(run.error.contains("is being written by another program; gave up after 10 seconds"),
             qPrintable(run.error));
    QCOMPARE(TextOf(safe).toUtf8(), before);
    // Reading needs no lock.
    QCOMPARE(m_cli.Run({"ls", safe}).code, 0);
    ::close(folder);
    QCOMPARE(m_cli.Run({"add-category", safe, "/", "New"}).code, 0);
}

void TestCliMerge::twoCommandsInALoopLoseNothing()
{
    constexpr int kRounds = 50;
    const QString safe = MakeSafe("shared.cfl", Safe(Card("Mail", "me", "m0")));
    const auto loop = [&](const QString &prefix) {
        QStringList script;
        for (int round = 0; round < kRounds; ++round)
            script << QStringLiteral(
                          "printf 'secret\\n' | \"%1\" add-card \"%2\" Web %3%4 || exit 1;"
                          "printf 'secret\\n' | \"%1\" refresh \"%2\" Web/Mail >/dev/null"
                          " || exit 1")
                          .arg(kCli, safe, prefix)
                          .arg(round);
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_cli.Environment());
        process->start("sh", {"-c", script.join(u'\n')});
        return process;
    };
    const std::unique_ptr<QProcess> first = loop("A");
    const std::unique_ptr<QProcess> second = loop("B");
    QVERIFY(first->waitForFinished(300000) && second->waitForFinished(300000));
    QCOMPARE(first->exitCode(), 0);
    QCOMPARE(second->exitCode(), 0);
    const CliRun listed = m_cli.Run({"ls", safe});
    for (int round = 0; round < kRounds; ++round) {
        QVERIFY2(listed.out.contains(QStringLiteral("  A%1\n").arg(round).toUtf8()),
                 listed.out.constData());
        QVERIFY2(listed.out.contains(QStringLiteral("  B%1\n").arg(round).toUtf8()),
                 listed.out.constData());
    }
    // Every refresh kept the password it replaced: one history value each.
    const CliRun shown = m_cli.Run({"show", safe, "Web/Mail"});
    QCOMPARE(shown.out.count("OldPassword: "), 2 * kRounds);
}

void TestCliMerge::gitMergesTwoBranchesThroughTheDriver()
{
    const QString git = QStandardPaths::findExecutable("git");
    if (git.isEmpty())
        QSKIP("git is not installed");
    const QString repository = m_cli.Path("repository");
    QVERIFY(QDir().mkpath(repository));
    const auto gitRun = [&](const QStringList &arguments) {
        QProcess process;
        process.setProcessEnvironment(m_cli.Environment());
        process.setWorkingDirectory(repository);
        process.start(git, arguments);
        process.write("secret\n");
        process.closeWriteChannel();
        process.waitForFinished(60000);
        if (process.exitCode() != 0)
            qWarning() << arguments << process.readAllStandardError();
        return process.exitCode();
    };
    QCOMPARE(gitRun({"init", "-q", "-b", "main"}), 0);
    QCOMPARE(gitRun({"config", "user.email", "test@example.org"}), 0);
    QCOMPARE(gitRun({"config", "user.name", "Test"}), 0);
    QCOMPARE(gitRun({"config", "merge.coffrel.name", "Coffrel safe"}), 0);
    QCOMPARE(gitRun({"config", "merge.coffrel.driver",
                     QStringLiteral("\"%1\" merge --base %O %A %B").arg(kCli)}),
             0);
    QFile attributes(repository + "/.gitattributes");
    QVERIFY(attributes.open(QIODevice::WriteOnly));
    attributes.write("*.cfl merge=coffrel\n");
    attributes.close();
    const QString safe = MakeSafe("repository/safe.cfl", Safe(Card("Mail", "me", "m0")));
    QCOMPARE(gitRun({"add", "."}), 0);
    QCOMPARE(gitRun({"commit", "-qm", "A safe"}), 0);
    QCOMPARE(gitRun({"checkout", "-qb", "laptop"}), 0);
    QCOMPARE(m_cli.Run({"add-card", safe, "Web", "Bank"}).code, 0);
    QCOMPARE(gitRun({"commit", "-qam", "Bank"}), 0);
    QCOMPARE(gitRun({"checkout", "-q", "main"}), 0);
    QCOMPARE(m_cli.Run({"refresh", safe, "Web/Mail"}).code, 0);
    QCOMPARE(gitRun({"commit", "-qam", "New mail password"}), 0);

    QCOMPARE(gitRun({"merge", "-q", "--no-edit", "laptop"}), 0);
    const CliRun listed = m_cli.Run({"ls", safe});
    QCOMPARE(listed.out, QByteArray("Web/\n  Mail\n  Bank\n"));
    const CliRun shown = m_cli.Run({"show", "--show-values", safe, "Web/Mail"});
    QVERIFY2(shown.out.contains("OldPassword: ") && !shown.out.contains("Password: m0\n"),
             shown.out.constData());
}

QTEST_GUILESS_MAIN(TestCliMerge)
#include "tst_CliMerge.moc"
