/*
 * Feeds tables of passwords and durations to PasswordStrength and compares the score, word, weak
 * flag, guess time and summary it gives with fixed expectations. A slot ending in _data fills the
 * rows, and Qt Test then runs the slot of the same name once per row. That slot fetches its input
 * by column name, and QTEST looks up the expected value in the named column of the same row. The
 * expected texts are exact, so a change of wording or of scoring fails here.
 */
#include "security/PasswordStrength.h"

#include <QTest>

using Score = PasswordStrength::Score;

// The meter's judgement of passwords people choose, and the words it shows.
class TestPasswordStrength : public QObject
{
    Q_OBJECT

private slots:
    void passwordsAreRated_data();
    void passwordsAreRated();
    void durationsAreWords_data();
    void durationsAreWords();
    void summaryNamesWordAndTime();
};

// Score and time are separate columns because neither settles the other: "password" and
// "qwertyuiop" both fall in less than a second, yet the first is very weak and the second weak.
void TestPasswordStrength::passwordsAreRated_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<Score>("score");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("weak");
    QTest::addColumn<QString>("guessTime");

    QTest::newRow("empty") << QString() << Score::VeryWeak << "very weak" << true
                           << "less than a second";
    QTest::newRow("one character")
        << "a" << Score::VeryWeak << "very weak" << true << "less than a second";
    QTest::newRow("dictionary word")
        << "password" << Score::VeryWeak << "very weak" << true << "less than a second";
    // Capitals and a digit at the end do not fool the estimator.
    QTest::newRow("decorated word")
        << "Password1" << Score::VeryWeak << "very weak" << true << "less than a second";
    QTest::newRow("keyboard walk")
        << "qwertyuiop" << Score::Weak << "weak" << true << "less than a second";
    QTest::newRow("date") << "20011990" << Score::Weak << "weak" << true << "about 2 seconds";
    QTest::newRow("repeated letter")
        << "aaaaaaaaaaaaaaaa" << Score::VeryWeak << "very weak" << true << "less than a second";
    QTest::newRow("generated") << "Wx7kPq2m" << Score::Strong << "strong" << false << "centuries";
    QTest::newRow("four words") << "correct horse battery staple" << Score::Strong << "strong"
                                << false << "centuries";
    QTest::newRow("accented phrase") << QStringLiteral("s\u00e9same ouvre-toi") << Score::Strong
                                     << "strong" << false << "centuries";
}

void TestPasswordStrength::passwordsAreRated()
{
    QFETCH(QString, password);
    const PasswordStrength strength = PasswordStrength::Estimate(password);
    QTEST(strength.Rating(), "score");
    QTEST(strength.Word(), "word");
    QTEST(strength.IsWeak(), "weak");
    QTEST(strength.GuessTime(), "guessTime");
}

void TestPasswordStrength::durationsAreWords_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("instant") << 0.2 << "less than a second";
    QTest::newRow("one second") << 1.0 << "about 1 second";
    QTest::newRow("seconds") << 42.4 << "about 42 seconds";
    // 150 s is 2.5 minutes and must read as 3, so a half rounds up, while 42.4 above goes down to
    // 42.
    QTest::newRow("minutes") << 150.0 << "about 3 minutes";
    QTest::newRow("one hour") << 3600.0 << "about 1 hour";
    QTest::newRow("days") << 5 * 86400.0 << "about 5 days";
    QTest::newRow("months") << 90 * 86400.0 << "about 3 months";
    QTest::newRow("years") << 20 * 365.25 * 86400.0 << "about 20 years";
    // 1e12 s is over 31,000 years: at this size the text carries no number.
    QTest::newRow("centuries") << 1e12 << "centuries";
}

void TestPasswordStrength::durationsAreWords()
{
    QFETCH(double, seconds);
    QTEST(PasswordStrength::DurationText(seconds), "text");
}

void TestPasswordStrength::summaryNamesWordAndTime()
{
    // The same password as the "date" row above, so a change in how it is rated must be made in
    // both places.
    QCOMPARE(PasswordStrength::Estimate(QStringLiteral("20011990")).Summary(),
             QStringLiteral("Strength: weak (guessed in about 2 seconds)"));
}

QTEST_GUILESS_MAIN(TestPasswordStrength)
#include "tst_PasswordStrength.moc"
