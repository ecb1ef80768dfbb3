/*
 * Runs the report command of the command line tool on one small safe and compares its text, its
 * errors and its JSON with fixed expectations. Fixture gives the safe's XML, and initTestCase
 * turns it into a safe and writes a breach list beside it. The tests after that only read those
 * two files, so they don't depend on each other's order. The expected texts, counts and JSON
 * positions all follow from the cards in Fixture, so a change to a card there has to be carried
 * through to them.
 */
#include "CliTestSupport.h"

#include "document/PasswordRefresh.h"
#include "health/BreachList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A fixed day well over a year back, so Old counts as older than a year on whatever day the test
// runs. The number of days since then grows daily and is therefore computed in the test.
const QDateTime kChanged(QDate(2020, 1, 1), QTime(12, 0));

// Shop's password is weak and listed, Forum and Card share one, Old was replaced on
// kChanged and Card waits to be set on its site; Note has no password.
QByteArray Fixture()
{
    // The &#9; in Old's password is an XML reference to a tab, so the stored password holds a real
    // control character that the report has to escape. The single %1 takes the date of the change,
    // as part of a value's name.
    return QStringLiteral(
               "<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">"
               "<Card Name=\"Shop\"><Value Name=\"Password\">password</Value>"
               "<Value Name=\"ActualPassword\">Yes</Value></Card>"
               "<Card Name=\"Forum\"><Value Name=\"Password\">Tr0ub4dor!3xyzzy#Qv</Value>"
               "<Value Name=\"ActualPassword\">Yes</Value></Card></Category>"
               "<Category Name=\"Bank\" Descr=\"\">"
               "<Card Name=\"Card\"><Value Name=\"Password\">Tr0ub4dor!3xyzzy#Qv</Value>"
               "<Value Name=\"ActualPassword\">No</Value></Card>"
               "<Card Name=\"Old\"><Value Name=\"Password\">Gm7!rQ2#v&#9;x9@pZk4</Value>"
               "<Value Name=\"ActualPassword\">Yes</Value>"
               "<Value Name=\"OldPassword: %1\">before</Value></Card>"
               "<Card Name=\"Note\"><Value Name=\"Text\">t</Value></Card>"
               "</Category></Cards></Wallet>")
        .arg(DateTimeText(kChanged))
        .toUtf8();
}

} // namespace

// report as a script runs it: the lines, the passwords only when asked, the breach list
// and its errors, and the JSON document.
class TestCliReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linesAreWorstFirst_data();
    void linesAreWorstFirst();
    void badBreachListsAskNoPassword_data();
    void badBreachListsAskNoPassword();
    void jsonHoldsTheFindings();

private:
    CliRunner m_cli;
    // Path of the safe made from Fixture, set once in initTestCase.
    QString m_safe;
    // Path of the breach list, which takes the place of "@LIST" in the options of a data row.
    QString m_list;
};

// Qt Test runs this once before the other tests and skips them if a check in it fails, so they can
// rely on both paths.
void TestCliReport::initTestCase()
{
    QVERIFY(m_cli.IsValid());
    m_safe = m_cli.MakeSafe(QStringLiteral("report"), Fixture());
    // Only "password" belongs to a card, Shop's. "123456" is in no card, so the expected number of
    // breached passwords is 1 although the list has two entries.
    m_list = m_cli.Path(QStringLiteral("pwned.txt"));
    // In hash order: 5BAA… ("password") before 7C4A… ("123456").
    CliRunner::Write(m_list, BreachList::HashText(QStringLiteral("password")) + ":9545824\r\n"
                                 + BreachList::HashText(QStringLiteral("123456"))
                                 + ":37359195\r\n");
}

// The summary counts passwords and cards apart: "1 reused by 2 cards" is the one password that
// Forum and Card share. Note has no password and appears nowhere, not even under "empty".
void TestCliReport::linesAreWorstFirst_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected"); // "@DAYS" for the days since kChanged
    // These lines are the same with and without a breach list, since only Shop's password is
    // listed. Bank/Card comes before Web/Forum although Forum stands first in the fixture, so this
    // isn't the order of the document.
    const QString rows
        = QStringLiteral("Bank/Card: strong, reused by Web/Forum, age unknown, not actual\n"
                         "Web/Forum: strong, reused by Bank/Card, age unknown\n"
                         "Bank/Old: strong, changed @DAYS days ago\n");
    QTest::newRow("without a list")
        << QStringList()
        << QStringLiteral("1 weak, 1 reused by 2 cards, 1 older than a year, 1 not actual, "
                          "0 empty\nWeb/Shop: very weak, age unknown\n")
               + rows;
    QTest::newRow("with a list")
        << QStringList{QStringLiteral("--breach-list"), QStringLiteral("@LIST")}
        << QStringLiteral("1 weak, 1 reused by 2 cards, 1 older than a year, 1 not actual, "
                          "0 empty, 1 breached\n"
                          "Web/Shop: very weak, breached 9545824 times, age unknown\n")
               + rows;
    // Written out in full because a password line follows each card's line. The tab in Old's
    // password is expected as a backslash and a t.
    QTest::newRow("with the passwords, escaped")
        << QStringList{QStringLiteral("--show-values")}
        << QStringLiteral("1 weak, 1 reused by 2 cards, 1 older than a year, 1 not actual, "
                          "0 empty\nWeb/Shop: very weak, age unknown\n  Password: password\n"
                          "Bank/Card: strong, reused by Web/Forum, age unknown, not actual\n"
                          "  Password: Tr0ub4dor!3xyzzy#Qv\n"
                          "Web/Forum: strong, reused by Bank/Card, age unknown\n"
                          "  Password: Tr0ub4dor!3xyzzy#Qv\n"
                          "Bank/Old: strong, changed @DAYS days ago\n"
                          "  Password: Gm7!rQ2#v\\tx9@pZk4\n");
}

void TestCliReport::linesAreWorstFirst()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    options.replaceInStrings(QStringLiteral("@LIST"), m_list);
    // The day count is taken on both sides of the run, because the tool reads the date at some
    // moment in between.
    const qint64 daysBefore = kChanged.date().daysTo(QDate::currentDate());
    const CliRun run = m_cli.Run(QStringList{QStringLiteral("report"), m_safe} + options);
    const qint64 daysAfter = kChanged.date().daysTo(QDate::currentDate());
    QCOMPARE(run.error, QString());
    QCOMPARE(run.code, 0);
    // The run may span midnight: either day count is right then.
    const QString output = QString::fromUtf8(run.out);
    // replace() changes the string it is called on, so it works on a copy here and leaves "@DAYS"
    // in place for the second attempt.
    const QString after
        = QString(expected).replace(QStringLiteral("@DAYS"), QString::number(daysAfter));
    // If the run starts on day 100 and ends on day 101, output with either number passes. On a
    // real mismatch the failure shows the text with the earlier count.
    if (output != after)
        QCOMPARE(output, expected.replace(QStringLiteral("@DAYS"), QString::number(daysBefore)));
}

void TestCliReport::badBreachListsAskNoPassword_data()
{
    QTest::addColumn<QByteArray>("list"); // empty for a file that is not there
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << QByteArray() << 2 << QStringLiteral("cannot read the breach list");
    // This line has the HASH:COUNT shape, but its hash has 32 hex digits where SHA-1 has 40.
    QTest::newRow("the NTLM list")
        << QByteArray("8846F7EAEE8FB117AD06BDD830B7586C:1\r\n") << 1
        << QStringLiteral("is not a list of SHA-1 hashes with counts (HASH:COUNT lines)");
}

void TestCliReport::badBreachListsAskNoPassword()
{
    QFETCH(QByteArray, list);
    QFETCH(int, code);
    QFETCH(QString, error);
    const QString path = m_cli.Path(QStringLiteral("bad-list.txt"));
    // Both rows use the same path, so a file left from another row or run would spoil the
    // "missing" case.
    QFile::remove(path);
    if (!list.isEmpty())
        CliRunner::Write(path, list);
    // No password on standard input: the list is refused before one is asked.
    const CliRun run = m_cli.Run(
        {QStringLiteral("report"), m_safe, QStringLiteral("--breach-list"), path}, QByteArray());
    QVERIFY2(run.error.contains(error), qPrintable(run.error));
    QCOMPARE(run.code, code);
    QVERIFY(run.out.isEmpty());
}

void TestCliReport::jsonHoldsTheFindings()
{
    const CliRun run = m_cli.Run({QStringLiteral("report"), m_safe, QStringLiteral("--json"),
                                  QStringLiteral("--breach-list"), m_list});
    QCOMPARE(run.code, 0);
    const QJsonObject document = QJsonDocument::fromJson(run.out).object();
    const QJsonObject counts = document.value(QStringLiteral("counts")).toObject();
    // The fixture has five cards; Note is left out for want of a password.
    QCOMPARE(counts.value(QStringLiteral("cards")).toInt(), 4);
    QCOMPARE(counts.value(QStringLiteral("reusingCards")).toInt(), 2);
    QCOMPARE(counts.value(QStringLiteral("breached")).toInt(), 1);
    const QJsonArray cards = document.value(QStringLiteral("cards")).toArray();
    QCOMPARE(cards.size(), 4);
    // The array follows the order of the text lines: Shop, Card, Forum, Old. That is why Card is
    // read at index 1 and Old at index 3.
    const QJsonObject shop = cards.at(0).toObject();
    QCOMPARE(shop.value(QStringLiteral("path")).toString(), QStringLiteral("Web/Shop"));
    QCOMPARE(shop.value(QStringLiteral("breachCount")).toInteger(), 9545824);
    // An explicit null is required: a key that isn't there gives an undefined value, for which
    // isNull() is false.
    QVERIFY(shop.value(QStringLiteral("ageDays")).isNull());
    QVERIFY(!shop.contains(QStringLiteral("password")));
    const QJsonObject card = cards.at(1).toObject();
    QCOMPARE(card.value(QStringLiteral("reusedBy")).toArray(),
             QJsonArray{QStringLiteral("Web/Forum")});
    QCOMPARE(card.value(QStringLiteral("notActual")).toBool(), true);
    const QJsonObject old = cards.at(3).toObject();
    QCOMPARE(old.value(QStringLiteral("lastChange")).toString(), kChanged.toString(Qt::ISODate));
    QCOMPARE(old.value(QStringLiteral("old")).toBool(), true);
    // Searches the raw output, so the password that Forum and Card share is noticed under whatever
    // key it might appear.
    QVERIFY(!QString::fromUtf8(run.out).contains(QStringLiteral("Tr0ub4dor")));
}

QTEST_GUILESS_MAIN(TestCliReport)
#include "tst_CliReport.moc"
