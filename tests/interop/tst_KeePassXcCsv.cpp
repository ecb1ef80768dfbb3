// KeePassXC's CSV export read in the core, as the window and the tool read it: what its
// report says about group paths split at "/" and the Recycle Bin, and the refusals.
#include "interop/ForeignRead.h"

#include <QTest>

namespace {

// Ten columns, in an order that Record has to follow; a column added here needs a field there.
const QByteArray kHeader = "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\","
                           "\"TOTP\",\"Icon\",\"Last Modified\",\"Created\"\n";

QByteArray Record(const QByteArray &group, const QByteArray &title)
{
    // Fills group, title and password, gives the icon as 0 and leaves the rest empty. Nothing is
    // escaped, so neither argument may contain a quote.
    return "\"" + group + "\",\"" + title + "\",\"\",\"pw\",\"\",\"\",\"\",\"0\",\"\",\"\"\n";
}

} // namespace

class TestKeePassXcCsv : public QObject
{
    Q_OBJECT

private slots:
    void reportSaysWhatTheGroupsBecame_data();
    void reportSaysWhatTheGroupsBecame();
    void refusesOtherFiles_data();
    void refusesOtherFiles();
};

void TestKeePassXcCsv::reportSaysWhatTheGroupsBecame_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("categories");
    QTest::addColumn<QString>("note");    // a piece of the report's notes; empty: none
    QTest::addColumn<QString>("leftOut"); // a piece of what was left out; empty: nothing
    // The leading "Root" is the database's root group and does not become a category, so two
    // records give two categories.
    QTest::newRow("flat groups") << Record("Root/Web", "A") + Record("Root/Mail", "B") << 2 << 2
                                 << QString() << QString();
    // Three records but two different paths, and the note counts paths. The categories are A, B, C
    // and D.
    QTest::newRow("a path split at \"/\"")
        << Record("Root/A/B", "Deep") + Record("Root/A/B", "Deeper") + Record("Root/C/D", "E") << 3
        << 4 << QStringLiteral("2 group paths were split at \"/\"") << QString();
    // "Root/A" needs no split, so one path is counted, in the singular. Both records share the
    // category A, which with B makes two.
    QTest::newRow("one path split at \"/\"")
        << Record("Root/A/B", "Deep") + Record("Root/A", "Shallow") << 2 << 2
        << QStringLiteral("1 group path was split at \"/\"") << QString();
    // The entry in the bin counts neither as a card nor its group as a category, which leaves K
    // for both.
    QTest::newRow("the Recycle Bin")
        << Record("Root/Recycle Bin", "Old") + Record("Root/K", "K") << 1 << 1 << QString()
        << QStringLiteral("1 entries of KeePassXC's Recycle Bin");
}

void TestKeePassXcCsv::reportSaysWhatTheGroupsBecame()
{
    QFETCH(QByteArray, records);
    QFETCH(int, cards);
    QFETCH(int, categories);
    QFETCH(QString, note);
    QFETCH(QString, leftOut);
    const ForeignRead read = ReadKeePassXcCsv(QStringLiteral("x.csv"), kHeader + records);
    QVERIFY2(read.Ok(), qPrintable(read.message));
    const ImportReport &report = read.import.report;
    QCOMPARE(report.Cards(), cards);
    QCOMPARE(report.Categories(), categories);
    // The word "split" must be in the notes exactly when a note is expected, so flat groups and
    // the Recycle Bin may not mention it.
    QCOMPARE(report.Notes().join(u'\n').contains(QStringLiteral("split")), !note.isEmpty());
    if (!note.isEmpty())
        QVERIFY2(report.Notes().join(u'\n').contains(note), qPrintable(report.Text()));
    QCOMPARE(report.LeftOut().isEmpty(), leftOut.isEmpty());
    if (!leftOut.isEmpty())
        QVERIFY2(report.LeftOut().join(u'\n').contains(leftOut), qPrintable(report.Text()));
}

void TestKeePassXcCsv::refusesOtherFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("Chrome's header") << QByteArray("name,url,username,password\n")
                                     << QStringLiteral("x.csv does not start with the expected");
    QTest::newRow("not UTF-8") << kHeader + "\"Root\",\"\xff\"\n"
                               << QStringLiteral("x.csv is not valid UTF-8 text");
    // The header counts as record 1, so the first record of data is reported as 2.
    QTest::newRow("a control character")
        << kHeader + Record("Root/G", "a\x01")
        << QStringLiteral("x.csv, record 2, field Title holds U+0001");
}

void TestKeePassXcCsv::refusesOtherFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const ForeignRead read = ReadKeePassXcCsv(QStringLiteral("x.csv"), bytes);
    // All three refusals share one error code, so the start of the message is what tells them
    // apart.
    QCOMPARE(read.error, ImportError::NotThisFormat);
    QVERIFY2(read.message.startsWith(message), qPrintable(read.message));
}

QTEST_GUILESS_MAIN(TestKeePassXcCsv)
#include "tst_KeePassXcCsv.moc"
