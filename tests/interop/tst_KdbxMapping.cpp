#include "InteropTestSupport.h"

#include "document/DocumentAccess.h"
#include "document/PasswordRefresh.h"
#include "document/Schema.h"
#include "interop/KdbxToSafe.h"
#include "interop/SafeToKdbx.h"

#include <QDir>
#include <QTest>
#include <QTimeZone>

using namespace InteropTest;

namespace {

using Values = QList<QPair<QString, QString>>;

NodeHandle ChildNamed(const NodeHandle &parent, const QString &name)
{
    const NodeList children = parent.Children();
    for (int index = 0; index < children.Count(); ++index) {
        if (GetAttributeText(children.Item(index), Schema::kNameAttribute).text == name)
            return children.Item(index);
    }
    return {};
}

QStringList ChildNames(const NodeHandle &parent)
{
    QStringList names;
    const NodeList children = parent.Children();
    for (int index = 0; index < children.Count(); ++index)
        names.append(GetAttributeText(children.Item(index), Schema::kNameAttribute).text);
    return names;
}

Values CardValues(const NodeHandle &card)
{
    Values values;
    const NodeList children = card.Children();
    for (int index = 0; index < children.Count(); ++index) {
        const NodeHandle value = children.Item(index);
        values.append({GetAttributeText(value, Schema::kNameAttribute).text, value.Text()});
    }
    return values;
}

QString HistoryName(const QString &isoUtc)
{
    return Schema::kOldPasswordPrefix + DateTimeText(QDateTime::fromString(isoUtc, Qt::ISODate));
}

KdbxDatabase RichDatabase()
{
    const KdbxXmlRead read = ReadKeePassFile(Fixture(QStringLiteral("rich.kdbx")), FixtureKey());
    if (read.error != KdbxError::None)
        qFatal("rich.kdbx does not read");
    return read.database;
}

// The fields of an entry that carry something, in a fixed order, for comparing.
QList<KdbxField> FilledFields(const KdbxEntry &entry)
{
    QList<KdbxField> fields;
    for (const KdbxField &field : entry.fields) {
        if (!field.value.isEmpty())
            fields.append({field.key, field.value, false});
    }
    std::sort(fields.begin(), fields.end(),
              [](const KdbxField &left, const KdbxField &right) { return left.key < right.key; });
    return fields;
}

// Every entry below the group with the path of its group, for comparing two databases.
void CollectEntries(const KdbxGroup &group, const QString &path,
                    QMap<QString, const KdbxEntry *> *entries)
{
    for (const KdbxEntry &entry : group.entries)
        entries->insert(path + entry.Field(KdbxFieldName::kTitle), &entry);
    for (const KdbxGroup &child : group.groups)
        CollectEntries(child, path + child.name + u'/', entries);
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
    void readingStraightIntoTheSafeMatchesTheDatabasePath_data();
    void readingStraightIntoTheSafeMatchesTheDatabasePath();
};

void TestKdbxMapping::groupsBecomeCategories()
{
    const KdbxImport import = SafeFromKdbx(RichDatabase(), QStringLiteral("home attachments"));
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
    QCOMPARE(import.report.Categories(), 4);
}

void TestKdbxMapping::anEntryKeepsEveryField()
{
    const KdbxImport import = SafeFromKdbx(RichDatabase(), QStringLiteral("home attachments"));
    const NodeHandle shop
        = ChildNamed(ChildNamed(CardsElement(import.document), "Internet"), "Example \"Shop\"");
    const Values values = CardValues(shop);
    const Values expected{
        {"Login", "jörg@example.com"},
        {"Password", "new-pässword"},
        {"URL", "https://shop.example.com"},
        // A note that looks like the CSV values block is only text here.
        {"Note", "line one\nline two, \"quoted\"\n-- Coffrel values --"},
        {"Customer number", "C-0042"},
        {"PIN", "4711"},
        {Schema::kOneTimePasswordValue,
         "otpauth://totp/Shop:jorg?secret=JBSWY3DPEHPK3PXP&period=30&digits=6&issuer=Shop"},
        {"Tags", RichDatabase().root.groups.at(0).entries.at(0).tags},
        {"Expires", "2027-06-30T12:00:00Z"},
        // Only versions after which the password changed, dated by the last that held it.
        {HistoryName("2025-06-15T08:30:00Z"), "first-password"},
        {HistoryName("2025-12-24T18:00:00Z"), "second-password"},
        {"Attachment", "home attachments/Example \"Shop\" - notes.txt"},
    };
    QCOMPARE(values.size(), expected.size());
    for (const auto &value : expected)
        QVERIFY2(values.contains(value), qPrintable(value.first));
    QCOMPARE(import.attachments.size(), 1);
    QCOMPARE(import.attachments.at(0).relativePath, expected.back().second);
    QCOMPARE(import.attachments.at(0).data, Fixture(QStringLiteral("attachment.txt")));
}

void TestKdbxMapping::theReportNamesWhatWasLeftOut()
{
    const KdbxImport import = SafeFromKdbx(RichDatabase(), QStringLiteral("home attachments"));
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
    const KdbxGroup &bank = database.root.groups.at(0);
    QCOMPARE(bank.notes, QStringLiteral("money"));
    const KdbxEntry &visa = bank.entries.at(0);
    QCOMPARE(visa.Field("UserName"), QStringLiteral("me"));
    QCOMPARE(visa.Field("Password"), QStringLiteral("p1"));
    // A second value of a standard name and a history value without a date stay fields.
    QCOMPARE(visa.Field("Password (2)"), QStringLiteral("p2"));
    QCOMPARE(visa.Field("OldPassword: not a date"), QStringLiteral("p0"));
    QCOMPARE(visa.history.size(), 1);
    QCOMPARE(visa.history.at(0).Field("Password"), QStringLiteral("p-1"));
    QCOMPARE(visa.history.at(0).modificationTime,
             QDateTime::fromString("2026-05-01T10:00:00Z", Qt::ISODate));
    for (const KdbxField &field : visa.fields) {
        const bool secret = field.key.contains("Password") || field.key == "PIN";
        QCOMPARE(field.protect, secret);
    }
}

void TestKdbxMapping::roundTripKeepsEveryField()
{
    const KdbxDatabase original = RichDatabase();
    const KdbxImport import = SafeFromKdbx(original, QStringLiteral("attachments"));
    const QByteArray written
        = WriteKeePassFile(KdbxFromSafe(import.document, "Root"), FixtureKey(), QuickParameters());
    const KdbxXmlRead back = ReadKeePassFile(written, FixtureKey());
    QCOMPARE(back.error, KdbxError::None);
    QMap<QString, const KdbxEntry *> before;
    QMap<QString, const KdbxEntry *> after;
    for (const KdbxGroup &group : original.root.groups) {
        if (group.uuid != original.recycleBinUuid)
            CollectEntries(group, group.name + u'/', &before);
    }
    for (const KdbxEntry &entry : original.root.entries)
        before.insert("Root/" + entry.Field(KdbxFieldName::kTitle), &entry);
    CollectEntries(back.database.root, QString(), &after);
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const KdbxEntry &old = **it;
        const KdbxEntry &now = *after.value(it.key());
        QList<KdbxField> expected = FilledFields(old);
        // Attachments come back as the name of the file they were written to.
        for (const AttachmentFile &file : import.attachments) {
            if (it.key() == "Internet/Example \"Shop\"")
                expected.append({"Attachment", file.relativePath, false});
        }
        std::sort(expected.begin(), expected.end(),
                  [](const KdbxField &l, const KdbxField &r) { return l.key < r.key; });
        QCOMPARE(FilledFields(now), expected);
        QCOMPARE(now.tags, old.tags);
        QCOMPARE(now.expires, old.expires);
        if (old.expires)
            QCOMPARE(now.expiryTime, old.expiryTime);
        // The passwords the entry held before each change of it.
        QStringList oldPasswords;
        for (qsizetype index = 0; index < old.history.size(); ++index) {
            const QString password = old.history.at(index).Field("Password");
            const QString next = index + 1 < old.history.size()
                                     ? old.history.at(index + 1).Field("Password")
                                     : old.Field("Password");
            if (password != next)
                oldPasswords.append(password);
        }
        QStringList newPasswords;
        for (const KdbxEntry &version : now.history)
            newPasswords.append(version.Field("Password"));
        QCOMPARE(newPasswords, oldPasswords);
    }
}

void TestKdbxMapping::readingStraightIntoTheSafeMatchesTheDatabasePath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("keyFile");
    const QDir folder(FixturePath(QString()));
    for (const QString &file : folder.entryList({"*.kdbx", "*.xml"})) {
        QString keyFile;
        if (file.startsWith("keyfile-")) {
            const QString kind = file.mid(8).chopped(5);
            keyFile = folder.entryList({"key-" + kind + ".*"}).value(0);
        }
        QTest::newRow(qPrintable(file)) << file << keyFile;
    }
}

void TestKdbxMapping::readingStraightIntoTheSafeMatchesTheDatabasePath()
{
    QFETCH(QString, file);
    QFETCH(QString, keyFile);
    const QByteArray bytes = Fixture(file);
    const KdbxKey key = FixtureKey(keyFile);
    const bool isXml = file.endsWith(".xml");
    const KdbxXmlRead read = isXml ? ReadKdbxXml(bytes, nullptr, {}) : ReadKeePassFile(bytes, key);
    QCOMPARE(read.error, KdbxError::None);
    const KdbxImport before = SafeFromKdbx(read.database, "home attachments");
    const KdbxRead now = isXml ? ImportKdbxXml(bytes, nullptr, {}, "home attachments")
                               : ImportKeePassFile(bytes, key, "home attachments");
    QCOMPARE(now.error, KdbxError::None);
    QCOMPARE(now.import.document.XmlText(), before.document.XmlText());
    QCOMPARE(now.import.report.Text(), before.report.Text());
    QCOMPARE(now.import.attachments.size(), before.attachments.size());
    for (qsizetype index = 0; index < before.attachments.size(); ++index) {
        QCOMPARE(now.import.attachments.at(index).relativePath,
                 before.attachments.at(index).relativePath);
        QCOMPARE(now.import.attachments.at(index).data, before.attachments.at(index).data);
    }
}

QTEST_GUILESS_MAIN(TestKdbxMapping)
#include "tst_KdbxMapping.moc"
