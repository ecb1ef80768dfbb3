/*
 * Draws many passwords and passphrases under chosen settings and checks that each one keeps the
 * rules those settings ask for, since the random results themselves can't be predicted. Small
 * helpers build the settings, data rows vary them, and the checks hold the output against the
 * normalized settings, the character pool and the word list. The entropy tests draw nothing: they
 * compare the reported bits with formulas worked out by hand.
 */
#include "generator/PasswordGenerator.h"
#include "generator/Wordlist.h"

#include <QSet>
#include <QTest>

#include <cmath>

// Makes the settings usable as a column type, which addColumn and QFETCH need for a type of the
// program's own.
Q_DECLARE_METATYPE(GeneratorSettings)

namespace {

constexpr int kDraws = 500;

// Leaves the upper case, lower case and digit switches at their defaults; rows that need fewer
// classes turn them off afterwards.
GeneratorSettings Characters(quint32 length, bool symbols, bool excludeLookAlikes, bool eachClass)
{
    GeneratorSettings settings;
    settings.length = length;
    settings.useSymbols = symbols;
    settings.excludeLookAlikes = excludeLookAlikes;
    settings.eachClass = eachClass;
    return settings;
}

GeneratorSettings Passphrase(quint32 words, const QString &separator)
{
    GeneratorSettings settings;
    settings.kind = GeneratorKind::Passphrase;
    settings.wordCount = words;
    settings.wordSeparator = separator;
    return settings;
}

// Letters and digits are tested by ASCII range and symbols by membership, so the caller must pass
// the symbol set really in use, the normalized one, or dropped symbols would still pass.
bool InClass(QChar c, CharClass charClass, const QString &symbols)
{
    switch (charClass) {
    case CharClass::LowerCase:
        return c >= u'a' && c <= u'z';
    case CharClass::UpperCase:
        return c >= u'A' && c <= u'Z';
    case CharClass::Digit:
        return c >= u'0' && c <= u'9';
    case CharClass::Symbol:
        break;
    }
    return symbols.contains(c);
}

// A set drops repeats, so its size equals the word count only if every word is different.
QSet<QString> AllWords()
{
    QSet<QString> words;
    for (int index = 0; index < Wordlist::kWordCount; ++index)
        words.insert(Wordlist::Word(index));
    return words;
}

} // namespace

// The generator's symbols, look-alike exclusion, one-of-each rule and passphrases, checked
// as properties over many draws, and the entropy it reports for them.
class ModernGeneratorTest : public QObject
{
    Q_OBJECT

private slots:
    void charactersKeepTheRules_data();
    void charactersKeepTheRules();
    void alternatingSettingsEachApply();
    void symbolSetIsCleaned_data();
    void symbolSetIsCleaned();
    void passphrases_data();
    void passphrases();
    void wordlistIsTheFullList();
    void entropy_data();
    void entropy();
};

void ModernGeneratorTest::charactersKeepTheRules_data()
{
    QTest::addColumn<GeneratorSettings>("settings");
    QTest::newRow("symbols") << Characters(20, true, false, false);
    // Four characters for four classes is the tightest case: each class gets exactly one place.
    QTest::newRow("symbols, one of each") << Characters(4, true, false, true);
    QTest::newRow("no look-alikes") << Characters(40, true, true, false);
    QTest::newRow("no look-alikes, one of each") << Characters(6, true, true, true);
    QTest::newRow("three classes, one of each") << Characters(3, false, false, true);
    QTest::newRow("longest") << Characters(128, true, false, true);
    GeneratorSettings custom = Characters(12, true, true, true);
    // The bar is one of the excluded look-alikes, so "#" is the only symbol left, and with upper
    // case off three classes remain.
    custom.symbols = QStringLiteral("|#");
    custom.useUpperCase = 0;
    QTest::newRow("own symbols, bar excluded") << custom;
    GeneratorSettings digitsAndSymbols = Characters(2, true, false, true);
    digitsAndSymbols.useUpperCase = 0;
    digitsAndSymbols.useLowerCase = 0;
    QTest::newRow("digits and symbols in two") << digitsAndSymbols;
}

// Each password has the length, only characters of the enabled classes, no look-alike when
// they are excluded, and every class when the rule asks for it.
void ModernGeneratorTest::charactersKeepTheRules()
{
    QFETCH(GeneratorSettings, settings);
    // The pool and the symbols come from the normalized settings while GeneratePassword gets the
    // raw ones, so it has to normalize them in the same way for the two to agree.
    const GeneratorSettings normalized = settings.Normalized();
    const CharacterPool pool = CharacterPool::Of(normalized);
    for (int draw = 0; draw < kDraws; ++draw) {
        const QString password = GeneratePassword(settings);
        QCOMPARE(password.size(), qsizetype(settings.length));
        QSet<CharClass> seen;
        for (const QChar c : password) {
            // Written as an implication: the look-alike test bites only when the setting is on.
            QVERIFY2(!settings.excludeLookAlikes || !GeneratorSettings::kLookAlikes.contains(c),
                     qPrintable(password));
            bool found = false;
            // Only classes in the pool are tried, so a character from a class that is switched off
            // matches nothing and leaves found false.
            for (const CharacterSet &set : pool.Sets()) {
                if (!InClass(c, set.charClass, normalized.symbols))
                    continue;
                found = true;
                seen.insert(set.charClass);
            }
            QVERIFY2(found, qPrintable(password));
        }
        // Classes enter seen only by way of the pool, so equal sizes mean that every enabled class
        // turned up.
        if (settings.eachClass)
            QVERIFY2(seen.size() == qsizetype(pool.Sets().size()), qPrintable(password));
    }
}

// Passwords drawn in turn under two settings each follow their own, as Options changed
// between two passwords would.
void ModernGeneratorTest::alternatingSettingsEachApply()
{
    GeneratorSettings digits = Characters(16, false, false, false);
    digits.useUpperCase = 0;
    digits.useLowerCase = 0;
    // Copied after the letters are switched off, so both settings share a digits-only base and
    // differ just in the symbol.
    GeneratorSettings symbols = digits;
    symbols.useSymbols = true;
    symbols.symbols = QStringLiteral("#");
    // Without this rule a password could by chance consist of digits alone, and the check for "#"
    // would fail now and then.
    symbols.eachClass = true;
    for (int draw = 0; draw < 100; ++draw) {
        // The two settings take turns, so anything kept from the previous draw, such as a pool for
        // the other settings, would show up at once.
        const QString onlyDigits = GeneratePassword(digits);
        QVERIFY2(!onlyDigits.contains(u'#'), qPrintable(onlyDigits));
        QVERIFY2(GeneratePassword(symbols).contains(u'#'), "no symbol");
    }
}

void ModernGeneratorTest::symbolSetIsCleaned_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("usable");
    QTest::addColumn<bool>("symbolsOn");
    QTest::newRow("default") << GeneratorSettings::kDefaultSymbols
                             << GeneratorSettings::kDefaultSymbols << true;
    // Survivors keep the order typed: "a#B 7%" and a tab lose the letters, the digit and both
    // blanks, leaving "#%".
    QTest::newRow("letters, digits, spaces dropped")
        << QStringLiteral("a#B 7%\t") << QStringLiteral("#%") << true;
    QTest::newRow("repeats once") << QStringLiteral("##!!#") << QStringLiteral("#!") << true;
    // ß is a letter and goes, while § and € are neither letters nor digits and stay; the rule is
    // not limited to ASCII.
    QTest::newRow("beyond ASCII") << QStringLiteral("§€ß") << QStringLiteral("§€") << true;
    QTest::newRow("nothing left") << QStringLiteral("abc 123") << QString() << false;
}

// A typed symbol set keeps only what can be a symbol; with none left, symbols are off.
void ModernGeneratorTest::symbolSetIsCleaned()
{
    QFETCH(QString, typed);
    QFETCH(QString, usable);
    QFETCH(bool, symbolsOn);
    GeneratorSettings settings = Characters(30, true, false, false);
    settings.symbols = typed;
    const GeneratorSettings normalized = settings.Normalized();
    QCOMPARE(normalized.symbols, usable);
    QCOMPARE(normalized.useSymbols, symbolsOn);
    for (int draw = 0; draw < 50; ++draw) {
        // For the row with nothing left, usable is empty and contains is false for every
        // character, so only letters and digits pass.
        for (const QChar c : GeneratePassword(settings))
            QVERIFY(c.isLetterOrNumber() || usable.contains(c));
    }
}

void ModernGeneratorTest::passphrases_data()
{
    QTest::addColumn<GeneratorSettings>("settings");
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("separator");
    QTest::newRow("six words, space") << Passphrase(6, QStringLiteral(" ")) << 6 << " ";
    QTest::newRow("fewest") << Passphrase(3, QStringLiteral(".")) << 3 << ".";
    QTest::newRow("most") << Passphrase(20, QStringLiteral("+")) << 20 << "+";
    // Word counts are brought into the range 3 to 20, so 1 becomes 3 here and 99 becomes 20 in the
    // next row.
    QTest::newRow("too few") << Passphrase(1, QStringLiteral(" ")) << 3 << " ";
    QTest::newRow("too many") << Passphrase(99, QStringLiteral(" ")) << 20 << " ";
    // The five-character separator keeps its first three characters, " ~ ".
    QTest::newRow("long separator is cut") << Passphrase(4, QStringLiteral(" ~ ~ ")) << 4 << " ~ ";
}

// A passphrase has the word count's words from the list, joined by the separator, and
// the words vary from draw to draw.
void ModernGeneratorTest::passphrases()
{
    QFETCH(GeneratorSettings, settings);
    QFETCH(int, words);
    QFETCH(QString, separator);
    const QSet<QString> list = AllWords();
    QSet<QString> drawn;
    for (int draw = 0; draw < kDraws; ++draw) {
        const QString passphrase = GeneratePassword(settings);
        // Splitting gives the right number of parts only while no word contains the separator; a
        // listed word with a space or a dot in it would break the count.
        const QStringList parts = passphrase.split(separator);
        QCOMPARE(parts.size(), qsizetype(words));
        for (const QString &word : parts) {
            QVERIFY2(list.contains(word), qPrintable(passphrase));
            drawn.insert(word);
        }
    }
    // 500 passphrases of at least three words from 7,776 draw far more than 1,000 words.
    QVERIFY(drawn.size() > 1000);
}

void ModernGeneratorTest::wordlistIsTheFullList()
{
    QCOMPARE(Wordlist::kWordCount, 7776);
    // The set has as many members as the list has words, which proves there are no repeats; a
    // repeated word would make the reported entropy too high.
    QCOMPARE(AllWords().size(), 7776);
    QCOMPARE(Wordlist::Word(0), QStringLiteral("abacus"));
    QCOMPARE(Wordlist::Word(Wordlist::kWordCount - 1), QStringLiteral("zoom"));
}

void ModernGeneratorTest::entropy_data()
{
    QTest::addColumn<GeneratorSettings>("settings");
    QTest::addColumn<double>("bits");
    // A class out of three, then a letter out of 26 or a digit out of 10.
    const double classic = std::log2(3.0) + (2 * std::log2(26.0) + std::log2(10.0)) / 3;
    // The default settings have eight characters. One is worth log2(3) = 1.585 bits for the class
    // plus an average of 4.241 for the character, 5.826 in all, so eight give about 46.6 bits.
    QTest::newRow("first run") << GeneratorSettings() << 8 * classic;
    QTest::newRow("30 characters") << Characters(30, false, false, false) << 30 * classic;
    GeneratorSettings digits = Characters(10, false, false, false);
    digits.useUpperCase = 0;
    digits.useLowerCase = 0;
    // With one class there is no class to choose, so log2(3) drops out and each digit gives 3.32
    // bits, 33.2 in total.
    QTest::newRow("ten digits") << digits << 10 * std::log2(10.0);
    digits.excludeLookAlikes = true;
    // Two digits fewer leave eight to choose from, exactly 3 bits each, so 30 bits.
    QTest::newRow("ten digits without 0 and 1") << digits << 10 * std::log2(8.0);
    // Free choice would give 2 bits for the two classes; requiring both leaves two orders, 1 bit.
    // With 4.70 bits for each letter the total is about 10.4.
    GeneratorSettings lowerUpper = Characters(2, false, false, true);
    lowerUpper.useDigits = 0;
    // Of the four class sequences of two characters, two hold both classes.
    QTest::newRow("two letters, one of each") << lowerUpper << 1 + 2 * std::log2(26.0);
    // The separator is fixed by the settings and adds nothing: six words at 12.92 bits each make
    // about 77.5.
    QTest::newRow("six words") << Passphrase(6, QStringLiteral(" ")) << 6 * std::log2(7776.0);
}

void ModernGeneratorTest::entropy()
{
    QFETCH(GeneratorSettings, settings);
    QFETCH(double, bits);
    // The two sides may add their logarithms in a different order, so they are compared within a
    // tiny tolerance and not for equality.
    QVERIFY2(std::abs(GeneratedBits(settings) - bits) < 1e-9,
             qPrintable(QString::number(GeneratedBits(settings))));
}

QTEST_APPLESS_MAIN(ModernGeneratorTest)
#include "tst_ModernGenerator.moc"
