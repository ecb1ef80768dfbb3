/*
 * Tests a card's password history, which lives in the card itself as values named "OldPassword: "
 * plus a date text. Fixtures are built as XML, read with PasswordHistory or LastPasswordChange,
 * and changed with AppendOldPassword or RestoreOldPassword. History entries keep a handle to their
 * value node, so a restore needs an entry read from the same card while its document is still
 * alive.
 */
#include "document/PasswordHistory.h"

#include "DocumentTestSupport.h"
#include "document/PasswordRefresh.h"

#include <QTest>

namespace {

// Whole seconds without milliseconds, because the tests compare these with dates read back from
// text.
const QDateTime kFirst(QDate(2024, 3, 9), QTime(8, 15, 2));
const QDateTime kSecond(QDate(2025, 11, 30), QTime(23, 59, 59));

// Both arguments are filled in by one arg call, so a "%1" inside the date text would not be
// replaced again. The texts go in as raw markup and must not need escaping.
QString OldValue(const QString &dateText, const QString &text)
{
    return QStringLiteral("<Value Name=\"OldPassword: %1\">%2</Value>").arg(dateText, text);
}

// A card whose old passwords are out of date order, one with a name that holds no date.
QString Fixture()
{
    // In the card the entries stand as older, undated, newer, so neither document order nor its
    // reverse gives the expected history. "OldPasswordNote" begins like a history name but lacks
    // the colon and must be left out.
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" Descr=\"\">"
                          "<Card Name=\"Mail\"><Value Name=\"Password\">now</Value>")
           + OldValue(DateTimeText(kFirst), QStringLiteral("first"))
           + OldValue(QStringLiteral("before the move"), QStringLiteral("undated"))
           + OldValue(DateTimeText(kSecond), QStringLiteral("second"))
           + QStringLiteral("<Value Name=\"OldPasswordNote\">not history</Value>"
                            "</Card></Category></Cards></Wallet>");
}

} // namespace

// A card's old passwords read back as a history: newest first whatever their order in the
// card, the newest date as the last change, and a new entry appended as refresh writes it.
class TestPasswordHistory : public QObject
{
    Q_OBJECT

private slots:
    void historyIsNewestFirst();
    void lastChangeIsTheNewestDate();
    void appendedEntryReadsBack();
    void onlyAReplacedPasswordIsKept_data();
    void onlyAReplacedPasswordIsKept();
    void restoreSwapsTheOldAndTheCurrent_data();
    void restoreSwapsTheOldAndTheCurrent();
    void restoreRefusesAnotherCardsValue();
};

void TestPasswordHistory::historyIsNewestFirst()
{
    const DocumentTest::MailSafe safe(Fixture());
    const NodeHandle card = safe.mail.Children().Item(0);
    const std::vector<OldPassword> history = PasswordHistory(card);
    QCOMPARE(history.size(), size_t(3));
    QCOMPARE(history[0].password, QStringLiteral("second"));
    QCOMPARE(history[0].when, kSecond);
    QCOMPARE(history[1].password, QStringLiteral("first"));
    QCOMPARE(history[2].password, QStringLiteral("undated"));
    QCOMPARE(history[2].dateText, QStringLiteral("before the move"));
    // A name whose rest is not a date still counts as history: it keeps that rest as dateText, has
    // an invalid time and sorts after the dated entries.
    QVERIFY(!history[2].when.isValid());
    QCOMPARE(NameOf(history[0].value), QStringLiteral("OldPassword: ") + DateTimeText(kSecond));
}

void TestPasswordHistory::lastChangeIsTheNewestDate()
{
    const DocumentTest::MailSafe safe(Fixture());
    QCOMPARE(LastPasswordChange(safe.mail.Children().Item(0)), kSecond);
    const DocumentTest::MailSafe plain;
    // A card without old passwords gives an invalid time, which callers must check for before
    // using it.
    QVERIFY(!LastPasswordChange(plain.card).isValid());
}

void TestPasswordHistory::appendedEntryReadsBack()
{
    DocumentTest::MailSafe safe;
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    // The entry is added as the card's last value, and its date is then read back from the name,
    // so writing and reading must agree on the format.
    QVERIFY(AppendOldPassword(safe.card, QStringLiteral("pw"), DateTimeText(when)));
    const std::vector<NodeHandle> values = CardValueNodes(safe.card);
    QCOMPARE(values.back().Text(), QStringLiteral("pw"));
    QCOMPARE(LastPasswordChange(safe.card), when);
}

void TestPasswordHistory::onlyAReplacedPasswordIsKept_data()
{
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<bool>("kept");
    // A password is kept when it was not empty and the new text differs. Clearing "a" therefore
    // keeps it, while setting "b" over an empty password leaves nothing worth keeping.
    QTest::newRow("another password") << QStringLiteral("a") << QStringLiteral("b") << true;
    QTest::newRow("cleared") << QStringLiteral("a") << QString() << true;
    QTest::newRow("the same") << QStringLiteral("a") << QStringLiteral("a") << false;
    QTest::newRow("from empty") << QString() << QStringLiteral("b") << false;
    QTest::newRow("letter case counts") << QStringLiteral("a") << QStringLiteral("A") << true;
}

void TestPasswordHistory::onlyAReplacedPasswordIsKept()
{
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(bool, kept);
    QCOMPARE(IsPasswordReplaced(oldText, newText), kept);
}

void TestPasswordHistory::restoreSwapsTheOldAndTheCurrent_data()
{
    const QString old = OldValue(QStringLiteral("9.3.2024, 08:15:02"), QStringLiteral("first"));
    const QString actual = QStringLiteral("<Value Name=\"ActualPassword\">Yes</Value>");
    const QString notActual = QStringLiteral("<Value Name=\"ActualPassword\">No</Value>");
    const QString now = QStringLiteral("<Value Name=\"Password\">now</Value>");
    // The restore takes its date text as given, so the plain word "NOW" can stand in the expected
    // name and the result does not depend on the clock.
    const QString kept = OldValue(QStringLiteral("NOW"), QStringLiteral("now"));
    QTest::addColumn<QString>("card");     // the values of the card before
    QTest::addColumn<QString>("expected"); // and after "first" is restored
    // The restored text replaces the current one in place, its history entry goes away,
    // ActualPassword turns from Yes to No, and the replaced "now" is appended as a new entry.
    QTest::newRow("current becomes history")
        << now + actual + old
        << QStringLiteral("<Value Name=\"Password\">first</Value>") + notActual + kept;
    // In this row and the next there is nothing to keep: an empty password is not history, and an
    // identical one would only repeat the current text. The restored entry is removed all the
    // same.
    QTest::newRow("empty current leaves no history")
        << QStringLiteral("<Value Name=\"Password\"/>") + old
        << QStringLiteral("<Value Name=\"Password\">first</Value>");
    QTest::newRow("same text leaves no second copy")
        << QStringLiteral("<Value Name=\"Password\">first</Value>") + old
        << QStringLiteral("<Value Name=\"Password\">first</Value>");
    // With no password value to overwrite, a new one is added after the card's other values.
    QTest::newRow("card without a password gets one")
        << QStringLiteral("<Value Name=\"Login\">me</Value>") + old
        << QStringLiteral("<Value Name=\"Login\">me</Value><Value Name=\"Password\">first</Value>");
}

void TestPasswordHistory::restoreSwapsTheOldAndTheCurrent()
{
    QFETCH(QString, card);
    QFETCH(QString, expected);
    const QString text = QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Web\" "
                                        "Descr=\"\"><Card Name=\"Mail\">%1</Card></Category>"
                                        "</Cards></Wallet>");
    const DocumentTest::MailSafe safe(text.arg(card));
    const NodeHandle mail = safe.mail.Children().Item(0);
    const std::vector<OldPassword> history = PasswordHistory(mail);
    QCOMPARE(history.size(), size_t(1));
    QVERIFY(RestoreOldPassword(mail, history.front(), QStringLiteral("NOW")));
    const QString xml = safe.document.XmlText();
    // The search text includes the card's opening and closing tags, so a leftover or misplaced
    // value makes it fail. The whole XML is printed in that case.
    QVERIFY2(
        xml.contains(QStringLiteral("<Card Name=\"Mail\">") + expected + QStringLiteral("</Card>")),
        qPrintable(xml));
}

void TestPasswordHistory::restoreRefusesAnotherCardsValue()
{
    const DocumentTest::MailSafe safe(Fixture());
    const NodeHandle mail = safe.mail.Children().Item(0);
    const std::vector<OldPassword> history = PasswordHistory(mail);
    const QString before = safe.document.XmlText();
    // The entry was read from one card and the call names another node. The refusal must come
    // before any change, which the unchanged document text confirms.
    QVERIFY(!RestoreOldPassword(safe.bank, history.front(), QStringLiteral("NOW")));
    QCOMPARE(safe.document.XmlText(), before);
}

QTEST_GUILESS_MAIN(TestPasswordHistory)
#include "tst_PasswordHistory.moc"
