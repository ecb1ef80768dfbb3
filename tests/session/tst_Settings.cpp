#include "session/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Gives a new object on the same file at each call. QSettings objects of one process that name the
// same file share their values, so what a temporary Store() sets is seen by the next object, and
// its destructor writes it out. With an organisation and no application name, the file is named
// after the organisation alone.
QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsKey::kOrganisation);
}

// A path of the given length in UTF-16 units, with the characters paths tend to hold.
QString PathOfLength(int length)
{
    // These 27 units hold an accented letter, a comma, spaces, a euro sign and a clef outside the
    // Basic Multilingual Plane, which takes two UTF-16 units. A limit counted in bytes or in whole
    // characters would therefore cut at another place than one counted in units.
    QString path = QStringLiteral("/home/rené/Safes, old/€ 𝄞 ");
    // Adds one unit per turn, so the loop stops at exactly the wanted length. The letter follows
    // from the position: the first one lands at 27, and 27 % 26 is 1, which gives 'b'. A shifted
    // or wrongly cut path thus differs from the right one.
    while (path.size() < length)
        path.append(QLatin1Char('a' + path.size() % 26));
    // Shortens the text only when the length is below that of the fixed beginning. A length of 25
    // would split the clef's surrogate pair, so callers should ask for more.
    return path.left(length);
}

} // namespace

// Runs against a store in a temporary folder that main() sets up before the application
// exists, so the user's own settings are never read or written.
class SettingsTest : public QObject
{
    Q_OBJECT

public:
    explicit SettingsTest(const QString &configFolder)
        : m_configFolder(configFolder)
    {}

private slots:
    // Qt Test runs this once before the tests, and a failure here skips them all.
    void initTestCase();
    // Qt Test runs this before each test and before each row of a test with data.
    void init();
    void firstRunGivesDefaults();
    void onlyFileNameKeepsGeneratorDefaults();
    void longestPathRoundTrips();
    void overlongStoredPathIsCut();
    void allValuesRoundTrip();
    void outOfRangeValuesAreStoredAsTheyAre();
    // A slot ending in _data fills the rows for the slot of the same name without that ending; the
    // two names must change together.
    void numbersBeyondTheRangeComeNearest_data();
    void numbersBeyondTheRangeComeNearest();
    void garbageNumbersKeepDefaults_data();
    void garbageNumbersKeepDefaults();
    void keyringChoicesComeBack();
    void storeHoldsOnlyItsValues();
    void strongNewSafesIsASwitch_data();
    void strongNewSafesIsASwitch();
    void effectiveCodePage_data();
    void effectiveCodePage();
    void moduleDirectoryEndsWithSeparator();

private:
    // Folder that holds the store, as set in XDG_CONFIG_HOME. The guard in initTestCase() and the
    // folder listing in storeHoldsOnlyItsValues() both rely on it.
    QString m_configFolder;
};

void SettingsTest::initTestCase()
{
    // Guard before anything is written: the store must live in the temporary folder.
    const QString fileName = Store().fileName();
    // The added slash keeps a neighbour such as "config2" from passing as the folder "config". On
    // failure the message shows where the store really is.
    QVERIFY2(fileName.startsWith(m_configFolder + QLatin1Char('/')), qPrintable(fileName));
    QCOMPARE(QFileInfo(fileName).fileName(), QStringLiteral("Cfl.conf"));
}

// Without this, a value written by one test or row would still be there for the next, and tests of
// defaults would depend on the order they run in.
void SettingsTest::init()
{
    QSettings store = Store();
    store.clear();
    store.sync();
}

void SettingsTest::firstRunGivesDefaults()
{
    // init() empties the store, but a first start has no file at all, so the file goes too.
    QFile::remove(Store().fileName());
    const SettingsRecord record = LoadSettings();
    QCOMPARE(record.fileName, QString());
    // This comparison alone would follow any change of the defaults in GeneratorSettings. The
    // literal values below pin them, so changing a default has to be done here as well.
    QCOMPARE(record.generator, GeneratorSettings());
    QCOMPARE(record.generator.length, 8u);
    QCOMPARE(record.generator.useUpperCase, 1u);
    QCOMPARE(record.generator.useLowerCase, 1u);
    QCOMPARE(record.generator.useDigits, 1u);
    QCOMPARE(record.codePage, 1252);
    QCOMPARE(record.EffectiveCodePage(), CodePage::Western1252);
    QCOMPARE(record.strongNewSafes, false);
    QCOMPARE(record.generator.useSymbols, false);
    QCOMPARE(record.generator.kind, GeneratorKind::Characters);
    QCOMPARE(record.keepOldPasswords, false);
    QCOMPARE(record.breachList, QString());
}

// With one key present, each missing key must still fall back to its default on its own; a store
// that is partly filled is not treated as complete.
void SettingsTest::onlyFileNameKeepsGeneratorDefaults()
{
    Store().setValue(SettingsKey::kFileName, QStringLiteral("/home/user/my.cfl"));
    const SettingsRecord record = LoadSettings();
    QCOMPARE(record.fileName, QStringLiteral("/home/user/my.cfl"));
    QCOMPARE(record.generator, GeneratorSettings());
    QCOMPARE(record.codePage, 1252);
}

// The longest path allowed must come back whole. Together with overlongStoredPathIsCut() this
// fixes both sides of the limit.
void SettingsTest::longestPathRoundTrips()
{
    SettingsRecord record;
    record.fileName = PathOfLength(SettingsRecord::kMaximumPathLength);
    SaveSettings(record);
    QCOMPARE(LoadSettings().fileName, record.fileName);
}

void SettingsTest::overlongStoredPathIsCut()
{
    const QString path = PathOfLength(SettingsRecord::kMaximumPathLength + 41);
    // Written straight to the store, so the cut seen below is made by LoadSettings() and owes
    // nothing to SaveSettings(). Of the path, the last 41 units are lost and the beginning stays.
    Store().setValue(SettingsKey::kFileName, path);
    const QString loaded = LoadSettings().fileName;
    QCOMPARE(loaded.size(), SettingsRecord::kMaximumPathLength);
    QCOMPARE(loaded, path.left(SettingsRecord::kMaximumPathLength));
}

void SettingsTest::allValuesRoundTrip()
{
    SettingsRecord record;
    // The space, '=' and ';' have a meaning in the ini syntax of the store's file, so they show
    // that the value is escaped on the way out and restored on the way in.
    record.fileName = QStringLiteral("/tmp/x y/safe=1;2.cfl");
    record.generator.length = 17;
    record.generator.useUpperCase = 0;
    record.generator.useLowerCase = 1;
    record.generator.useDigits = 0;
    record.codePage = 1251;
    record.strongNewSafes = true;
    record.lockMinutes = 0;
    record.generator.length = 96;
    record.generator.useSymbols = true;
    record.generator.symbols = QStringLiteral("#%=");
    record.generator.excludeLookAlikes = true;
    record.generator.eachClass = true;
    record.generator.kind = GeneratorKind::Passphrase;
    record.generator.wordCount = 9;
    // The spaces around the dash belong to the value; trimming on load would turn " - " into "-"
    // and change the passphrases made with it.
    record.generator.wordSeparator = QStringLiteral(" - ");
    record.keepOldPasswords = true;
    record.breachList = QStringLiteral("/data/pwned-passwords-sha1-ordered-by-hash-v8.txt");
    SaveSettings(record);
    const SettingsRecord loaded = LoadSettings();
    QCOMPARE(loaded.keepOldPasswords, true);
    QCOMPARE(loaded.breachList, record.breachList);
    QCOMPARE(loaded.strongNewSafes, true);
    // Zero is a value of its own here and must not be mistaken for a missing entry.
    QCOMPARE(loaded.lockMinutes, 0u);
    QCOMPARE(loaded.fileName, record.fileName);
    QCOMPARE(loaded.generator, record.generator);
    QCOMPARE(loaded.codePage, 1251);
    QCOMPARE(loaded.EffectiveCodePage(), CodePage::Cyrillic1251);

    // An emptied path (a cancelled Open) is stored too, so nothing is reopened next time.
    record.fileName.clear();
    SaveSettings(record);
    QCOMPARE(LoadSettings().fileName, QString());
}

// Neither saving nor loading corrects a number: a switch of 2 comes back as 2 rather than 1, and
// page 437 stays 437 in the record. EffectiveCodePage() alone replaces the unsupported page, so
// the stored number is not lost by a load and save.
void SettingsTest::outOfRangeValuesAreStoredAsTheyAre()
{
    SettingsRecord record;
    record.generator.length = 99;
    record.generator.useUpperCase = 2;
    record.generator.useLowerCase = 0;
    record.generator.useDigits = 0;
    record.codePage = 437;
    SaveSettings(record);
    const SettingsRecord loaded = LoadSettings();
    QCOMPARE(loaded.generator, record.generator);
    QCOMPARE(loaded.codePage, 437);
    QCOMPARE(loaded.EffectiveCodePage(), kDefaultCodePage);
}

void SettingsTest::numbersBeyondTheRangeComeNearest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<GeneratorSettings>("expected"); // after Normalized()
    // Changes the length and leaves the other fields at their defaults, so comparing whole records
    // also shows that nothing else moved.
    const auto lengthOf = [](quint32 length) {
        GeneratorSettings settings;
        settings.length = length;
        return settings;
    };
    // The rows show lengths held between 2 and 128. Kept in 32 bits, 2^32 would wrap to 0 and end
    // at the lower bound, though 128 is the nearest allowed length.
    QTest::newRow("2^32") << QStringLiteral("4294967296") << lengthOf(128);
    // Wrapped to 32 bits this would be 2, a length that looks valid, so a mere range check after
    // the conversion would miss it.
    QTest::newRow("2^32 + 2") << QStringLiteral("4294967298") << lengthOf(128);
    // Does not fit 64 bits either, where it would wrap to 1.
    QTest::newRow("2^64 + 1") << QStringLiteral("18446744073709551617") << lengthOf(128);
    QTest::newRow("forty digits") << QStringLiteral("9").repeated(40) << lengthOf(128);
    // Read as unsigned, -1 would become the largest number and give 128 instead of 2.
    QTest::newRow("minus one") << QStringLiteral("-1") << lengthOf(2);
    QTest::newRow("minus 2^32") << QStringLiteral("-4294967296") << lengthOf(2);
    // The value decides, not the number of digits: this long text is simply 12.
    QTest::newRow("leading zeros") << QStringLiteral("00000000000000000000012") << lengthOf(12);
    QTest::newRow("minus zero") << QStringLiteral("-0") << lengthOf(2);
}

// A hand-edited length, and the switches given the same number: a switch of any non-zero
// number is on, whatever its size or sign.
void SettingsTest::numbersBeyondTheRangeComeNearest()
{
    QFETCH(QString, text);
    QFETCH(GeneratorSettings, expected);
    {
        // The block ends the object's life before the load, so its destructor has written the
        // values by then.
        QSettings store = Store();
        store.setValue(SettingsKey::kPasswordLength, text);
        store.setValue(SettingsKey::kUseUpperCase, text);
        store.setValue(SettingsKey::kUseDigits, text);
    }
    GeneratorSettings normalized = LoadSettings().generator.Normalized();
    // Matches an optional minus and nothing but zeros: "-0" does, "-1" and the long text for 12 do
    // not. For the others the expected switches stay at 1, as Normalized() turns any non-zero
    // number into 1.
    const bool zero = QRegularExpression(QStringLiteral("^-?0+$")).match(text).hasMatch();
    if (zero) {
        expected.useUpperCase = 0;
        expected.useDigits = 0;
    }
    QCOMPARE(normalized, expected);
}

void SettingsTest::garbageNumbersKeepDefaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("word") << QStringLiteral("eight");
    QTest::newRow("empty") << QString();
    // Must be refused whole. The default length is 8 as well, so a reading cut to 8 would not show
    // there, but it would show in the switches and the code page, which are given the same text.
    QTest::newRow("fraction") << QStringLiteral("8.5");
    // Digits at the beginning are not enough; 12 must not be taken from this.
    QTest::newRow("trailing sign") << QStringLiteral("12x");
}

void SettingsTest::garbageNumbersKeepDefaults()
{
    QFETCH(QString, text);
    {
        QSettings store = Store();
        for (const QString &key :
             {SettingsKey::kPasswordLength, SettingsKey::kUseUpperCase, SettingsKey::kUseLowerCase,
              SettingsKey::kUseDigits, SettingsKey::kCodePage})
            store.setValue(key, text);
    }
    const SettingsRecord loaded = LoadSettings();
    // Compared without Normalized(), so a badly read number cannot be hidden by being brought into
    // range.
    QCOMPARE(loaded.generator, GeneratorSettings());
    QCOMPARE(loaded.codePage, 1252);
}

void SettingsTest::keyringChoicesComeBack()
{
    SettingsRecord record;
    record.keyringEnabled = true;
    record.keyringSaveAtOnce = true;
    record.keyringCategory = QStringLiteral("Desktop secrets");
    record.keyringAllowedPrograms = {QStringLiteral("secret-tool"), QStringLiteral("git")};
    SaveSettings(record);
    const SettingsRecord loaded = LoadSettings();
    QVERIFY(loaded.keyringEnabled);
    QVERIFY(loaded.keyringSaveAtOnce);
    QCOMPARE(loaded.keyringCategory, record.keyringCategory);
    QCOMPARE(loaded.keyringAllowedPrograms, record.keyringAllowedPrograms);
    // An empty category in the store keeps the default one.
    Store().setValue(SettingsKey::kKeyringCategory, QStringLiteral("  "));
    // The stored value is two spaces, so a blank category counts as an empty one.
    QCOMPARE(LoadSettings().keyringCategory, SettingsRecord().keyringCategory);
}

// A new key written by SaveSettings() must be added to the list here. Both lists are sorted, so
// the order in which the store gives its keys does not matter.
void SettingsTest::storeHoldsOnlyItsValues()
{
    SettingsRecord record;
    record.fileName = QStringLiteral("/home/user/a.cfl");
    SaveSettings(record);
    QStringList keys = Store().allKeys();
    keys.sort();
    QStringList expected = {SettingsKey::kFileName,          SettingsKey::kPasswordLength,
                            SettingsKey::kUseUpperCase,      SettingsKey::kUseLowerCase,
                            SettingsKey::kUseDigits,         SettingsKey::kCodePage,
                            SettingsKey::kStrongNewSafes,    SettingsKey::kLockMinutes,
                            SettingsKey::kKeyringEnabled,    SettingsKey::kKeyringSaveAtOnce,
                            SettingsKey::kKeyringCategory,   SettingsKey::kKeyringAllowedPrograms,
                            SettingsKey::kUseSymbols,        SettingsKey::kSymbols,
                            SettingsKey::kExcludeLookAlikes, SettingsKey::kEachClass,
                            SettingsKey::kPassphrase,        SettingsKey::kWordCount,
                            SettingsKey::kWordSeparator,     SettingsKey::kKeepOldPasswords,
                            SettingsKey::kBreachList};
    expected.sort();
    QCOMPARE(keys, expected);
    // Nothing but the store's own file appears in the folder.
    QCOMPARE(QDir(m_configFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("Cfl.conf")});
}

void SettingsTest::strongNewSafesIsASwitch_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    QTest::newRow("0") << QStringLiteral("0") << false;
    QTest::newRow("1") << QStringLiteral("1") << true;
    QTest::newRow("any other number") << QStringLiteral("7") << true;
    // Text that is no number leaves the default, which is off, even if it reads like a yes.
    QTest::newRow("word") << QStringLiteral("yes") << false;
}

void SettingsTest::strongNewSafesIsASwitch()
{
    QFETCH(QString, stored);
    QFETCH(bool, on);
    Store().setValue(SettingsKey::kStrongNewSafes, stored);
    QCOMPARE(LoadSettings().strongNewSafes, on);
    // The second half checks the way out: a switch is written as "1" or "0", so the 7 of the third
    // row becomes "1" once saved.
    SettingsRecord record;
    record.strongNewSafes = on;
    SaveSettings(record);
    QCOMPARE(Store().value(SettingsKey::kStrongNewSafes).toString(),
             on ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsTest::effectiveCodePage_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<CodePage>("expected");
    QTest::newRow("1250") << 1250 << CodePage::CentralEuropean1250;
    QTest::newRow("874") << 874 << CodePage::Thai874;
    QTest::newRow("unsupported 65001") << 65001 << kDefaultCodePage;
    QTest::newRow("zero") << 0 << kDefaultCodePage;
    // The sign must count; dropping it would turn this into the supported page 1252.
    QTest::newRow("negative") << -1252 << kDefaultCodePage;
}

void SettingsTest::effectiveCodePage()
{
    QFETCH(int, number);
    QFETCH(CodePage, expected);
    SettingsRecord record;
    record.codePage = number;
    QCOMPARE(record.EffectiveCodePage(), expected);
}

void SettingsTest::moduleDirectoryEndsWithSeparator()
{
    const QString directory = ModuleDirectory();
    // Callers can append a file name directly, as the next check does with the name of this test's
    // own program.
    QVERIFY(directory.endsWith(QLatin1Char('/')));
    QVERIFY(QFileInfo::exists(directory
                              + QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
}

int main(int argc, char **argv)
{
    // The store's folder is fixed when the first QSettings is made, so point HOME and the
    // config folder at a temporary one before the application exists.
    QTemporaryDir home;
    // An invalid folder must end the run here, since going on would leave the environment pointing
    // at the user's real settings.
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QString configFolder = home.filePath(QStringLiteral("config"));
    if (!QDir().mkpath(configFolder))
        return 1;
    // encodeName() gives the bytes the file system uses for the path, which is the form an
    // environment variable needs.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder));
    // Declared after the temporary folder and so destroyed before it; the folder is removed last,
    // when main() returns.
    QCoreApplication application(argc, argv);
    SettingsTest test(configFolder);
    // The result is the number of failed tests, so the exit code is zero when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Settings.moc"
