/*
 * Runs password refreshes on small parsed documents and checks the new values, the kept old ones,
 * the counts and the report text. A test joins card markup from the string helpers, parses it with
 * ParseOrFail, refreshes it with a CountingSource and then reads the same tree or its serialized
 * text. Since the source numbers its passwords, "new-1" or "new-2" tells which call a value came
 * from, and the counter shows when no password was drawn. The last tests leave the cards aside and
 * check time formats and date texts, partly against the system locale.
 */
#include "document/DateTimeWriter.h"
#include "document/DocumentAccess.h"
#include "document/PasswordRefresh.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"

#include "DocumentTestSupport.h"

#include <QLocale>
#include <QTest>

using DocumentTest::ParseOrFail;

namespace {

// A password source that hands out numbered passwords and counts its calls.
struct CountingSource
{
    int calls = 0;
    // The lambda keeps a pointer to this object, so the CountingSource must outlive the
    // PasswordSource made from it. Sources taken from one object continue one numbering: two
    // refreshes in a test get "new-1" and then "new-2".
    PasswordSource Source()
    {
        return [this] {
            return QStringLiteral("new-%1").arg(++calls);
        };
    }
};

// Name and text go into the markup unescaped, so a caller must pass text that is already valid
// XML. The two-argument arg() fills both places in one step, which leaves a "%1" inside the name
// or text alone.
QString Value(const QString &name, const QString &text)
{
    return QStringLiteral("<Value Name=\"%1\">%2</Value>").arg(name, text);
}

// The result is a complete document too, so tests of a single card parse it directly and use the
// root node as the card.
QString CardXml(const QString &values)
{
    return QStringLiteral("<Card Name=\"k\">") + values + QStringLiteral("</Card>");
}

QString InSafe(const QString &content)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards>") + content
           + QStringLiteral("</Cards></Wallet>");
}

// Tests address these values by position: Password is item 0, AutoChangePassword item 1 and
// ActualPassword item 2, so the first history value lands at item 3. Adding or reordering values
// here means changing those indices.
const QString kAutoCard = CardXml(Value("Password", "old") + Value("AutoChangePassword", "Yes")
                                  + Value("ActualPassword", "Yes"));
// The password differs from the "old" of the other card, so a search in the serialized safe can
// tell which of the two was touched.
const QString kProtectedCard = CardXml(Value("Password", "p") + Value("AutoChangePassword", "No"));

} // namespace

// QTest runs the private slots as tests and calls a slot ending in _data first, to fill the table
// for the test of the same name. There are no fields, so nothing carries over from one test to the
// next.
class TestPasswordRefresh : public QObject
{
    Q_OBJECT

private slots:
    void bulkRefreshHonoursAutoChange_data();
    void bulkRefreshHonoursAutoChange();
    void refreshKeepsOldPasswordAsLastValue();
    void singleCardIgnoresAutoChange();
    void cardWithoutPasswordIsNotFound_data();
    void cardWithoutPasswordIsNotFound();
    void onlyFirstPasswordIsRefreshed();
    void firstValueOfEachNameDecides();
    void refreshingTwiceAddsTwoHistoryValues();
    void cardWithoutActualPasswordGetsNone();
    void refreshReachesCardsAtEveryDepth();
    void passNamesEveryHistoryAfterItsTime();
    void safeWithoutCardsReportsZeros();
    void reportShowsTheCounts();
    void timeFormatGetsSecondsAndNoZone_data();
    void timeFormatGetsSecondsAndNoZone();
    void dateTimeTextIsDateCommaTime();
    void datesAreWrittenInTheLocalZone_data();
    void datesAreWrittenInTheLocalZone();
};

void TestPasswordRefresh::bulkRefreshHonoursAutoChange_data()
{
    QTest::addColumn<QString>("autoChange"); // null: no AutoChangePassword value
    QTest::addColumn<bool>("changed");
    QTest::newRow("Yes") << QStringLiteral("Yes") << true;
    QTest::newRow("YES") << QStringLiteral("YES") << true;
    QTest::newRow("yes") << QStringLiteral("yes") << true;
    // The whole word is needed: "Yes" counts in the three spellings above, but its first letter
    // alone does not.
    QTest::newRow("Y") << QStringLiteral("Y") << false;
    QTest::newRow("No") << QStringLiteral("No") << false;
    QTest::newRow("empty") << QStringLiteral("") << false;
    QTest::newRow("missing") << QString() << false;
}

void TestPasswordRefresh::bulkRefreshHonoursAutoChange()
{
    QFETCH(QString, autoChange);
    QFETCH(bool, changed);
    QString values = Value("Password", "old") + Value("ActualPassword", "Yes");
    // Null and empty are told apart here: a null leaves the element out, while an empty string
    // writes an element without content.
    if (!autoChange.isNull())
        values += Value("AutoChangePassword", autoChange);
    SafeDocument safe = ParseOrFail(CardXml(values));
    // Taken from the parsed tree rather than from the input, so the later comparison is between
    // two outputs of the same writer.
    const QString before = safe.XmlText();
    CountingSource passwords;
    const RefreshResult result
        = RefreshCardPassword(safe.RootNode(), RefreshRule::OnlyAutoChange, passwords.Source());
    // The card has a password in every row, so it counts as found even when the rule keeps it from
    // being changed.
    QVERIFY(result.found);
    QCOMPARE(result.changed, changed);
    // A card that is left alone must not use up a password either.
    QCOMPARE(passwords.calls, changed ? 1 : 0);
    if (!changed)
        QCOMPARE(safe.XmlText(), before);
    else
        QCOMPARE(FindCardValue(safe.RootNode(), Schema::kPasswordValue).Text(), "new-1");
}

void TestPasswordRefresh::refreshKeepsOldPasswordAsLastValue()
{
    SafeDocument safe = ParseOrFail(kAutoCard);
    CountingSource passwords;
    const RefreshResult result
        = RefreshCardPassword(safe.RootNode(), RefreshRule::OnlyAutoChange, passwords.Source());
    QVERIFY(result.changed && result.found);
    const NodeList values = safe.RootNode().Children();
    // The three parsed values plus one for the old password. It is appended at the end, so the
    // earlier values keep their positions.
    QCOMPARE(values.Count(), 4);
    const NodeHandle history = values.Item(3);
    QCOMPARE(history.Name(), Schema::kValueElement);
    QVERIFY(NameOf(history).startsWith(Schema::kOldPasswordPrefix));
    // The prefix alone would not do: something has to follow it in the name.
    QVERIFY(NameOf(history).size() > Schema::kOldPasswordPrefix.size());
    QCOMPARE(history.Text(), QStringLiteral("old"));
    QCOMPARE(values.Item(0).Text(), QStringLiteral("new-1"));
    // The existing value is rewritten from "Yes" to "No" in place, which is why the count above is
    // four and not five.
    QCOMPARE(FindCardValue(safe.RootNode(), Schema::kActualPasswordValue).Text(), Schema::kNo);
    QVERIFY(IsPasswordNotActual(safe.RootNode()));
}

void TestPasswordRefresh::singleCardIgnoresAutoChange()
{
    // The card has two reasons to be passed over, a password without text and a "No", and AnyCard
    // heeds neither.
    SafeDocument safe
        = ParseOrFail(CardXml(Value("Password", "") + Value("AutoChangePassword", "No")));
    CountingSource passwords;
    const RefreshResult result
        = RefreshCardPassword(safe.RootNode(), RefreshRule::AnyCard, passwords.Source());
    QVERIFY(result.changed && result.found);
    const NodeList values = safe.RootNode().Children();
    QCOMPARE(values.Count(), 3);
    QVERIFY(NameOf(values.Item(2)).startsWith(Schema::kOldPasswordPrefix));
    // The old password is kept as a history value even when it had no text.
    QVERIFY(values.Item(2).Text().isEmpty());
    QCOMPARE(values.Item(0).Text(), QStringLiteral("new-1"));
    // The setting itself is ignored by this rule, not altered.
    QCOMPARE(values.Item(1).Text(), Schema::kNo);
}

void TestPasswordRefresh::cardWithoutPasswordIsNotFound_data()
{
    QTest::addColumn<QString>("card");
    QTest::newRow("no values") << CardXml(QString());
    QTest::newRow("note") << CardXml(Value("Note", "") + Value("Description", ""));
    // Value names are compared with regard to case, so "password" is not the password of the card.
    QTest::newRow("lower-case password")
        << CardXml(Value("password", "x") + Value("AutoChangePassword", "Yes"));
    QTest::newRow("password as attribute") << QStringLiteral("<Card Password=\"x\"/>");
}

void TestPasswordRefresh::cardWithoutPasswordIsNotFound()
{
    QFETCH(QString, card);
    SafeDocument safe = ParseOrFail(card);
    CountingSource passwords;
    // Both rules can run on the same document because neither may change it.
    for (RefreshRule rule : {RefreshRule::AnyCard, RefreshRule::OnlyAutoChange}) {
        const RefreshResult result = RefreshCardPassword(safe.RootNode(), rule, passwords.Source());
        QVERIFY(!result.changed && !result.found);
    }
    // Compared with a fresh parse, since the writer may form the text differently from the input,
    // as in an element without content.
    QCOMPARE(safe.XmlText(), ParseOrFail(card).XmlText());
    QCOMPARE(passwords.calls, 0);
    // A null handle is a valid argument and gives the same answer as a card without a password.
    const RefreshResult none
        = RefreshCardPassword(NodeHandle(), RefreshRule::AnyCard, passwords.Source());
    QVERIFY(!none.changed && !none.found);
}

void TestPasswordRefresh::onlyFirstPasswordIsRefreshed()
{
    SafeDocument safe = ParseOrFail(CardXml(Value("Password", "one") + Value("Password", "two")));
    CountingSource passwords;
    QVERIFY(RefreshCardPassword(safe.RootNode(), RefreshRule::AnyCard, passwords.Source()).changed);
    const NodeList values = safe.RootNode().Children();
    QCOMPARE(values.Item(0).Text(), QStringLiteral("new-1"));
    QCOMPARE(values.Item(1).Text(), QStringLiteral("two"));
    // The history value goes behind the second Password, so "one", "two" becomes "new-1", "two",
    // "one".
    QCOMPARE(values.Item(2).Text(), QStringLiteral("one"));
}

// The first AutoChangePassword says whether a refresh of the safe changes the card, and
// only the first ActualPassword is marked.
void TestPasswordRefresh::firstValueOfEachNameDecides()
{
    SafeDocument kept
        = ParseOrFail(InSafe(CardXml(Value("Password", "p") + Value("AutoChangePassword", "No")
                                     + Value("AutoChangePassword", "Yes"))));
    CountingSource passwords;
    QCOMPARE(RefreshPasswordsBelow(CardsElement(kept), passwords.Source()).changed, 0);
    SafeDocument changed = ParseOrFail(CardXml(
        Value("ActualPassword", "Yes") + Value("Password", "p") + Value("ActualPassword", "Yes")));
    QVERIFY(
        RefreshCardPassword(changed.RootNode(), RefreshRule::AnyCard, passwords.Source()).changed);
    // Items 0 and 2 are the two ActualPassword values and item 1 is the password.
    const NodeList values = changed.RootNode().Children();
    QCOMPARE(values.Item(0).Text(), Schema::kNo);
    QCOMPARE(values.Item(2).Text(), QStringLiteral("Yes"));
}

void TestPasswordRefresh::refreshingTwiceAddsTwoHistoryValues()
{
    SafeDocument safe = ParseOrFail(kAutoCard);
    CountingSource passwords;
    QVERIFY(RefreshCardPassword(safe.RootNode(), RefreshRule::AnyCard, passwords.Source()).changed);
    QVERIFY(RefreshCardPassword(safe.RootNode(), RefreshRule::AnyCard, passwords.Source()).changed);
    const NodeList values = safe.RootNode().Children();
    // The first refresh turns "old" into "new-1" and appends "old" as item 3; the second turns
    // "new-1" into "new-2" and appends "new-1" as item 4. Both may happen within one second and so
    // get the same name, yet neither history value may replace the other.
    QCOMPARE(values.Count(), 5);
    QCOMPARE(values.Item(3).Text(), QStringLiteral("old"));
    QCOMPARE(values.Item(4).Text(), QStringLiteral("new-1"));
    QVERIFY(NameOf(values.Item(4)).startsWith(Schema::kOldPasswordPrefix));
    QCOMPARE(values.Item(0).Text(), QStringLiteral("new-2"));
}

void TestPasswordRefresh::cardWithoutActualPasswordGetsNone()
{
    SafeDocument safe = ParseOrFail(CardXml(Value("Password", "p")));
    CountingSource passwords;
    QVERIFY(RefreshCardPassword(safe.RootNode(), RefreshRule::AnyCard, passwords.Source()).changed);
    QVERIFY(FindCardValue(safe.RootNode(), Schema::kActualPasswordValue).IsNull());
    // After the refresh the card counts as not actual although it has no value that says so.
    QVERIFY(IsPasswordNotActual(safe.RootNode()));
    // Marking the card directly must not create the missing value either.
    MarkPasswordNotActual(safe.RootNode());
    QVERIFY(FindCardValue(safe.RootNode(), Schema::kActualPasswordValue).IsNull());
}

void TestPasswordRefresh::refreshReachesCardsAtEveryDepth()
{
    // A card directly below Cards, nested categories, an element "card" in lower case
    // (a category), and a card holding an element named Card, which is a value of its
    // own card and never refreshed; comments and text between the items are passed over.
    SafeDocument safe = ParseOrFail(InSafe(
        kAutoCard + QStringLiteral("<Category Name=\"a\"><!-- note -->text") + kProtectedCard
        + QStringLiteral("<Category Name=\"b\"><Category Name=\"c\">") + kAutoCard
        + QStringLiteral("</Category></Category><card>") + kAutoCard + QStringLiteral("</card>")
        + CardXml(QStringLiteral("<Card>") + Value("Password", "inner")
                  + Value("AutoChangePassword", "Yes") + QStringLiteral("</Card>"))
        + QStringLiteral("</Category>")));
    CountingSource passwords;
    RefreshCounts counts;
    const NodeList roots = safe.RootChildren();
    // The sums over the root's children cover the whole safe, so this loop needs no knowledge of
    // which child holds the cards.
    for (int i = 0; i < roots.Count(); ++i)
        counts += RefreshPasswordsBelow(roots.Item(i), passwords.Source());
    // The four are the card directly below Cards, the protected one in category "a", the one in
    // "c" and the one in the lower-case "card". The last card has no password of its own, only the
    // one inside its nested element, so it is not counted.
    QCOMPARE(counts.found, 4);
    QCOMPARE(counts.changed, 3);
    QCOMPARE(counts.Protected(), 1);
    QCOMPARE(passwords.calls, 3);
    QVERIFY(safe.XmlText().contains(Value("Password", "inner")));
    QVERIFY(safe.XmlText().contains(Value("Password", "p")));
    // "old" is still in the text, but under history names, so the exact Password element is gone.
    // The three prefixes are one for each changed card.
    QCOMPARE(safe.XmlText().count(Value("Password", "old")), 0);
    QCOMPARE(safe.XmlText().count(Schema::kOldPasswordPrefix), 3);
}

void TestPasswordRefresh::passNamesEveryHistoryAfterItsTime()
{
    // The time is taken once for the pass: every old password of it carries that time,
    // the protected card gets none.
    SafeDocument safe
        = ParseOrFail(InSafe(kAutoCard + QStringLiteral("<Category Name=\"a\">") + kAutoCard
                             + kProtectedCard + kAutoCard + QStringLiteral("</Category>")));
    CountingSource passwords;
    // A fixed time makes the history names predictable, so the whole element can be searched for
    // below.
    const QString time = QStringLiteral("24.12.2026, 06:00:01");
    const RefreshCounts counts
        = RefreshPasswordsBelow(CardsElement(safe), passwords.Source(), time);
    QCOMPARE(counts.changed, 3);
    const QString history = Value(Schema::kOldPasswordPrefix + time, QStringLiteral("old"));
    QCOMPARE(safe.XmlText().count(history), 3);
    // Together with the count above this shows that no history value carries another time: three
    // with the prefix, and the same three with the prefix and this time.
    QCOMPARE(safe.XmlText().count(Schema::kOldPasswordPrefix), 3);
}

void TestPasswordRefresh::safeWithoutCardsReportsZeros()
{
    SafeDocument safe = ParseOrFail(Schema::kEmptySafeText);
    CountingSource passwords;
    RefreshCounts counts;
    const NodeList roots = safe.RootChildren();
    for (int i = 0; i < roots.Count(); ++i)
        counts += RefreshPasswordsBelow(roots.Item(i), passwords.Source());
    QCOMPARE(counts.found, 0);
    QCOMPARE(counts.changed, 0);
    // The closing sentence is part of the report even when no password was changed.
    QCOMPARE(RefreshReportText(counts),
             QStringLiteral("Passwords found: 0\nChanged passwords: 0\nProtected passwords: 0.\n\n"
                            "Changed passwords marked as Not Actual."));
    QCOMPARE(RefreshPasswordsBelow(NodeHandle(), passwords.Source()).found, 0);
}

void TestPasswordRefresh::reportShowsTheCounts()
{
    RefreshCounts counts;
    counts.found = 12;
    // The protected number is not set but derived from the other two: 12 found less 5 changed
    // gives 7.
    counts.changed = 5;
    QCOMPARE(RefreshReportText(counts),
             QStringLiteral("Passwords found: 12\nChanged passwords: 5\nProtected passwords: 7.\n\n"
                            "Changed passwords marked as Not Actual."));
}

void TestPasswordRefresh::timeFormatGetsSecondsAndNoZone_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("24 hours") << "HH:mm"
                              << "HH:mm:ss";
    // Seconds go right behind the minutes, not at the end, so the AM/PM mark stays last.
    QTest::newRow("12 hours") << "h:mm AP"
                              << "h:mm:ss AP";
    QTest::newRow("has seconds") << "HH:mm:ss"
                                 << "HH:mm:ss";
    // The zone goes together with the space before it, so no blank is left at the end.
    QTest::newRow("time zone") << "h:mm:ss AP t"
                               << "h:mm:ss AP";
    // The seconds take over the separator that stands between hours and minutes.
    QTest::newRow("dot separator") << "HH.mm"
                                   << "HH.mm.ss";
    // Here quoted text stands between hours and minutes, so there is no separator to take over and
    // a colon is used.
    QTest::newRow("quoted hour sign") << "HH 'h' mm"
                                      << "HH 'h' mm:ss";
    // Inside quotes the letter t is plain text and not the zone, so it must survive.
    QTest::newRow("quoted t kept") << "'at' HH:mm"
                                   << "'at' HH:mm:ss";
}

void TestPasswordRefresh::timeFormatGetsSecondsAndNoZone()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(TimeFormatWithSeconds(format), expected);
}

void TestPasswordRefresh::dateTimeTextIsDateCommaTime()
{
    const QLocale locale = QLocale::system();
    // The date is read before and after the call because midnight may pass in between; the text
    // may then begin with either day.
    const QString dateBefore = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
    const QString text = CurrentDateTimeText();
    const QString dateAfter = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
    const QString date
        = text.startsWith(dateBefore + QStringLiteral(", ")) ? dateBefore : dateAfter;
    QVERIFY2(text.startsWith(date + QStringLiteral(", ")), qPrintable(text));
    const QString format = TimeFormatWithSeconds(locale.timeFormat(QLocale::ShortFormat));
    // Skips the date and the two characters of ", ". The rest has to match the format in full, or
    // toTime returns an invalid time.
    const QTime time = locale.toTime(text.mid(date.size() + 2), format);
    QVERIFY2(time.isValid(), qPrintable(text));
}

void TestPasswordRefresh::datesAreWrittenInTheLocalZone_data()
{
    QTest::addColumn<QString>("moment");
    // January and July can have different offsets in a zone with daylight saving time. The other
    // moments lie close to midnight UTC, so the local day may differ: 23:30 UTC is already the
    // next day one hour to the east, and 00:15:59 is still the day before in the west.
    QTest::newRow("winter") << QStringLiteral("2026-01-15T12:00:05Z");
    QTest::newRow("summer, late in the day") << QStringLiteral("2026-07-15T23:30:00Z");
    QTest::newRow("early in the day") << QStringLiteral("2026-03-01T00:15:59Z");
}

// A written date reads back as the same moment in the user's own zone (the tests also run
// in a zone west of Greenwich), whether one date is written or many by one writer.
void TestPasswordRefresh::datesAreWrittenInTheLocalZone()
{
    QFETCH(QString, moment);
    const QDateTime when = QDateTime::fromString(moment, Qt::ISODate);
    const DateTimeWriter writer;
    const QString text = writer.Text(when);
    QCOMPARE(DateTimeText(when), text);
    // The parsed date is brought back to UTC because the Z in the row makes the original a UTC
    // time. The rows have no milliseconds, so text that stops at seconds loses nothing.
    QCOMPARE(ParseDateTimeText(text).toUTC(), when);
}

// Creates a main() with a QCoreApplication, so the tests need no display. The moc file has to be
// included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestPasswordRefresh)
#include "tst_PasswordRefresh.moc"
