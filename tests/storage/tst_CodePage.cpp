/*
 * Checks how XML text is turned into the bytes of a Windows code page and back. Encode() and
 * Decode() carry a QString through UTF-8 into the functions under test. A character the page lacks
 * must become a numeric reference where XML allows one, and where it does not the whole encoding
 * must give no result. The expected bytes come from a data file read by StrictHighHalf() or are
 * written out in the rows, and an XML reader confirms that references turn back into the
 * characters they stand for.
 */
#include "storage/CodePage.h"

#include <QFile>
#include <QHash>
#include <QTest>
#include <QXmlStreamReader>

// Reads the text of the first element named `name` the way any XML reader does, references
// resolved; a document that is not well-formed gives a null text.
static QString ElementText(const QString &xml, const QString &name)
{
    // readNextStartElement() goes into the element it has just reached and returns false at that
    // element's end. The search therefore follows first children downwards, as from Wallet to
    // Card, and does not go on to a sibling after a child that does not match.
    QXmlStreamReader reader(xml);
    while (reader.readNextStartElement()) {
        if (reader.name() == name)
            return reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return {};
}

// Looks at the root element alone. An attribute that is not there gives an empty text, the same as
// an empty value.
static QString AttributeText(const QString &xml, const QString &name)
{
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement())
        return {};
    return reader.attributes().value(name).toString();
}

// What a strict reader makes of bytes 0x80 to 0xFF of a code page: the character of each
// byte, or none where it refuses the byte (tools/generate-strict-codepage-data).
static QList<std::optional<char16_t>> StrictHighHalf(CodePage codePage)
{
    QFile file(QStringLiteral(COFFREL_SOURCE_DIR "/tests/data/codepages-strict.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data: %s", qPrintable(file.fileName()));
    const QByteArray number = QByteArray::number(static_cast<int>(codePage));
    while (!file.atEnd()) {
        // A line of the data holds the page number and then 128 fields, one for each byte from
        // 0x80, which makes 129. Lines of another shape or for another page are passed over.
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        if (fields.size() != 129 || fields.constFirst() != number)
            continue;
        QList<std::optional<char16_t>> half;
        for (qsizetype index = 1; index < fields.size(); ++index) {
            bool isNumber = false;
            const uint point = fields.at(index).toUInt(&isNumber, 16);
            // A field that is no hexadecimal number marks a byte the strict reader refuses. Index
            // 0 of the result stands for byte 0x80, so callers subtract 0x80 from a byte to find
            // its entry.
            half.append(isNumber ? std::optional<char16_t>(char16_t(point)) : std::nullopt);
        }
        return half;
    }
    // Reached when no line fits the page. qFatal() ends the program, so a page without data cannot
    // pass for one that was tested.
    qFatal("no strict decoding of code page %s", number.constData());
}

// XML text through the code page as saving writes it and opening reads it: by way of UTF-8.
static std::optional<QByteArray> Encode(const QString &text, CodePage codePage)
{
    // Gives no value when the text holds a character that can be written neither as a byte nor as
    // a reference.
    return EncodeXmlUtf8(text.toUtf8(), codePage);
}

static QString Decode(const QByteArray &bytes, CodePage codePage)
{
    return QString::fromUtf8(DecodeTextUtf8(bytes, codePage));
}

class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void EveryPageRoundTripsItsBytes_data();
    void EveryPageRoundTripsItsBytes();
    void WritesOnlyWhatAStrictReaderReads_data();
    void WritesOnlyWhatAStrictReaderReads();
    void KnownBytes_data();
    void KnownBytes();
    void UndefinedByteReadsAsSameNumber();
    void MissingCharacterSurvivesAsReference_data();
    void MissingCharacterSurvivesAsReference();
    void ReferenceInAttributeValue();
    void LoneSurrogateBecomesReplacement();
    void NameThatCannotBeWrittenGivesNone_data();
    void NameThatCannotBeWrittenGivesNone();
    void CDataKeepsItsText();
    void MixedTextKeepsItsMarkupOnEveryPage();
    void NumbersOfPages();
};

// One row per supported page, named by its number. WritesOnlyWhatAStrictReaderReads_data() uses
// the same rows, so a newly supported page enters both tests and needs a line in the data file.
void TestCodePage::EveryPageRoundTripsItsBytes_data()
{
    QTest::addColumn<CodePage>("codePage");
    for (const CodePage page : SupportedCodePages())
        QTest::newRow(QByteArray::number(static_cast<int>(page)).constData()) << page;
}

void TestCodePage::EveryPageRoundTripsItsBytes()
{
    QFETCH(CodePage, codePage);
    const QList<std::optional<char16_t>> strict = StrictHighHalf(codePage);
    QByteArray all;
    // A '<' opens markup, so it comes last, where nothing follows it. An undefined byte
    // reads, but is written as a reference (below).
    for (int byte = 0; byte < 256; ++byte) {
        // The test for ASCII comes first, as a byte below 0x80 would give a negative index into
        // the table. Byte 0 is included: it is a character here and does not end the text.
        if (byte != '<' && (byte < 0x80 || strict.at(byte - 0x80)))
            all.append(char(byte));
    }
    all.append('<');
    const QString text = Decode(all, codePage);
    // Each byte gives one UTF-16 unit, so equal sizes show that no byte was dropped or joined with
    // its neighbour. The next check shows that none became the replacement character.
    QCOMPARE(text.size(), all.size());
    QCOMPARE(text.count(QChar(0xFFFD)), 0);
    QCOMPARE(Encode(text, codePage), std::optional<QByteArray>(all));
}

void TestCodePage::WritesOnlyWhatAStrictReaderReads_data()
{
    EveryPageRoundTripsItsBytes_data();
}

// Every character of the Basic Multilingual Plane in text: a byte it is written as must be
// one a strict reader reads back as that very character, else it is a reference; and a
// character the code page holds is written as its byte.
void TestCodePage::WritesOnlyWhatAStrictReaderReads()
{
    QFETCH(CodePage, codePage);
    const QList<std::optional<char16_t>> strict = StrictHighHalf(codePage);
    // The table turned round, from character to byte. Characters that are missing in it are the
    // ones expected as references.
    QHash<char16_t, char> strictBytes;
    for (int offset = 0; offset < 128; ++offset) {
        if (strict.at(offset))
            strictBytes.insert(*strict.at(offset), char(0x80 + offset));
    }
    QList<char16_t> characters;
    QString text;
    // Stops at U+FFFD because U+FFFE and U+FFFF are not characters. The surrogates are left out
    // below, since one alone stands for nothing. That leaves 63,358 characters for each page.
    for (char32_t point = 0x80; point <= 0xFFFD; ++point) {
        if (point >= 0xD800 && point <= 0xDFFF)
            continue;
        characters.append(char16_t(point));
        // The bar is ASCII, so it is written as itself and does not occur inside a reference. That
        // makes it a divider which gives one piece for each character.
        text.append(QChar(char16_t(point))).append(u'|');
    }
    const std::optional<QByteArray> encoded = Encode(text, codePage);
    QVERIFY(encoded);
    const QList<QByteArray> pieces = encoded->split('|');
    // The bar after the last character leaves an empty piece at the end, hence one more piece than
    // characters.
    QCOMPARE(pieces.size(), characters.size() + 1);
    for (qsizetype index = 0; index < characters.size(); ++index) {
        const char16_t point = characters.at(index);
        // In page 1252, U+20AC is expected as the single byte 80 and U+4E2D as "&#x4E2D;". The
        // digits are upper case without leading zeros, while the 'x' stays lower case.
        const QByteArray expected
            = strictBytes.contains(point)
                  ? QByteArray(1, strictBytes.value(point))
                  : QByteArray("&#x") + QByteArray::number(uint(point), 16).toUpper() + ';';
        // Compared by hand so that a failure names the code point and the bytes written for it;
        // the test ends at the first one.
        if (pieces.at(index) != expected) {
            QFAIL(qPrintable(QStringLiteral("U+%1 written as %2")
                                 .arg(uint(point), 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(pieces.at(index).toHex()))));
        }
    }
}

// These pairs are written out by hand and do not depend on the data file, so an error in that file
// cannot hide an equal error in the conversion.
void TestCodePage::KnownBytes_data()
{
    QTest::addColumn<CodePage>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("euro in 1252") << CodePage::Western1252 << QStringLiteral("\u20AC")
                                  << QByteArray("\x80");
    QTest::newRow("e acute in 1252")
        << CodePage::Western1252 << QStringLiteral("\u00E9") << QByteArray("\xE9");
    QTest::newRow("Cyrillic in 1251")
        << CodePage::Cyrillic1251 << QStringLiteral("\u0416") << QByteArray("\xC6");
    QTest::newRow("Thai in 874") << CodePage::Thai874 << QStringLiteral("\u0E01")
                                 << QByteArray("\xA1");
    QTest::newRow("Polish in 1250")
        << CodePage::CentralEuropean1250 << QStringLiteral("\u0141") << QByteArray("\xA3");
}

void TestCodePage::KnownBytes()
{
    QFETCH(CodePage, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Encode(text, codePage), std::optional<QByteArray>(bytes));
    QCOMPARE(Decode(bytes, codePage), text);
}

void TestCodePage::UndefinedByteReadsAsSameNumber()
{
    // Page 1252 assigns no character to these five bytes. They read as the code points of the same
    // number, so a file holding them still opens and no byte vanishes, though saving does not give
    // the same bytes back.
    QCOMPARE(Decode("\x81\x8D\x8F\x90\x9D", CodePage::Western1252),
             QStringLiteral("\u0081\u008D\u008F\u0090\u009D"));
    // Read back as a reference, which every reader understands, not as the undefined byte.
    QCOMPARE(Encode(QStringLiteral("\u0081"), CodePage::Western1252),
             std::optional<QByteArray>("&#x81;"));
}

void TestCodePage::MissingCharacterSurvivesAsReference_data()
{
    QTest::addColumn<CodePage>("codePage");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QByteArray>("reference");
    QTest::newRow("Chinese in 1252")
        << CodePage::Western1252 << QStringLiteral("\u4E2D") << QByteArray("&#x4E2D;");
    // Two units in a QString but one character, so it must give one reference and not one for each
    // surrogate.
    QTest::newRow("emoji in 1252")
        << CodePage::Western1252 << QStringLiteral("\U0001F600") << QByteArray("&#x1F600;");
    // The opposite case: page 1251 does hold the euro, at 0x88 instead of the 0x80 of page 1252,
    // so no reference may appear.
    QTest::newRow("euro in 1251 is there")
        << CodePage::Cyrillic1251 << QStringLiteral("\u20AC") << QByteArray("\x88");
    QTest::newRow("e acute in 1251")
        << CodePage::Cyrillic1251 << QStringLiteral("\u00E9") << QByteArray("&#xE9;");
}

void TestCodePage::MissingCharacterSurvivesAsReference()
{
    QFETCH(CodePage, codePage);
    QFETCH(QString, character);
    QFETCH(QByteArray, reference);
    // The letters on both sides show that the reference replaces exactly the character and leaves
    // its neighbours alone.
    const QString xml = "<Value Name=\"a\">x" + character + "y</Value>";
    const std::optional<QByteArray> bytes = Encode(xml, codePage);
    QVERIFY(bytes);
    QVERIFY(bytes->contains("x" + reference + "y"));
    QCOMPARE(ElementText(Decode(*bytes, codePage), "Value"), "x" + character + "y");
}

void TestCodePage::ReferenceInAttributeValue()
{
    // Each value holds the kind of quote that did not open it. The value must end at its opening
    // quote alone; taking the inner one for the end would put the scan out of step with the markup
    // that follows.
    const QString xml = QStringLiteral("<Card Name='\u4E2D\"' Descr=\"\U0001F600'\"/>");
    const std::optional<QByteArray> bytes = Encode(xml, CodePage::Western1252);
    QVERIFY(bytes);
    const QString back = Decode(*bytes, CodePage::Western1252);
    QCOMPARE(AttributeText(back, "Name"), QStringLiteral("\u4E2D\""));
    QCOMPARE(AttributeText(back, "Descr"), QStringLiteral("\U0001F600'"));
}

void TestCodePage::LoneSurrogateBecomesReplacement()
{
    // A surrogate encoded on its own in UTF-8 is three bytes that start no character.
    QCOMPARE(EncodeXmlUtf8("<V>a\xED\xA0\x80</V>", CodePage::Western1252),
             std::optional<QByteArray>("<V>a&#xFFFD;&#xFFFD;&#xFFFD;</V>"));
    // A text typed with a lone surrogate reaches the file as Qt writes it in UTF-8, never as
    // the surrogate's bytes.
    const QString xml = QStringLiteral("<V>a") + QChar(0xD800) + QStringLiteral("b</V>");
    // QString::toUtf8() has already put a question mark in place of the surrogate, so the encoder
    // sees plain ASCII here.
    QCOMPARE(Encode(xml, CodePage::Western1252), std::optional<QByteArray>("<V>a?b</V>"));
}

// XML resolves no references in names or comments, so one written there would change the document
// or break it. These rows expect a refusal instead.
void TestCodePage::NameThatCannotBeWrittenGivesNone_data()
{
    QTest::addColumn<QString>("xml");
    QTest::newRow("element name") << QStringLiteral("<Wallet><\u4E2D/></Wallet>");
    QTest::newRow("closing name") << QStringLiteral("<a>text</\u4E2D>");
    QTest::newRow("attribute name") << QStringLiteral("<Card \u4E2D=\"x\"/>");
    // The name follows a closed value, so the encoder must notice that the value is over and that
    // references are no longer allowed.
    QTest::newRow("after a value") << QStringLiteral("<Card Name=\"x\" \U0001F600=\"y\"/>");
    QTest::newRow("comment") << QStringLiteral("<a><!-- \u4E2D --></a>");
}

void TestCodePage::NameThatCannotBeWrittenGivesNone()
{
    QFETCH(QString, xml);
    QCOMPARE(Encode(xml, CodePage::Western1252), std::nullopt);
}

void TestCodePage::CDataKeepsItsText()
{
    // References are not resolved inside CDATA, so the character cannot simply be replaced where
    // it stands. The lone '>' and ']' are content and must not be taken for the end of the
    // section, which is "]]>". The last character stands after it, in ordinary text.
    const QString xml = QStringLiteral("<a><![CDATA[x>\u4E2D]y]]>\u4E2D</a>");
    const std::optional<QByteArray> bytes = Encode(xml, CodePage::Western1252);
    QVERIFY(bytes);
    QCOMPARE(ElementText(Decode(*bytes, CodePage::Western1252), "a"),
             QStringLiteral("x>\u4E2D]y\u4E2D"));
}

void TestCodePage::MixedTextKeepsItsMarkupOnEveryPage()
{
    // Letters of several scripts stand side by side, so bytes and references mix within one value.
    const QString name = QStringLiteral("\u00E9\u20AC\u0416\u05D0\u0E01\u4E2D");
    const QString text = QStringLiteral("\u0141\u03A9\u011F\u0628\u0101\u20AB\U0001F600&");
    const QString xml = "<Wallet Version=\"1.0\"><Card Name=\"" + name + "\">"
                        + QString(text).replace('&', QStringLiteral("&amp;")) + "</Card></Wallet>";
    for (const CodePage page : SupportedCodePages()) {
        const std::optional<QByteArray> bytes = Encode(xml, page);
        QVERIFY(bytes);
        const QString back = Decode(*bytes, page);
        QCOMPARE(AttributeText(back, "Version"), QStringLiteral("1.0"));
        QCOMPARE(ElementText(back, "Card"), text);
    }
}

void TestCodePage::NumbersOfPages()
{
    // Pins the size of the list; supporting another page means changing this number.
    QCOMPARE(SupportedCodePages().size(), 10);
    QCOMPARE(CodePageFromNumber(1252), std::optional<CodePage>(CodePage::Western1252));
    QCOMPARE(CodePageFromNumber(874), std::optional<CodePage>(CodePage::Thai874));
    // An unknown number gives no value here. Falling back to a default page is left to the caller.
    QCOMPARE(CodePageFromNumber(65001), std::nullopt);
    QCOMPARE(CodePageFromNumber(0), std::nullopt);
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_CodePage.moc"
