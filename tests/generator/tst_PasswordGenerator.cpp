/*
 * Checks the letter and digit passwords and the letter substitution through their properties, as
 * the output is random. Settings first go through normalization, which the generator must apply on
 * its own as well, since the length tests hand it raw values. Loops over many draws then look for
 * characters that should not appear and for ones that never do. The substitution tests read
 * LetterTable directly and hold the results of ProcessPassword against it.
 */
#include "generator/PasswordGenerator.h"

#include <QSet>
#include <QTest>

Q_DECLARE_METATYPE(GeneratorSettings)

namespace {

// The switches are numbers and not bool, which lets a row pass a value such as 2 and see what
// becomes of it.
GeneratorSettings Settings(quint32 length, quint32 upper, quint32 lower, quint32 digits)
{
    GeneratorSettings settings;
    settings.length = length;
    settings.useUpperCase = upper;
    settings.useLowerCase = lower;
    settings.useDigits = digits;
    return settings;
}

bool IsUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool IsLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Finds a letter by either of its cases, the first two places of a group. The result points into
// LetterTable itself, and a null one means the character has no substitute.
const LetterGroup *GroupOf(QChar letter)
{
    for (const LetterGroup &group : LetterTable) {
        if (group[0] == letter.unicode() || group[1] == letter.unicode())
            return &group;
    }
    return nullptr;
}

} // namespace

// Passwords are random, so these tests check properties: length, the classes present,
// and that passwords differ.
class PasswordGeneratorTest : public QObject
{
    Q_OBJECT

private slots:
    void normalized_data();
    void normalized();
    void exactLength_data();
    void exactLength();
    void onlyEnabledClasses_data();
    void onlyEnabledClasses();
    void everyEnabledClassAppears();
    void passwordsDiffer();
    void sourceFollowsSettingsChanges();
    void letterTableHasItsShape();
    void processEmptyText();
    void processKeepsNonLetters();
    void processSubstitutesEachLetter();
    void processKeepsLength();
};

void PasswordGeneratorTest::normalized_data()
{
    QTest::addColumn<GeneratorSettings>("settings");
    QTest::addColumn<GeneratorSettings>("expected");
    // Lengths are brought into the range 2 to 128, so 0 and 1 become 2, while both ends of the
    // range stay as they are.
    QTest::newRow("length 0") << Settings(0, 1, 1, 1) << Settings(2, 1, 1, 1);
    QTest::newRow("length 1") << Settings(1, 1, 0, 1) << Settings(2, 1, 0, 1);
    QTest::newRow("length 2") << Settings(2, 0, 1, 0) << Settings(2, 0, 1, 0);
    QTest::newRow("length 30") << Settings(30, 1, 1, 0) << Settings(30, 1, 1, 0);
    QTest::newRow("length 128") << Settings(128, 1, 1, 0) << Settings(128, 1, 1, 0);
    QTest::newRow("length 129") << Settings(129, 1, 1, 1) << Settings(128, 1, 1, 1);
    // The largest 32-bit value must come out as 128; read as a signed number it would be -1 and
    // land at the lower end.
    QTest::newRow("huge length") << Settings(0xFFFFFFFF, 0, 0, 1) << Settings(128, 0, 0, 1);
    // Any value but zero becomes exactly 1, so that equal choices also compare equal.
    QTest::newRow("switch 2 counts as on") << Settings(8, 2, 0, 0) << Settings(8, 1, 0, 0);
    // With no class on there would be nothing to draw from, so all three are switched on.
    QTest::newRow("all off means all on") << Settings(8, 0, 0, 0) << Settings(8, 1, 1, 1);
}

void PasswordGeneratorTest::normalized()
{
    QFETCH(GeneratorSettings, settings);
    QFETCH(GeneratorSettings, expected);
    QCOMPARE(settings.Normalized(), expected);
}

void PasswordGeneratorTest::exactLength_data()
{
    QTest::addColumn<quint32>("length");
    QTest::addColumn<int>("expected");
    // One row for each allowed length, both ends included, so a failure names the length it
    // happened at.
    for (quint32 length = GeneratorSettings::kMinimumLength;
         length <= GeneratorSettings::kMaximumLength; ++length)
        QTest::addRow("%u", length) << length << int(length);
    // The cast matters: a data row's value must have exactly the column's type, and a plain 0 is
    // an int.
    QTest::newRow("0 becomes 2") << quint32(0) << 2;
    QTest::newRow("200 becomes 128") << quint32(200) << 128;
}

void PasswordGeneratorTest::exactLength()
{
    QFETCH(quint32, length);
    QFETCH(int, expected);
    // The length goes in unnormalized, so the rows for 0 and 200 show that GeneratePassword does
    // the limiting itself.
    for (int i = 0; i < 50; ++i)
        QCOMPARE(GeneratePassword(Settings(length, 1, 1, 1)).size(), expected);
}

void PasswordGeneratorTest::onlyEnabledClasses_data()
{
    QTest::addColumn<quint32>("upper");
    QTest::addColumn<quint32>("lower");
    QTest::addColumn<quint32>("digits");
    QTest::newRow("upper lower digits") << 1u << 1u << 1u;
    QTest::newRow("upper lower") << 1u << 1u << 0u;
    QTest::newRow("lower digits") << 0u << 1u << 1u;
    QTest::newRow("upper digits") << 1u << 0u << 1u;
    QTest::newRow("lower") << 0u << 1u << 0u;
    QTest::newRow("upper") << 1u << 0u << 0u;
    QTest::newRow("digits") << 0u << 0u << 1u;
}

void PasswordGeneratorTest::onlyEnabledClasses()
{
    QFETCH(quint32, upper);
    QFETCH(quint32, lower);
    QFETCH(quint32, digits);
    const GeneratorSettings settings = Settings(30, upper, lower, digits);
    for (int i = 0; i < 200; ++i) {
        const QString password = GeneratePassword(settings);
        for (const QChar c : password) {
            QVERIFY2(IsUpper(c) || IsLower(c) || IsDigit(c), qPrintable(password));
            // Each check is an implication: a class that is off must not occur. One that is on may
            // be missing from a password without a failure.
            QVERIFY2(upper != 0 || !IsUpper(c), qPrintable(password));
            QVERIFY2(lower != 0 || !IsLower(c), qPrintable(password));
            QVERIFY2(digits != 0 || !IsDigit(c), qPrintable(password));
        }
    }
}

void PasswordGeneratorTest::everyEnabledClassAppears()
{
    // With all three classes on, a thousand short passwords hold every letter and digit:
    // a biased or stuck draw would leave some out.
    QSet<QChar> seen;
    // That makes 8,000 characters. With a class drawn first out of three, a given letter has a
    // chance of 1 in 78 each time and is expected about 103 times, so one missing by chance is
    // practically ruled out.
    for (int i = 0; i < 1000; ++i) {
        for (const QChar c : GeneratePassword(Settings(8, 1, 1, 1)))
            seen.insert(c);
    }
    QCOMPARE(seen.size(), 26 + 26 + 10);
}

void PasswordGeneratorTest::passwordsDiffer()
{
    // Passwords made in the same millisecond must not repeat.
    QSet<QString> passwords;
    // Eight characters hold about 46 bits, so a chance repeat among a thousand passwords is a
    // matter of a few in a billion; a failure points to the random source.
    for (int i = 0; i < 1000; ++i)
        passwords.insert(GeneratePassword(Settings(8, 1, 1, 1)));
    QCOMPARE(passwords.size(), 1000);
}

void PasswordGeneratorTest::sourceFollowsSettingsChanges()
{
    GeneratorSettings settings = Settings(8, 1, 1, 1);
    // The source reads the settings on each call and not just once here, so settings has to stay
    // alive as long as the source is used.
    const PasswordSource source = GeneratorSource(settings);
    QCOMPARE(source().size(), 8);
    // The assignment changes the object the source already refers to; the same source must now
    // give 20 digits without being made again.
    settings = Settings(20, 0, 0, 1);
    const QString password = source();
    QCOMPARE(password.size(), 20);
    for (const QChar c : password)
        QVERIFY2(IsDigit(c), qPrintable(password));
}

// A group holds the letter in upper and lower case, then its substitute in lower and upper case.
// The order differs between the two pairs, which code indexing a group must respect.
void PasswordGeneratorTest::letterTableHasItsShape()
{
    int keptLetters = 0;
    for (int k = 0; k < 26; ++k) {
        const LetterGroup &group = LetterTable[k];
        QCOMPARE(group[0], char16_t(u'A' + k));
        QCOMPARE(group[1], char16_t(u'a' + k));
        QVERIFY(IsLower(QChar(group[2])));
        QCOMPARE(QChar(group[3]), QChar(group[2]).toUpper());
        // Equal lower-case forms mean that the letter is its own substitute. The checks after the
        // loop want some letters like this but not all of them.
        if (group[2] == group[1])
            ++keptLetters;
    }
    QVERIFY(keptLetters > 0);
    QVERIFY(keptLetters < 26);
}

void PasswordGeneratorTest::processEmptyText()
{
    QCOMPARE(ProcessPassword(QString()), QString());
    // A null and an empty QString compare equal, so this accepts either one as the result.
    QCOMPARE(ProcessPassword(QStringLiteral("")), QString());
}

void PasswordGeneratorTest::processKeepsNonLetters()
{
    // é and ß are letters too, but not among the table's 26, so they pass through like the digits
    // and signs.
    const QString text = QStringLiteral("0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~é€ß");
    QCOMPARE(ProcessPassword(text), text);
}

void PasswordGeneratorTest::processSubstitutesEachLetter()
{
    // Each letter, in either case, comes out as its substitute; over many draws both cases
    // of the substitute appear, whatever the case that went in.
    QString letters;
    // The two cases lie 32 apart in ASCII, 65 for A and 97 for a, so the string grows as "AaBbCc"
    // and so on.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        letters.append(QChar(c)).append(QChar(c + (u'a' - u'A')));
    for (const QChar letter : letters) {
        const LetterGroup *group = GroupOf(letter);
        QVERIFY(group);
        bool lowerSeen = false;
        bool upperSeen = false;
        // Stops as soon as both cases have been seen; 200 is just the limit. If both are equally
        // likely, missing one in that many draws is next to impossible.
        for (int i = 0; i < 200 && !(lowerSeen && upperSeen); ++i) {
            const QChar result = ProcessPassword(QString(letter)).at(0);
            // Only the two substitute forms are allowed, so a letter coming back unchanged fails
            // unless the table maps it to itself.
            QVERIFY(result == QChar((*group)[2]) || result == QChar((*group)[3]));
            lowerSeen = lowerSeen || result == QChar((*group)[2]);
            upperSeen = upperSeen || result == QChar((*group)[3]);
        }
        QVERIFY2(lowerSeen && upperSeen, qPrintable(QString(letter)));
    }
}

void PasswordGeneratorTest::processKeepsLength()
{
    const QString text = QStringLiteral("Pass word-42 xyz");
    const QString processed = ProcessPassword(text);
    QCOMPARE(processed.size(), text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Letters may change and are left out; the two spaces, the hyphen and the digits 4 and 2
        // must stay at their positions, which shows that nothing is moved.
        if (GroupOf(text.at(i)) == nullptr)
            QCOMPARE(processed.at(i), text.at(i));
    }
}

QTEST_GUILESS_MAIN(PasswordGeneratorTest)
#include "tst_PasswordGenerator.moc"
