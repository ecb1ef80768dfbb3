/*
 * Checks lookups in a breach list by writing small list files to a temporary folder and querying
 * them through BreachList. SortedLines hashes the listed passwords and orders them, ListText turns
 * those lines into file text with a chosen line ending, and WriteList puts the text on disk and
 * hands back its path. A test then opens the list and asks for counts, by password or by hash. The
 * expected counts come from a password's place in kListed, so they stay known although the file is
 * in hash order.
 */
#include "health/BreachList.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The passwords of the small list; its lines are sorted by hash, so which is first and
// which last is known only once hashed.
const QStringList kListed{QStringLiteral("password"), QStringLiteral("123456"),
                          QStringLiteral("qwerty"),   QStringLiteral("letmein"),
                          QStringLiteral("dragon"),   QStringLiteral("sommar2020"),
                          QStringLiteral("Zürich!")};

// One line of the list before it becomes text; sorting moves hash and count together.
struct ListLine
{
    QByteArray hash;
    qint64 count;
};

// The lines of the list, sorted by hash, each password seen (its place + 1) * 1000 times.
std::vector<ListLine> SortedLines()
{
    // Counts follow the place in kListed, not in the file: "password" gets 1000 and "qwerty" 3000
    // wherever their hashes sort. As no two counts are equal, a lookup that lands on a
    // neighbouring line shows up as a wrong number.
    std::vector<ListLine> lines;
    for (qsizetype index = 0; index < kListed.size(); ++index)
        lines.push_back({BreachList::HashText(kListed.at(index)), (index + 1) * 1000});
    std::sort(lines.begin(), lines.end(),
              [](const ListLine &left, const ListLine &right) { return left.hash < right.hash; });
    return lines;
}

// Joins the sorted lines into file text. With lastLineEnds false the text stops right after the
// last count, so the end of the file is what closes that line.
QByteArray ListText(const QByteArray &lineEnd, bool lastLineEnds)
{
    QByteArray text;
    const std::vector<ListLine> lines = SortedLines();
    for (size_t index = 0; index < lines.size(); ++index) {
        text += lines[index].hash + ':' + QByteArray::number(lines[index].count);
        if (index + 1 < lines.size() || lastLineEnds)
            text += lineEnd;
    }
    return text;
}

} // namespace

// The offline lookup in a sorted "HASH:COUNT" list: every line is found, the first and
// last included, and nothing between or beyond them is.
class TestBreachList : public QObject
{
    Q_OBJECT

private slots:
    void hashIsTheListsForm();
    void everyLineIsFound_data();
    void everyLineIsFound();
    void missingHashesAreNotFound_data();
    void missingHashesAreNotFound();
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void missingFileIsRefused();

private:
    // Writes the same list.txt anew on each call, so a test must be done with one list before it
    // asks for the next.
    QString WriteList(const QByteArray &text) const;
    QTemporaryDir m_folder;
};

QString TestBreachList::WriteList(const QByteArray &text) const
{
    const QString path = m_folder.filePath(QStringLiteral("list.txt"));
    // The file is closed when this local goes out of scope on return, so the text is on disk
    // before the caller opens the path.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

void TestBreachList::hashIsTheListsForm()
{
    // The list writes the SHA-1 of the UTF-8 text in upper case.
    QCOMPARE(BreachList::HashText(QStringLiteral("password")),
             QByteArray("5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8"));
    // The ü takes two bytes in UTF-8 and one in Latin-1, so hashing any other encoding would give
    // a different result here.
    QCOMPARE(BreachList::HashText(QStringLiteral("Zürich!")),
             QCryptographicHash::hash(QStringLiteral("Zürich!").toUtf8(), QCryptographicHash::Sha1)
                 .toHex()
                 .toUpper());
}

void TestBreachList::everyLineIsFound_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<bool>("lastLineEnds");
    QTest::newRow("CRLF as downloaded") << QByteArray("\r\n") << true;
    QTest::newRow("LF") << QByteArray("\n") << true;
    QTest::newRow("no line break after the last line") << QByteArray("\r\n") << false;
}

void TestBreachList::everyLineIsFound()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(bool, lastLineEnds);
    BreachList list(WriteList(ListText(lineEnd, lastLineEnds)));
    QCOMPARE(list.Open(), BreachList::Error::None);
    for (qsizetype index = 0; index < kListed.size(); ++index)
        QCOMPARE(list.Count(kListed.at(index)), (index + 1) * 1000);
    const std::vector<ListLine> lines = SortedLines();
    // The ends of the file are where a search by halves most easily misses a line. The first hash
    // is asked for in lower case, which must find the upper-case line all the same.
    QCOMPARE(list.CountOfHash(lines.front().hash.toLower()), lines.front().count);
    QCOMPARE(list.CountOfHash(lines.back().hash), lines.back().count);
}

void TestBreachList::missingHashesAreNotFound_data()
{
    QTest::addColumn<QByteArray>("hash");
    const std::vector<ListLine> lines = SortedLines();
    // Forty zeros sort before the listed hashes and forty F after them, so the search has to stop
    // at either end of the file without a match.
    QTest::newRow("before the first") << QByteArray(40, '0');
    QTest::newRow("after the last") << QByteArray(40, 'F');
    QByteArray between = lines[2].hash;
    // Changes only the last of the 40 digits: a 0 becomes 1, anything else becomes 0. The hash
    // then shares 39 digits with a listed one, so only a comparison of the full length tells them
    // apart.
    between[39] = between[39] == '0' ? '1' : '0';
    QTest::newRow("beside a listed one") << between;
    QTest::newRow("a password not listed") << BreachList::HashText(QStringLiteral("unlisted"));
    // The first 39 digits of a listed hash: a mere prefix must not count as a match.
    QTest::newRow("too short") << lines[0].hash.left(39);
}

void TestBreachList::missingHashesAreNotFound()
{
    QFETCH(QByteArray, hash);
    BreachList list(WriteList(ListText("\r\n", true)));
    QCOMPARE(list.Open(), BreachList::Error::None);
    QCOMPARE(list.CountOfHash(hash), 0);
}

void TestBreachList::badFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    // The error goes through the data table as an int and is compared as one in the test.
    const int notAList = int(BreachList::Error::NotAList);
    QTest::newRow("empty") << QByteArray() << notAList << QStringLiteral("is not a list");
    // 32 hex digits where a SHA-1 hash has 40, though the colon and count are in place.
    QTest::newRow("NTLM hashes") << QByteArray("8846F7EAEE8FB117AD06BDD830B7586C:1\r\n") << notAList
                                 << QStringLiteral("is not a list of SHA-1 hashes");
    // A hash of the right length, but with no colon and count after it.
    QTest::newRow("a hash without a count")
        << QByteArray("5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8\r\n") << notAList
        << QStringLiteral("(HASH:COUNT lines)");
    QTest::newRow("text") << QByteArray("This is a list of words, not hashes.\n") << notAList
                          << QStringLiteral("is not a list");
}

void TestBreachList::badFilesAreRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(int, error);
    QFETCH(QString, message);
    BreachList list(WriteList(text));
    const BreachList::Error opened = list.Open();
    QCOMPARE(int(opened), error);
    QVERIFY2(list.ErrorText(opened).contains(message), qPrintable(list.ErrorText(opened)));
    // A refused list still answers, with 0. The row without a count holds the hash of this very
    // password, so the 0 shows that nothing is looked up in a file that failed to open as a list.
    QCOMPARE(list.Count(QStringLiteral("password")), 0);
}

void TestBreachList::missingFileIsRefused()
{
    // WriteList only ever writes list.txt, so no file of this name exists in the folder.
    BreachList missing(m_folder.filePath(QStringLiteral("missing.txt")));
    const BreachList::Error notThere = missing.Open();
    QCOMPARE(notThere, BreachList::Error::CannotOpen);
    QVERIFY(missing.ErrorText(notThere).startsWith(QStringLiteral("cannot read the breach list")));
}

QTEST_GUILESS_MAIN(TestBreachList)
#include "tst_BreachList.moc"
