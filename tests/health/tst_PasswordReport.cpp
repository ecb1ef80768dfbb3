/*
 * Builds password reports from a small safe written as XML and compares their rows, order and
 * counts with known results. Before the tests run, initTestCase parses the safe and opens a
 * two-line breach list; the tests of rows and counts share both and build their own reports from
 * them, with the list or without it. Problems puts a row's findings into a short text, so that a
 * whole report can be compared as two string lists, paths and problems.
 */
#include "health/PasswordReport.h"

#include "document/DocumentAccess.h"
#include "document/PasswordRefresh.h"
#include "document/SafeDocument.h"
#include "health/BreachList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed present: the ages in the fixture are counted back from it, so the expected days do not
// depend on the day the tests run.
const QDateTime kNow(QDate(2026, 6, 1), QTime(12, 0));
// Given to two cards in different categories. Its & also needs escaping in the XML.
const QString kReused = QStringLiteral("Tr0ub4dor&3xyzzy!Qv");

// A null password leaves the Password value out altogether, while an empty one writes it without
// text. The report treats the two differently: Blank gets a row marked empty, Note gets no row.
QString Card(const QString &name, const QString &password, const QString &actual,
             const QString &history = QString())
{
    QString text = QStringLiteral("<Card Name=\"%1\"><Value Name=\"Login\">ann</Value>").arg(name);
    if (!password.isNull())
        text += QStringLiteral("<Value Name=\"Password\">%1</Value>").arg(password.toHtmlEscaped());
    text += QStringLiteral("<Value Name=\"ActualPassword\">%1</Value>").arg(actual);
    return text + history + QStringLiteral("</Card>");
}

// An earlier password of a card; the date it was replaced is part of the value's name, not of its
// text.
QString OldPassword(int daysAgo, const QString &text)
{
    return QStringLiteral("<Value Name=\"OldPassword: %1\">%2</Value>")
        .arg(DateTimeText(kNow.addDays(-daysAgo)), text);
}

// A safe with one card for each thing the report looks for, and one with no password.
QString Fixture()
{
    const QString yes = QStringLiteral("Yes");
    // Mail has old passwords from 400 and 10 days ago and is expected at 10 days and not old, so
    // the latest change decides the age. Old has only the one from 400 days ago, which puts it
    // past the year.
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">")
           + Card(QStringLiteral("Mail"), QStringLiteral("q8#Vx!2mZp@Lr7$Tw9"), yes,
                  OldPassword(400, QStringLiteral("older")) + OldPassword(10, QStringLiteral("a")))
           + Card(QStringLiteral("Shop"), QStringLiteral("password"), yes)
           + Card(QStringLiteral("Forum"), kReused, yes)
           + QStringLiteral("</Category><Category Name=\"Bank\" Descr=\"\">")
           + Card(QStringLiteral("Card"), kReused, yes)
           + Card(QStringLiteral("Old"), QStringLiteral("Gm7!rQ2#vLx9@pZk4"), yes,
                  OldPassword(400, QStringLiteral("b")))
           + Card(QStringLiteral("Pending"), QStringLiteral("Hs3$kW8!nPq2#Zr6x"),
                  QStringLiteral("No"))
           + Card(QStringLiteral("Blank"), QStringLiteral(""), yes)
           + Card(QStringLiteral("Note"), QString(), yes)
           + QStringLiteral("</Category></Cards></Wallet>");
}

// A row's problems in a few words, the order of the report's ranking.
QString Problems(const PasswordReport &report, int index)
{
    // The index is a place in Rows(), and SharingWith answers with such places too, which is why
    // they can be looked up in the same report below.
    const PasswordReportRow &row = report.Rows()[size_t(index)];
    QStringList words;
    if (row.Breached())
        words.append(QStringLiteral("breached %1").arg(row.breachCount));
    if (row.empty)
        words.append(QStringLiteral("empty"));
    if (row.weak)
        words.append(QStringLiteral("weak"));
    for (int other : report.SharingWith(index))
        words.append(QStringLiteral("reused by ")
                     + PasswordReport::PathText(report.Rows()[size_t(other)].path));
    if (row.old)
        words.append(QStringLiteral("old"));
    if (row.notActual)
        words.append(QStringLiteral("not actual"));
    // A negative age means there is none to show: Shop has no old passwords, and its expected text
    // ends without days.
    if (row.ageDays >= 0)
        words.append(QStringLiteral("%1 days").arg(row.ageDays));
    return words.join(QStringLiteral(", "));
}

} // namespace

// The report of a small safe holding each kind of problem: which cards are in it, in
// which order, with which findings, and the counts above them.
class TestPasswordReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsAreWorstFirst_data();
    void rowsAreWorstFirst();
    void countsSumTheRows();
    void pathsAreEscaped();

private:
    SafeDocument m_document;
    QTemporaryDir m_folder;
    // Declared after m_folder, so it is destroyed first and the list is gone before the folder
    // with its file is removed.
    std::unique_ptr<BreachList> m_breaches;
};

void TestPasswordReport::initTestCase()
{
    // If a check fails here, Qt Test runs none of the test functions, so they can rely on the
    // document and the list.
    QVERIFY(SafeDocument::Parse(Fixture(), &m_document) == DomCode::Ok);
    const QString path = m_folder.filePath(QStringLiteral("breaches.txt"));
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Sorted: 5BAA… (password) before 7C4A… (123456).
    list.write(BreachList::HashText(QStringLiteral("password")) + ":9545824\r\n"
               + BreachList::HashText(QStringLiteral("123456")) + ":37359195\r\n");
    // Closing writes out what is still buffered; BreachList opens the file by its path right
    // after.
    list.close();
    m_breaches = std::make_unique<BreachList>(path);
    QCOMPARE(m_breaches->Open(), BreachList::Error::None);
}

void TestPasswordReport::rowsAreWorstFirst_data()
{
    QTest::addColumn<bool>("withBreaches");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("problems");
    const QStringList later{QStringLiteral("Bank/Blank"),   QStringLiteral("Bank/Card"),
                            QStringLiteral("Web/Forum"),    QStringLiteral("Bank/Old"),
                            QStringLiteral("Bank/Pending"), QStringLiteral("Web/Mail")};
    // Matches the paths above place by place, so the two lists must be changed together. The cards
    // sharing a password name each other: Bank/Card says Web/Forum and the other way round.
    const QStringList laterProblems{QStringLiteral("empty"),
                                    QStringLiteral("reused by Web/Forum"),
                                    QStringLiteral("reused by Bank/Card"),
                                    QStringLiteral("old, 400 days"),
                                    QStringLiteral("not actual"),
                                    QStringLiteral("10 days")};
    // Shop is both breached and weak, and the breach lifts it above the empty password. Bank/Note
    // is missing from the paths on purpose, having no password to report on.
    QTest::newRow("with a breach list")
        << true << QStringList{QStringLiteral("Web/Shop")} + later
        << QStringList{QStringLiteral("breached 9545824, weak")} + laterProblems;
    // Without the list a weak password still comes after an empty one.
    QTest::newRow("without a breach list")
        << false
        << QStringList{QStringLiteral("Bank/Blank"), QStringLiteral("Web/Shop")} + later.mid(1)
        << QStringList{QStringLiteral("empty"), QStringLiteral("weak")} + laterProblems.mid(1);
}

void TestPasswordReport::rowsAreWorstFirst()
{
    QFETCH(bool, withBreaches);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, problems);
    // A null list leaves the breach check out, so Shop is then only weak.
    const PasswordReport report = PasswordReport::Build(CardsElement(m_document), kNow,
                                                        withBreaches ? m_breaches.get() : nullptr);
    QStringList gotPaths;
    QStringList gotProblems;
    // Counts by index because Problems needs the row's place to find the cards that share its
    // password.
    for (int index = 0; index < int(report.Rows().size()); ++index) {
        gotPaths.append(PasswordReport::PathText(report.Rows()[size_t(index)].path));
        gotProblems.append(Problems(report, index));
    }
    QCOMPARE(gotPaths, paths);
    QCOMPARE(gotProblems, problems);
    // Every row names its own card, and the password is the card's.
    for (const PasswordReportRow &row : report.Rows())
        QCOMPARE(row.password, CardValueText(row.card, QStringLiteral("Password")));
}

void TestPasswordReport::countsSumTheRows()
{
    // Forum and Card share one password, which counts as 1 reused by 2 cards. A card can add to
    // several counts: Shop is both the weak and the breached one.
    const PasswordReport checked
        = PasswordReport::Build(CardsElement(m_document), kNow, m_breaches.get());
    QCOMPARE(checked.CountsText(), QStringLiteral("1 weak, 1 reused by 2 cards, 1 older than a "
                                                  "year, 1 not actual, 1 empty, 1 breached"));
    // The fixture has eight cards; Note, without a password value, is not counted.
    QCOMPARE(checked.Counts().cards, 7);
    const PasswordReport unchecked = PasswordReport::Build(CardsElement(m_document), kNow);
    QVERIFY(!unchecked.CountsText().contains(QStringLiteral("breached")));
    // Without a list, row 1 is Shop, after Blank. Its count is -1 and not 0, which keeps a
    // password that was not looked up apart from one that was not found.
    QCOMPARE(unchecked.Rows()[1].breachCount, -1);
}

void TestPasswordReport::pathsAreEscaped()
{
    // A slash inside a name gets a backslash, so it cannot pass for the separator between names,
    // and a line break becomes a backslash and an n, which keeps the path on one line.
    QCOMPARE(PasswordReport::PathText({QStringLiteral("A/B"), QStringLiteral("x\ny")}),
             QStringLiteral("A\\/B/x\\ny"));
}

QTEST_GUILESS_MAIN(TestPasswordReport)
#include "tst_PasswordReport.moc"
