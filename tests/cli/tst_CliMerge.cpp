/*
 * Runs the real command line program as a child process on wallet files and checks its exit code,
 * its output and what the files hold afterwards. Fixtures are written and results read back in
 * this process through SaveSafeFile and OpenSafeFile, so a merge is judged by the file's content
 * and by the password that opens it. Passwords go in as lines on standard input, and their order
 * is part of what the tests check. One runner and its folder serve all the tests, so rows rewrite
 * or remove the files they share. The last tests register the program as a git merge driver and
 * let git call it.
 */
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

// QStringLiteral needs a string literal, so the build has to define this macro as a quoted path.
const QString kCli = QStringLiteral(COFFREL_CLI_PATH);
// Default password for MakeSafe and TextOf. Many tests spell the same word out in their input
// lines, and so does Git's default input, so a change here has to be made there too.
const QString kPassword = QStringLiteral("secret");

// Puts the given markup inside one category called Web, which is why the expected paths start with
// "Web/". The text goes in as it is, so callers can also pass a comment or a nested category.
QString Safe(const QString &cards)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">")
           + cards + QStringLiteral("</Category></Cards></Wallet>");
}

// The three texts are filled in by one arg call, which replaces all the places in a single pass: a
// "%1" inside a value would stay as it is. Nothing is escaped for XML, so a value with "<" or "&"
// would break the markup.
QString Card(const QString &name, const QString &user, const QString &password)
{
    return QStringLiteral("<Card Name=\"%1\"><Value Name=\"User\">%2</Value>"
                          "<Value Name=\"Password\">%3</Value></Card>")
        .arg(name, user, password);
}

// Expected texts go through this and XmlText, so both sides of a comparison are written by the
// same code and differences in layout do not count. A failed parse gives just a warning, and the
// document is returned all the same: look for the warning when a comparison fails oddly.
SafeDocument Parsed(const QString &text)
{
    SafeDocument document;
    if (SafeDocument::Parse(text, &document) != DomCode::Ok)
        qWarning("could not parse %s", qPrintable(text));
    return document;
}

// A file that does not open gives a marker that is not XML, so a comparison with an expected
// document fails with a readable text. Since the password is a parameter, a match also proves
// which key the file is under.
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
    // Qt Test pairs a test with its rows by name: the slot ending in _data runs first, then the
    // test runs once for each row. Renaming one without the other would leave the test without its
    // columns.
    void diffListsDifferencesAndExitsLikeDiff_data();
    void diffListsDifferencesAndExitsLikeDiff();
    void diffAsJson();
    void diffOpensEachCopyWithItsPassword_data();
    void diffOpensEachCopyWithItsPassword();
    void mergeWritesBothChanges_data();
    void mergeWritesBothChanges();
    void eachPasswordIsAskedOnce_data();
    void eachPasswordIsAskedOnce();
    void bothChangedKeysNeedAChoice_data();
    void bothChangedKeysNeedAChoice();
    void aLockedSafeMakesTheCommandGiveUp();
    void twoCommandsInALoopLoseNothing_data();
    void twoCommandsInALoopLoseNothing();
    void gitMergesTwoBranchesThroughTheDriver_data();
    void gitMergesTwoBranchesThroughTheDriver();
    void gitAddedOnBothBranchesMergesTwoWay();

private:
    QString MakeSafe(const QString &name, const QString &text, const QString &password = kPassword);
    int Git(const QString &repository, const QStringList &arguments,
            const QByteArray &input = "secret\n") const;
    QString MakeRepository(const QString &name) const;

    // Shared by all tests and rows, so a file made by one can still be there for the next. Use a
    // name of your own, or write the file anew before relying on it.
    CliRunner m_cli;
};

// Writes the file under the runner's folder with a legacy key. The name may hold a sub-folder, as
// the git tests do with a repository they have made before. The path comes back even when saving
// failed, with a warning in the log.
QString TestCliMerge::MakeSafe(const QString &name, const QString &text, const QString &password)
{
    const QString path = m_cli.Path(name);
    if (!SaveSafeFile(Parsed(text), path, SafeKey::Legacy(password)).Ok())
        qWarning("could not write %s", qPrintable(path));
    return path;
}

// Qt Test runs this before the tests and skips them when it fails, so a runner that cannot be used
// is reported once instead of by each test.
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

    // Has to stay the same as the first copy built in the test itself: the "equal" row gives this
    // text as the second copy and expects no output and code 0.
    const QString first = Card("Mail", "me", "m0") + Card("Bank", "me", "b0");
    QTest::newRow("equal") << Safe(first) << QStringList() << 0 << QString();
    const QString second = Safe(Card("Mail", "me", "m1") + Card("Shop", "you", "s0"));
    // Against the first copy, Mail's password went from m0 to m1, Shop is new and Bank is gone.
    // That gives one "~", one "+" and one "-" line, in that order, with both values masked because
    // --show-values is not given.
    QTest::newRow("values hidden")
        << second << QStringList() << 1
        << QStringLiteral("~ Web/Mail: Password: * -> *\n+ Web/Shop\n- Web/Bank\n");
    // The line break in the password is printed as backslash and n, so that one difference stays
    // on one line. The slash in the name "A/B" is printed as "\/", which keeps it apart from the
    // slashes between path steps.
    QTest::newRow("values shown") << Safe(Card("Mail", "me", "m1\nline") + Card("Bank", "me", "b0")
                                          + "<Category Name=\"A/B\" "
                                            "Descr=\"\"/>")
                                  << QStringList{QStringLiteral("--show-values")} << 1
                                  << QStringLiteral(
                                         "~ Web/Mail: Password: m0 -> m1\\nline\n+ Web/A\\/B/\n");
    // Three differences that leave the cards' values alone: Bank now comes before Mail, Mail has
    // an attribute the first copy lacks, shown as "(none)", and a comment stands inside Web.
    QTest::newRow("order, a comment and an attribute")
        << Safe("<!-- moved -->" + Card("Bank", "me", "b0")
                + Card("Mail", "me", "m0")
                      .replace("<Card Name=\"Mail\"", "<Card Name=\"Mail\" Color=\"red\""))
        << QStringList{QStringLiteral("--show-values")} << 1
        << QStringLiteral("~ Web/: the order of what it holds\n"
                          "~ Web/Mail: attribute Color: (none) -> red\n+ Web/: a comment\n");
    // The instruction stands before the root element and so outside any category, which is why its
    // line has no path.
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
    // Standard error must be empty even when the exit code is 1, since finding differences is a
    // result and not an error. It is compared first, so an unexpected message is the failure that
    // gets shown.
    QCOMPARE(run.error, QString());
    QCOMPARE(QString::fromUtf8(run.out), out);
    QCOMPARE(run.code, code);
}

// Code 1 stands for two outcomes here, copies that differ and input that ran out, so the error
// column is needed to tell them apart. A missing file gives 2 and a wrong password 3.
void TestCliMerge::diffOpensEachCopyWithItsPassword_data()
{
    QTest::addColumn<QString>("firstFile");
    QTest::addColumn<QString>("secondFile");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error"); // what standard error holds

    // "same" is under the first copy's password, "other" under another one.
    QTest::newRow("one password for both") << "first"
                                           << "same" << QByteArray("secret\n") << 1 << QString();
    // This copy holds the same card as the first, so code 0 can come about just when both were
    // opened: "secret" does not fit the second, and the next line, "other", does.
    QTest::newRow("the second asks its own")
        << "first"
        << "other" << QByteArray("secret\nother\n") << 0 << QString();
    QTest::newRow("the second's own is wrong")
        << "first"
        << "other" << QByteArray("secret\nwrong\n") << 3 << "wrong password or damaged file";
    QTest::newRow("no password left for the second")
        << "first"
        << "other" << QByteArray("secret\n") << 1 << "no password on standard input";
    QTest::newRow("the first's is wrong")
        << "first"
        << "other" << QByteArray("wrong\nother\n") << 3 << "wrong password or damaged file";
    // Both copies are bad here. Code 3 instead of 2 shows that the first copy's failure is the one
    // reported, not the second's missing file.
    QTest::newRow("the first fails before the second")
        << "first"
        << "missing" << QByteArray("wrong\n") << 3 << "wrong password or damaged file";
    QTest::newRow("the second is missing")
        << "first"
        << "missing" << QByteArray("secret\n") << 2 << "missing.cfl: No such file or directory";
    QTest::newRow("the first is missing")
        << "missing"
        << "first" << QByteArray("secret\n") << 2 << "missing.cfl: No such file or directory";
}

void TestCliMerge::diffOpensEachCopyWithItsPassword()
{
    QFETCH(QString, firstFile);
    QFETCH(QString, secondFile);
    QFETCH(QByteArray, input);
    QFETCH(int, code);
    QFETCH(QString, error);
    MakeSafe("first.cfl", Safe(Card("Mail", "me", "m0")));
    MakeSafe("same.cfl", Safe(Card("Bank", "me", "b0")));
    MakeSafe("other.cfl", Safe(Card("Mail", "me", "m0")), QStringLiteral("other"));
    // Keeps the "missing" rows true whatever else has been written to the shared folder.
    QFile::remove(m_cli.Path("missing.cfl"));
    const CliRun run = m_cli.Run(
        {"diff", m_cli.Path(firstFile + ".cfl"), m_cli.Path(secondFile + ".cfl")}, input);
    QCOMPARE(run.code, code);
    // With no message expected, standard error has to be empty. Otherwise a part of it is enough,
    // because the real text can hold more, such as the full path before "missing.cfl".
    QVERIFY2(error.isEmpty() ? run.error.isEmpty() : run.error.contains(error),
             qPrintable(run.error));
    // Picks the row with one password for both, where Mail is just in the first copy and Bank just
    // in the second. The row that runs out of passwords also ends with 1, but it has an error text
    // and no list to compare.
    if (code == 1 && error.isEmpty())
        QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("- Web/Mail\n+ Web/Bank\n"));
}

void TestCliMerge::diffAsJson()
{
    const QString a = MakeSafe("json-a.cfl", Safe(Card("Mail", "me", "m0")));
    const QString b
        = MakeSafe("json-b.cfl", Safe(Card("Mail", "me", "m1") + Card("Shop", "x", "s")));
    const CliRun run = m_cli.Run({"diff", "--json", a, b});
    QCOMPARE(run.code, 1);
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    // The default is the opposite of what is expected, so a key that is missing or not a boolean
    // fails here instead of passing. The check for equal copies below does the same with toBool's
    // own default, false.
    QCOMPARE(root.value("equal").toBool(true), false);
    const QJsonArray differences = root.value("differences").toArray();
    QCOMPARE(differences.size(), 2);
    // Whole objects are compared, so an extra member, such as the old or new value of the
    // password, would fail the test. The parentheses around the object keep the macro from
    // splitting it at its commas.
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

// In each row BASE is Mail m0 and Bank b0, and OURS is Mail m1 and Bank b0. The rows vary THEIRS
// and whether BASE is given.
void TestCliMerge::mergeWritesBothChanges_data()
{
    QTest::addColumn<bool>("withBase");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QString>("report");

    // Each side changed a different card: OURS took Mail from m0 to m1, THEIRS took Bank from b0
    // to b1. Neither change touches the other, so the result is m1 and b1 with code 0.
    QTest::newRow("three-way") << true << Safe(Card("Mail", "me", "m0") + Card("Bank", "me", "b1"))
                               << 0 << Safe(Card("Mail", "me", "m1") + Card("Bank", "me", "b1"))
                               << QStringLiteral("changed: Web/Bank: Password\n1 added, 0 changed");
    // Mail went from m0 to m1 in OURS and to m2 in THEIRS. OURS keeps the field, the other value
    // is added beside it as "Password (other copy)", and code 1 tells the caller to look, although
    // the file is written.
    QTest::newRow("conflict kept")
        << true << Safe(Card("Mail", "me", "m2") + Card("Bank", "me", "b0")) << 1
        << Safe("<Card Name=\"Mail\"><Value Name=\"User\">me</Value><Value Name=\"Password\">m1"
                "</Value><Value Name=\"Password (other copy)\">m2</Value></Card>"
                + Card("Bank", "me", "b0"))
        << QStringLiteral("conflict: Web/Mail: Password");
    // Without BASE a card found in one copy could be an addition or a deletion on the other side.
    // The merge keeps it in both cases, so Mail and Bank from OURS and Shop from THEIRS all end up
    // in the result.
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
    // The three copies are written again for each row, because the second run below replaces OURS.
    const QString base
        = MakeSafe("base.cfl", Safe(Card("Mail", "me", "m0") + Card("Bank", "me", "b0")));
    const QString ours
        = MakeSafe("ours.cfl", Safe(Card("Mail", "me", "m1") + Card("Bank", "me", "b0")));
    const QString other = MakeSafe("theirs.cfl", theirs);
    const QString oursBefore = TextOf(ours);
    const QString out = m_cli.Path("out.cfl");
    // A result left by the row before must not pass for this row's result.
    QFile::remove(out);

    QStringList arguments{"merge"};
    if (withBase)
        arguments << "--base" << base;
    const CliRun run = m_cli.Run(arguments + QStringList{"--output", out, ours, other});
    QCOMPARE(run.code, code);
    QVERIFY2(run.out.contains(report.section(u'\n', 0, 0).toUtf8()), run.out.constData());
    QCOMPARE(TextOf(out), Parsed(merged).XmlText());
    // With --output given, both inputs must come out of the merge unchanged. The run without it
    // also depends on this, as it starts from the same OURS.
    QCOMPARE(TextOf(ours), oursBefore);
    QCOMPARE(TextOf(other), Parsed(theirs).XmlText());
    if (code == 1)
        QVERIFY2(run.error.contains("1 conflicts"), qPrintable(run.error));

    // Without --output the merged safe replaces OURS.
    const CliRun inPlace = m_cli.Run(arguments + QStringList{ours, other});
    // Same inputs, so the same code and the same content are expected. In the conflict row this
    // shows that OURS is replaced even though the command ends with 1.
    QCOMPARE(inPlace.code, code);
    QCOMPARE(TextOf(ours), Parsed(merged).XmlText());
}

void TestCliMerge::eachPasswordIsAskedOnce_data()
{
    QTest::addColumn<QString>("basePassword");
    QTest::addColumn<QString>("mergedPassword"); // the key the merged safe keeps
    // THEIRS changed the password since BASE, OURS did not: the merged safe keeps the new one.
    QTest::newRow("base under our password") << kPassword << QStringLiteral("other");
    // OURS changed it since BASE: ours stays.
    QTest::newRow("base under their password") << QStringLiteral("other") << kPassword;
}

// Three files but two passwords: BASE is under one of the other two, and the input has two lines.
// A program that asked again for BASE would run out of input and fail.
void TestCliMerge::eachPasswordIsAskedOnce()
{
    QFETCH(QString, basePassword);
    QFETCH(QString, mergedPassword);
    const QString ours = MakeSafe("pw-ours.cfl", Safe(Card("Mail", "me", "m0")));
    const QString theirs
        = MakeSafe("pw-theirs.cfl", Safe(Card("Bank", "me", "b0")), QStringLiteral("other"));
    // BASE has the category but no cards, so Mail in OURS and Bank in THEIRS both count as
    // additions and the merged safe holds both.
    const QString base = MakeSafe("pw-base.cfl", Safe(QString()), basePassword);
    // Line 1 opens OURS; THEIRS needs its own, line 2; BASE opens with one of the two.
    const CliRun run = m_cli.Run({"merge", "--base", base, ours, theirs}, "secret\nother\n");
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    const QByteArray keyLine = "key: the password and format of " + theirs.toUtf8() + " (legacy)";
    // The line must be there exactly when the key of THEIRS was taken. In the first row the merged
    // password is "other" and the line is required; in the second it is that of OURS and the line
    // must be absent.
    QVERIFY2(run.out.contains(keyLine) == (mergedPassword != kPassword), run.out.constData());
    QCOMPARE(TextOf(ours, mergedPassword),
             Parsed(Safe(Card("Mail", "me", "m0") + Card("Bank", "me", "b0"))).XmlText());
    // OURS now has the merged key, so the rows fail at different copies. In the first row OURS is
    // under "other" and "secret" no longer opens it; in the second OURS opens and THEIRS refuses
    // both lines. Both end with 3.
    const CliRun wrong = m_cli.Run({"diff", ours, theirs}, "secret\nwrong\n");
    QCOMPARE(wrong.code, 3);
    QVERIFY(wrong.error.contains("wrong password"));
}

void TestCliMerge::bothChangedKeysNeedAChoice_data()
{
    QTest::addColumn<bool>("theirsStrong");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("newPassword"); // the input line after the copies' passwords
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("opensWith"); // the password the merged safe opens with
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("said"); // on standard output, or else on standard error

    const QString strong = QStringLiteral("Vq8#tLr2!mZe9wXc");
    // Both sides changed the key, so there is no unchanged side to give way. The command ends with
    // 9, and OURS must still open with its own password and lack the card from THEIRS.
    QTest::newRow("no choice: nothing written")
        << false << QStringList() << QByteArray() << 9 << "ours-pw"
        << "legacy"
        << "give the merged safe a new one with --new-password";
    QTest::newRow("ours") << false << QStringList{"--password-of", "ours"} << QByteArray() << 0
                          << "ours-pw"
                          << "legacy"
                          << "";
    // The format "strong" in this row also makes the test write THEIRS with a strong key. Choosing
    // that side has to bring over its format along with its password.
    QTest::newRow("theirs") << false << QStringList{"--password-of", "theirs"} << QByteArray() << 0
                            << "theirs-pw"
                            << "strong"
                            << "key: the password and format of";
    QTest::newRow("a new password, warned when weak")
        << false << QStringList{"--new-password"} << QByteArray("fresh\n") << 0 << "fresh"
        << "legacy"
        << "warning: the new password is";
    // OURS is legacy and THEIRS strong. The new password is stored in the strong format, so
    // choosing a new password does not lose the conversion made on one side.
    QTest::newRow("a new password keeps the strong format")
        << true << QStringList{"--new-password"} << (strong + "\n").toUtf8() << 0 << strong
        << "strong"
        << "key: the new password (strong)";
    // The two options exclude each other. The command ends with 1 before it writes, so OURS keeps
    // its password and the input line "x" has no effect.
    QTest::newRow("a new password or a side, not both")
        << false << QStringList{"--new-password", "--password-of", "ours"} << QByteArray("x\n") << 1
        << "ours-pw"
        << "legacy"
        << "cannot be given together";
}

// Both copies changed the password since BASE (THEIRS also its format, in some rows): the
// merged safe takes the side or the new password chosen, and without a choice nothing.
void TestCliMerge::bothChangedKeysNeedAChoice()
{
    QFETCH(bool, theirsStrong);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, newPassword);
    QFETCH(int, code);
    QFETCH(QString, opensWith);
    QFETCH(QString, format);
    QFETCH(QString, said);
    const QString base = MakeSafe("key-base.cfl", Safe(Card("Mail", "me", "m0")));
    const QString ours
        = MakeSafe("key-ours.cfl", Safe(Card("Mail", "me", "m1")), QStringLiteral("ours-pw"));
    const QString theirs = m_cli.Path("key-theirs.cfl");
    const SafeDocument theirsText
        = Parsed(Safe(Card("Mail", "me", "m0") + Card("Bank", "me", "b")));
    // Strong when the row asks for it or when the merged safe is expected to be strong, since in
    // these rows that format can come just from THEIRS.
    const SafeKey theirsKey
        = theirsStrong || format == "strong"
              ? SafeKey::ForNewPassword(QStringLiteral("theirs-pw"), StrongParameters::Fresh(8, 1))
                    .value()
              : SafeKey::Legacy(QStringLiteral("theirs-pw"));
    QVERIFY(SaveSafeFile(theirsText, theirs, theirsKey).Ok());
    // All three files have different passwords, so the lines are used in the order OURS, THEIRS,
    // BASE, and the new password, if any, comes last.
    const CliRun run
        = m_cli.Run(QStringList{"merge", "--base", base} + options + QStringList{ours, theirs},
                    "ours-pw\ntheirs-pw\nsecret\n" + newPassword);
    QCOMPARE(run.code, code);
    // Some of the texts are errors or warnings and others belong to the report, so either stream
    // may hold them.
    QVERIFY2(run.out.contains(said.toUtf8()) || run.error.contains(said),
             qPrintable(run.out + run.error));
    const OpenResult merged = OpenSafeFile(ours, opensWith);
    QVERIFY(merged.Ok());
    QCOMPARE(merged.key.IsStrong() ? QStringLiteral("strong") : QStringLiteral("legacy"), format);
    const bool written = code == 0;
    // Mail is m1 in both cases, as THEIRS left it at m0 like BASE. Bank comes from THEIRS, so its
    // presence shows whether the merge was written.
    QCOMPARE(merged.document.XmlText(),
             Parsed(Safe(Card("Mail", "me", "m1") + (written ? Card("Bank", "me", "b") : "")))
                 .XmlText());
}

void TestCliMerge::aLockedSafeMakesTheCommandGiveUp()
{
    const QString safe = MakeSafe("locked.cfl", Safe(Card("Mail", "me", "m0")));
    // Another writer holds the lock: the folder's, which every writer takes.
    const int folder = ::open(QFile::encodeName(QFileInfo(safe).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    // A flock lock belongs to the open file, so a child that opens the folder itself is held off
    // by it. O_CLOEXEC keeps the descriptor out of the child, and LOCK_NB makes the test fail at
    // once instead of waiting when the lock is taken.
    QCOMPARE(::flock(folder, LOCK_EX | LOCK_NB), 0);
    const QByteArray before = TextOf(safe).toUtf8();
    const CliRun run = m_cli.Run({"add-category", safe, "/", "New"});
    // The command waits for the lock before it gives up, so this test takes about as long as the
    // time named in the message.
    QCOMPARE(run.code, 6);
    QVERIFY2(run.error.contains("is being written by another program; gave up after 10 seconds"),
             qPrintable(run.error));
    QCOMPARE(TextOf(safe).toUtf8(), before);
    // Reading needs no lock.
    QCOMPARE(m_cli.Run({"ls", safe}).code, 0);
    ::close(folder);
    // Closing the descriptor released the lock. The same command now succeeds, which shows that
    // the lock and not the command itself was the cause of the failure.
    QCOMPARE(m_cli.Run({"add-category", safe, "/", "New"}).code, 0);
}

void TestCliMerge::twoCommandsInALoopLoseNothing_data()
{
    // Where the second writer runs: cron and many ssh sessions have no XDG_RUNTIME_DIR,
    // another user or a container has a runtime folder of its own.
    QTest::addColumn<QString>("secondRuntime");
    // An empty value leaves the environment as the runner gives it. "(unset)" is a marker that the
    // loop below turns into removing the variable, and other text is a folder name under the
    // runner's folder.
    QTest::newRow("one login") << QString();
    QTest::newRow("one without XDG_RUNTIME_DIR") << QStringLiteral("(unset)");
    QTest::newRow("each its own runtime folder") << QStringLiteral("other-runtime");
}

// Two shells change the same file at the same time, each command reading the safe, changing it and
// writing it back. Were two such cycles to overlap, the later write would drop the other's card or
// history value, which the checks at the end look for.
void TestCliMerge::twoCommandsInALoopLoseNothing()
{
    QFETCH(QString, secondRuntime);
    constexpr int kRounds = 50;
    // The row's tag makes the name unique, so each row starts with a fresh safe. Tags contain
    // spaces, which is why the script puts the path in quotes.
    const QString safe = MakeSafe(QStringLiteral("shared-%1.cfl").arg(QTest::currentDataTag()),
                                  Safe(Card("Mail", "me", "m0")));
    // Starts one writer and returns without waiting, so that both can run side by side. Each round
    // adds a card named by prefix and number, such as A0, then refreshes Mail. A command that
    // fails ends the script with 1, which shows up as the shell's exit code.
    const auto loop = [&](const QString &prefix, const QString &runtime) {
        QStringList script;
        // The first arg call fills in program, path and prefix, and the second puts the round into
        // the place that is left, %4. The doubled backslash leaves "\n" for printf to turn into
        // the line end after the password.
        for (int round = 0; round < kRounds; ++round)
            script << QStringLiteral(
                          "printf 'secret\\n' | \"%1\" add-card \"%2\" Web %3%4 || exit 1;"
                          "printf 'secret\\n' | \"%1\" refresh \"%2\" Web/Mail >/dev/null"
                          " || exit 1")
                          .arg(kCli, safe, prefix)
                          .arg(round);
        QProcessEnvironment environment = m_cli.Environment();
        if (runtime == QLatin1String("(unset)"))
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else if (!runtime.isEmpty())
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_cli.Path(runtime));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start("sh", {"-c", script.join(u'\n')});
        return process;
    };
    // The folder has to exist before the second writer starts with XDG_RUNTIME_DIR pointing to it.
    if (!secondRuntime.isEmpty() && secondRuntime != QLatin1String("(unset)"))
        QVERIFY(QDir().mkpath(m_cli.Path(secondRuntime)));
    const std::unique_ptr<QProcess> first = loop("A", QString());
    const std::unique_ptr<QProcess> second = loop("B", secondRuntime);
    QVERIFY(first->waitForFinished(300000) && second->waitForFinished(300000));
    QCOMPARE(first->exitCode(), 0);
    QCOMPARE(second->exitCode(), 0);
    const CliRun listed = m_cli.Run({"ls", safe});
    for (int round = 0; round < kRounds; ++round) {
        // The two spaces and the line end are part of the match. Without the line end, "A1" would
        // also be found in "A10" and a lost card could go unnoticed.
        QVERIFY2(listed.out.contains(QStringLiteral("  A%1\n").arg(round).toUtf8()),
                 listed.out.constData());
        QVERIFY2(listed.out.contains(QStringLiteral("  B%1\n").arg(round).toUtf8()),
                 listed.out.constData());
    }
    // Every refresh kept the password it replaced: one history value each.
    const CliRun shown = m_cli.Run({"show", safe, "Web/Mail"});
    // Two writers with 50 rounds each make 100 refreshes of the same card. A lower count means
    // that one writer saved over the other's refresh.
    QCOMPARE(shown.out.count("OldPassword: "), 2 * kRounds);
}

// The merge driver runs as a child of git and reads its passwords from git's standard input, so
// the input given here reaches the program. Callers check first that git is installed, as an empty
// path could not be started.
int TestCliMerge::Git(const QString &repository, const QStringList &arguments,
                      const QByteArray &input) const
{
    QProcess process;
    process.setProcessEnvironment(m_cli.Environment());
    process.setWorkingDirectory(repository);
    process.start(QStandardPaths::findExecutable("git"), arguments);
    process.write(input);
    // Gives the reader an end of input, so a program that asks for one password too many fails
    // instead of waiting for more.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    if (process.exitCode() != 0)
        qWarning() << arguments << process.readAllStandardError();
    return process.exitCode();
}

// A repository whose *.cfl files merge through the tool.
QString TestCliMerge::MakeRepository(const QString &name) const
{
    const QString repository = m_cli.Path(name);
    // The branch is named because the tests later check out "main", whatever git's own default is.
    // Commits need a user name and email. For the driver, git passes the base as %O, ours as %A
    // and theirs as %B, and takes the result from the %A file, which fits a merge that replaces
    // OURS when --output is not given.
    const QList<QStringList> steps{{"init", "-q", "-b", "main"},
                                   {"config", "user.email", "test@example.org"},
                                   {"config", "user.name", "Test"},
                                   {"config", "merge.coffrel.name", "Coffrel safe"},
                                   {"config", "merge.coffrel.driver",
                                    QStringLiteral("\"%1\" merge --base %O %A %B").arg(kCli)}};
    if (!QDir().mkpath(repository))
        return {};
    for (const QStringList &step : steps) {
        if (Git(repository, step) != 0)
            return {};
    }
    QFile attributes(repository + "/.gitattributes");
    if (!attributes.open(QIODevice::WriteOnly))
        return {};
    // The word after "merge=" has to match the middle part of the merge.coffrel settings, or git
    // would not use the driver for these files. The text reaches the disk at the latest when the
    // QFile is destroyed on return, before a caller adds the file.
    attributes.write("*.cfl merge=coffrel\n");
    return repository;
}

void TestCliMerge::gitMergesTwoBranchesThroughTheDriver_data()
{
    QTest::addColumn<QStringList>("onLaptop"); // the command the branch runs, after SAFE
    QTest::addColumn<QByteArray>("laptopInput");
    QTest::addColumn<QByteArray>("mergeInput"); // OURS's password first, then THEIRS's
    QTest::addColumn<QString>("password");      // what the merged safe opens with
    QTest::addColumn<bool>("strong");
    // "{}" stands for the safe's path, which is not known until the test has made the repository.
    // Both branches keep the same password here, so one line is enough for the merge.
    QTest::newRow("a card on each branch")
        << QStringList{"add-card", "{}", "Web", "Bank"} << QByteArray("secret\n")
        << QByteArray("secret\n") << QStringLiteral("secret") << false;
    // The branch's conversion and new password come back with the merge, not the old ones.
    QTest::newRow("the branch converted the safe and changed its password")
        << QStringList{"passwd", "--format", "strong", "{}"} << QByteArray("secret\nfresh\nfresh\n")
        << QByteArray("secret\nfresh\n") << QStringLiteral("fresh") << true;
}

void TestCliMerge::gitMergesTwoBranchesThroughTheDriver()
{
    QFETCH(QStringList, onLaptop);
    QFETCH(QByteArray, laptopInput);
    QFETCH(QByteArray, mergeInput);
    QFETCH(QString, password);
    QFETCH(bool, strong);
    if (QStandardPaths::findExecutable("git").isEmpty())
        QSKIP("git is not installed");
    const QString repository
        = MakeRepository(QStringLiteral("repository-%1").arg(QTest::currentDataTag()));
    QVERIFY(!repository.isEmpty());
    // MakeSafe takes names relative to the runner's folder, so the repository's folder name is put
    // in front again.
    const QString safe
        = MakeSafe(QFileInfo(repository).fileName() + "/safe.cfl", Safe(Card("Mail", "me", "m0")));
    QCOMPARE(Git(repository, {"add", "."}), 0);
    QCOMPARE(Git(repository, {"commit", "-qm", "A safe"}), 0);
    QCOMPARE(Git(repository, {"checkout", "-qb", "laptop"}), 0);
    onLaptop.replaceInStrings(QStringLiteral("{}"), safe);
    QCOMPARE(m_cli.Run(onLaptop, laptopInput).code, 0);
    QCOMPARE(Git(repository, {"commit", "-qam", "On the laptop"}), 0);
    QCOMPARE(Git(repository, {"checkout", "-q", "main"}), 0);
    // Main needs a change of its own to the same file. Without it git could just move main forward
    // to the laptop's commit and would not call the driver.
    QCOMPARE(m_cli.Run({"refresh", safe, "Web/Mail"}).code, 0);
    QCOMPARE(Git(repository, {"commit", "-qam", "New mail password"}), 0);

    // Code 0 means that the driver reported no conflict and git made the merge commit. Main is
    // checked out, so it is OURS and its password comes first.
    QCOMPARE(Git(repository, {"merge", "-q", "--no-edit", "laptop"}, mergeInput), 0);
    const OpenResult merged = OpenSafeFile(safe, password);
    QVERIFY(merged.Ok());
    QCOMPARE(merged.key.IsStrong(), strong);
    const QByteArray input = password.toUtf8() + '\n';
    const CliRun listed = m_cli.Run({"ls", safe}, input);
    // The card added on the laptop comes after the one both branches had. In the other row the
    // laptop changed just the key, so the list is unchanged.
    QCOMPARE(listed.out, onLaptop.first() == "add-card" ? QByteArray("Web/\n  Mail\n  Bank\n")
                                                        : QByteArray("Web/\n  Mail\n"));
    const CliRun shown = m_cli.Run({"show", "--show-values", safe, "Web/Mail"}, input);
    QVERIFY2(shown.out.contains("OldPassword: ") && !shown.out.contains("Password: m0\n"),
             shown.out.constData());
}

// Both branches added the safe: git gives the driver an empty base, and the merge keeps
// everything of both without asking a password for it.
void TestCliMerge::gitAddedOnBothBranchesMergesTwoWay()
{
    if (QStandardPaths::findExecutable("git").isEmpty())
        QSKIP("git is not installed");
    const QString repository = MakeRepository(QStringLiteral("repository-add-add"));
    QVERIFY(!repository.isEmpty());
    QCOMPARE(Git(repository, {"add", "."}), 0);
    // The common ancestor holds the attributes but no safe, so the safe counts as added on both
    // branches and the driver is already set when they are merged.
    QCOMPARE(Git(repository, {"commit", "-qm", "Attributes"}), 0);
    QCOMPARE(Git(repository, {"checkout", "-qb", "laptop"}), 0);
    const QString safe = MakeSafe("repository-add-add/safe.cfl", Safe(Card("Bank", "me", "b0")));
    QCOMPARE(Git(repository, {"add", "."}), 0);
    QCOMPARE(Git(repository, {"commit", "-qm", "A safe on the laptop"}), 0);
    QCOMPARE(Git(repository, {"checkout", "-q", "main"}), 0);
    // Leaving the laptop branch removed its safe from the folder. The file made next is therefore
    // new and not a change to the laptop's.
    QVERIFY(!QFileInfo::exists(safe));
    MakeSafe("repository-add-add/safe.cfl", Safe(Card("Mail", "me", "m0")));
    QCOMPARE(Git(repository, {"add", "."}), 0);
    QCOMPARE(Git(repository, {"commit", "-qm", "A safe here"}), 0);

    // A single line has to do: both copies share the password, and a question for the base would
    // find the input at its end.
    QCOMPARE(Git(repository, {"merge", "-q", "--no-edit", "laptop"}, "secret\n"), 0);
    QCOMPARE(m_cli.Run({"ls", safe}).out, QByteArray("Web/\n  Mail\n  Bank\n"));
}

// Defines main with a QCoreApplication, so the tests run without a display. The moc file is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCliMerge)
#include "tst_CliMerge.moc"
