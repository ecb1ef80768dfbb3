/*
 * Checks how the contents of a KeePass database become a safe and how a safe becomes a database.
 * Most import tests read the fixture rich.kdbx and look at the resulting document, report and
 * attachments, while the refusal tests pass hand-written XML to ImportKdbxXml and so need no
 * encrypted file. The way out is tested on a small parsed document, and the round trip joins both
 * directions by importing, exporting, writing and importing again. Refused texts are described by
 * field, character code and a position counted from 1.
 */
#include "InteropTestSupport.h"

#include "document/DocumentAccess.h"
#include "document/PasswordRefresh.h"
#include "document/Schema.h"
#include "interop/KdbxToSafe.h"
#include "interop/SafeToKdbx.h"

#include <QTest>
#include <QTimeZone>

using namespace InteropTest;

namespace {

// The name a dated earlier password has in a card. The ISO text has to end in "Z" to be read as
// UTC; without it the time would count as local and the name would depend on the machine's time
// zone.
QString HistoryName(const QString &isoUtc)
{
    return Schema::kOldPasswordPrefix + DateTimeText(QDateTime::fromString(isoUtc, Qt::ISODate));
}

// The last argument is the folder for attachments. It holds a space, and turns up again in the
// attachment's path and in the report, where the tests look for it.
KdbxImport RichImport()
{
    return ImportFixture(QStringLiteral("rich.kdbx"), QString(),
                         QStringLiteral("home attachments"));
}

// Every card below the parent by its path, with its values in a fixed order, for comparing
// two safes.
void CollectCards(const NodeHandle &parent, const QString &path, QMap<QString, Values> *cards)
{
    // A card ends the descent; any other child adds its name and a "/" to the path, as in
    // "Internet/Mail/Post office". The path is the map's key, so two cards with the same path
    // would leave one entry, the later one. The values are sorted because their order may differ
    // between two safes without being a loss.
    const NodeList children = parent.Children();
    for (int index = 0; index < children.Count(); ++index) {
        const NodeHandle child = children.Item(index);
        if (IsCard(child)) {
            Values values = CardValues(child);
            std::sort(values.begin(), values.end());
            cards->insert(path + NameOf(child), values);
        } else {
            CollectCards(child, path + NameOf(child) + u'/', cards);
        }
    }
}

} // namespace

class TestKdbxMapping : public QObject
{
    Q_OBJECT

private slots:
    void groupsBecomeCategories();
    void anEntryKeepsEveryField();
    void theReportNamesWhatWasLeftOut();
    void aSafeBecomesADatabase();
    void roundTripKeepsEveryField();
    void aProtectedValueTheSafeCannotStoreIsRefused();
    void aTextTheSafeCannotStoreIsRefusedWhereverItGoes_data();
    void aTextTheSafeCannotStoreIsRefusedWhereverItGoes();
};

void TestKdbxMapping::groupsBecomeCategories()
{
    const KdbxImport import = RichImport();
    const NodeHandle cards = CardsElement(import.document);
    // The root group's own entry has a category named after the root group; a name with a
    // "/" stays one category; the Recycle Bin stays out.
    QCOMPARE(ChildNames(cards), QStringList({"Root", "Internet", "A/B"}));
    QCOMPARE(ChildNames(ChildNamed(cards, "Root")), QStringList({"Router"}));
    const NodeHandle internet = ChildNamed(cards, "Internet");
    QCOMPARE(GetAttributeText(internet, Schema::kDescriptionAttribute).text,
             QStringLiteral("Sites and mail"));
    QCOMPARE(ChildNames(internet), QStringList({"Example \"Shop\"", "Mail"}));
    QVERIFY(IsCard(ChildNamed(ChildNamed(internet, "Mail"), "Post office")));
    QCOMPARE(import.report.Cards(), 4);
    // The four are Root, Internet, Mail inside Internet, and A/B, which counts once despite its
    // "/".
    QCOMPARE(import.report.Categories(), 4);
}

void TestKdbxMapping::anEntryKeepsEveryField()
{
    const KdbxImport import = RichImport();
    const NodeHandle shop
        = ChildNamed(ChildNamed(CardsElement(import.document), "Internet"), "Example \"Shop\"");
    const Values values = CardValues(shop);
    // The attachment has to stay the last entry, since its path is taken below with
    // expected.back().
    const Values expected{
        {"Login", "jörg@example.com"},
        {"Password", "new-pässword"},
        {"URL", "https://shop.example.com"},
        // A note that looks like the CSV values block is only text here.
        {"Note", "line one\nline two, \"quoted\"\n-- Coffrel values --"},
        {"Customer number", "C-0042"},
        {"PIN", "4711"},
        {Schema::kOneTimePasswordValue,
         "otpauth://totp/Shop:jorg?secret=JBFHX9CSUMMI2IFV&period=30&digits=6&issuer=Shop"},
        {"Tags", "personal,web"},
        {"Expires", "2027-06-30T12:00:00Z"},
        // Only versions after which the password changed, dated by the last that held it.
        {HistoryName("2025-06-15T08:30:00Z"), "first-password"},
        {HistoryName("2025-12-24T18:00:00Z"), "second-password"},
        {"Attachment", "home attachments/Example \"Shop\" - notes.txt"},
    };
    // The pairs in the expected list all differ, so equal sizes and finding each of them prove
    // that nothing is missing and nothing was added, whatever the order. A failure prints what the
    // card holds under that name.
    QCOMPARE(values.size(), expected.size());
    for (const auto &value : expected)
        QVERIFY2(values.contains(value),
                 qPrintable(value.first + ": " + ValueOf(shop, value.first)));
    QCOMPARE(import.attachments.size(), 1);
    // The value in the card and the path the file is to be written to must be the same text, or
    // the card would point to a file that is not there.
    QCOMPARE(import.attachments.at(0).relativePath, expected.back().second);
    QCOMPARE(import.attachments.at(0).data, Fixture(QStringLiteral("attachment.txt")));
}

void TestKdbxMapping::theReportNamesWhatWasLeftOut()
{
    const KdbxImport import = RichImport();
    // The checks look for pieces of the text, so other lines may be added to the report without
    // breaking them.
    const QString text = import.report.Text();
    QVERIFY2(text.contains(QStringLiteral("Imported 4 cards in 4 categories.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the Recycle Bin: 1 entries")), qPrintable(text));
    // KeePassXC kept one more version of its own when the attachment was added.
    QVERIFY2(text.contains(QStringLiteral("2 history versions that kept the same password")),
             qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("1 attachments written to the folder \"home attachments\"")),
        qPrintable(text));
}

void TestKdbxMapping::aSafeBecomesADatabase()
{
    SafeDocument document;
    // The %1 in the last value's name becomes a history name with a real date, next to one that
    // has the prefix but no date. Password occurs twice to show which of the two gets the standard
    // field.
    QCOMPARE(
        SafeDocument::Parse(
            QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Bank\" Descr=\"money\">"
                           "<Card Name=\"Visa\"><Value Name=\"User Name\">me</Value>"
                           "<Value Name=\"Password\">p1</Value><Value Name=\"PIN\">1234</Value>"
                           "<Value Name=\"Password\">p2</Value>"
                           "<Value Name=\"OldPassword: not a date\">p0</Value>"
                           "<Value Name=\"%1\">p-1</Value>"
                           "</Card></Category></Cards></Wallet>")
                .arg(HistoryName("2026-05-01T10:00:00Z")),
            &document),
        DomCode::Ok);
    const KdbxDatabase database = KdbxFromSafe(document, QStringLiteral("My safe"));
    QCOMPARE(database.root.name, QStringLiteral("My safe"));
    QCOMPARE(database.root.groups.size(), 1);
    // These references point into the database, which is const and lives to the end of the test,
    // so they stay valid.
    const KdbxGroup &bank = database.root.groups.at(0);
    QCOMPARE(bank.notes, QStringLiteral("money"));
    const KdbxEntry &visa = bank.entries.at(0);
    // The safe's "User Name" ends up in KeePass's standard field UserName, and the first Password
    // in the standard Password field.
    QCOMPARE(visa.Field("UserName"), QStringLiteral("me"));
    QCOMPARE(visa.Field("Password"), QStringLiteral("p1"));
    // A second value of a standard name and a history value without a date stay fields.
    QCOMPARE(visa.Field("Password (2)"), QStringLiteral("p2"));
    QCOMPARE(visa.Field("OldPassword: not a date"), QStringLiteral("p0"));
    // Of the two values with the old-password prefix, the one with a date becomes a history
    // version, and that date becomes its modification time.
    QCOMPARE(visa.history.size(), 1);
    QCOMPARE(visa.history.at(0).Field("Password"), QStringLiteral("p-1"));
    QCOMPARE(visa.history.at(0).modificationTime,
             QDateTime::fromString("2026-05-01T10:00:00Z", Qt::ISODate));
    for (const KdbxField &field : visa.fields) {
        // The search is for part of the key, so "Password", "Password (2)" and "OldPassword: not a
        // date" all count as secret, and PIN is named on its own. The comparison works both ways:
        // a field such as UserName must not be protected.
        const bool secret = field.key.contains("Password") || field.key == "PIN";
        QCOMPARE(field.protect, secret);
    }
}

void TestKdbxMapping::roundTripKeepsEveryField()
{
    const KdbxImport import = ImportFixture(QStringLiteral("rich.kdbx"));
    // KdbxFromSafe gets the document alone, not the list of attachments, so what can come back of
    // an attachment is the value that names its file.
    const QByteArray written
        = WriteKeePassFile(KdbxFromSafe(import.document, "Root"), FixtureKey(), QuickParameters());
    const KdbxRead back = ImportKeePassFile(written, FixtureKey(), QStringLiteral("attachments"));
    QCOMPARE(back.error, KdbxError::None);
    // Every card in the same category with the same values, the dated earlier passwords
    // and the names of the attachments' files among them.
    QMap<QString, Values> before;
    QMap<QString, Values> after;
    CollectCards(CardsElement(import.document), QString(), &before);
    CollectCards(CardsElement(back.import.document), QString(), &after);
    // The keys are compared first because value() gives an empty list for a missing key, which
    // would hide a lost card that had no values. It also catches cards that were added on the way.
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    // The loop would also pass if both safes lacked the dated passwords, so one of them is looked
    // for by name.
    QVERIFY(before.value("Internet/Example \"Shop\"")
                .contains({HistoryName("2025-06-15T08:30:00Z"), "first-password"}));
}

void TestKdbxMapping::aProtectedValueTheSafeCannotStoreIsRefused()
{
    // A stream cipher goes on from where the last call stopped, so the texts must be hidden in the
    // order in which they stand in the XML. "fine" uses the first 4 bytes of the key stream and
    // the password the next 9.
    const QByteArray key(64, 'k');
    KdbxCrypto::InnerStream hide(KdbxCrypto::InnerStream::Kind::ChaCha20, key);
    const QByteArray first = hide.Apply("fine").toBase64();
    const QByteArray second = hide.Apply("pass\x01word").toBase64();
    const QByteArray xml = "<KeePassFile><Root><Group><Name>Root</Name><Entry>"
                           "<String><Key>Title</Key><Value Protected=\"True\">"
                           + first
                           + "</Value></String><String><Key>Password</Key>"
                             "<Value Protected=\"True\">"
                           + second + "</Value></String></Entry></Group></Root></KeePassFile>";
    // Found in the revealed text, which the hidden one does not show.
    KdbxCrypto::InnerStream reveal(KdbxCrypto::InnerStream::Kind::ChaCha20, key);
    const KdbxRead read = ImportKdbxXml(xml, &reveal, {}, QStringLiteral("attachments"));
    QCOMPARE(read.error, KdbxError::Unstorable);
    QCOMPARE(read.unstorable.field, QStringLiteral("Password"));
    QCOMPARE(read.unstorable.code, U'\x01');
    // Counted from 1: "pass" takes positions 1 to 4, so U+0001 is at 5. The title before it
    // revealed without trouble, which shows the two streams run in step.
    QCOMPARE(read.unstorable.position, 5);
}

void TestKdbxMapping::aTextTheSafeCannotStoreIsRefusedWhereverItGoes_data()
{
    // The XML goes into the root group right after its name. The other columns say what the
    // refusal must report, and a code of 0 means that the import has to succeed. XML 1.0 does not
    // allow references to these characters, yet the reader must accept them here, so that the
    // answer can name the field and not just call the file damaged.
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QString>("field");
    QTest::addColumn<uint>("code");
    QTest::addColumn<qsizetype>("position");
    const auto entry = [](const QByteArray &inside) {
        return "<Entry>" + inside + "</Entry>";
    };
    QTest::newRow("a group's notes")
        << QByteArray("<Group><Name>G</Name><Notes>n&#x2;</Notes></Group>")
        << QStringLiteral("Notes") << 2U << qsizetype(2);
    // The entry is needed: it is what gives the root a category of its own, named after it, to
    // which the notes belong.
    QTest::newRow("the root's notes, when it holds cards")
        << "<Notes>&#x7;</Notes>" + entry("<String><Key>Title</Key><Value>t</Value></String>")
        << QStringLiteral("Notes") << 7U << qsizetype(1);
    // The bad character is in the field's name, so the report names the element Key and not the
    // field. "P" is position 1, U+0003 position 2.
    QTest::newRow("a field's name") << entry("<String><Key>P&#x3;IN</Key><Value>1</Value></String>")
                                    << QStringLiteral("Key") << 3U << qsizetype(2);
    QTest::newRow("a field's value")
        << entry("<String><Key>PIN</Key><Value>1&#x1B;</Value></String>") << QStringLiteral("PIN")
        << 0x1BU << qsizetype(2);
    QTest::newRow("the one-time password")
        << entry("<String><Key>otp</Key><Value>otpauth://&#xFFFE;</Value></String>")
        << QStringLiteral("otp") << 0xFFFEU << qsizetype(11);
    QTest::newRow("tags") << entry("<Tags>a&#xFFFF;</Tags>") << QStringLiteral("Tags") << 0xFFFFU
                          << qsizetype(2);
    // The old password differs from the current one, so the history version would be kept and its
    // text has to be storable. After "ol" the bad character is at 3.
    QTest::newRow("an earlier password")
        << entry("<String><Key>Password</Key><Value>new</Value></String><History><Entry>"
                 "<String><Key>Password</Key><Value>ol&#x4;d</Value></String></Entry></History>")
        << QStringLiteral("Password") << 4U << qsizetype(3);
    // Ref="0" points to the first of the attachment contents that the test hands to ImportKdbxXml.
    QTest::newRow("an attachment's name")
        << entry("<Binary><Key>f&#x5;.txt</Key><Value Ref=\"0\"/></Binary>")
        << QStringLiteral("Key") << 5U << qsizetype(2);
    // Both titles are bad in different ways, so the code tells which was reported: 6 from the
    // first entry, not 8 from the second.
    QTest::newRow("the first of two, in the order they go in")
        << entry("<String><Key>Title</Key><Value>&#x6;</Value></String>")
               + entry("<String><Key>Title</Key><Value>&#x8;</Value></String>")
        << QStringLiteral("Title") << 6U << qsizetype(1);
    // What the safe does not take in stops nothing.
    QTest::newRow("an auto-type sequence, left out")
        << entry("<AutoType><DefaultSequence>&#x1;</DefaultSequence></AutoType>") << QString() << 0U
        << qsizetype(0);
}

void TestKdbxMapping::aTextTheSafeCannotStoreIsRefusedWhereverItGoes()
{
    QFETCH(QByteArray, group);
    QFETCH(QString, field);
    QFETCH(uint, code);
    QFETCH(qsizetype, position);
    const QByteArray xml
        = "<KeePassFile><Root><Group><Name>Root</Name>" + group + "</Group></Root></KeePassFile>";
    // No stream is passed because none of the rows has a protected value. The single content
    // "data" is what Ref="0" refers to.
    const KdbxRead read
        = ImportKdbxXml(xml, nullptr, {QByteArray("data")}, QStringLiteral("attachments"));
    QCOMPARE(read.error, code == 0 ? KdbxError::None : KdbxError::Unstorable);
    // For the row that is let through, these three comparisons expect the untouched state: an
    // empty field, code 0 and position 0.
    QCOMPARE(read.unstorable.field, field);
    QCOMPARE(uint(read.unstorable.code), code);
    QCOMPARE(read.unstorable.position, position);
    // The entry has no title or other string, and must still become a card.
    if (code == 0)
        QCOMPARE(read.import.report.Cards(), 1);
}

QTEST_GUILESS_MAIN(TestKdbxMapping)
#include "tst_KdbxMapping.moc"
