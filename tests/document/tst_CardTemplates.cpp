/*
 * Compares the built-in card templates with a table written out by hand, then makes cards from
 * them and checks what ends up in the document. The table describes a template's values as one
 * string, which BlankCardXml turns into the expected XML and the card test turns into a list of
 * names. Cards are made by MakeCardFromTemplate under a category of a small parsed safe, with
 * passwords from a CountingSource whose predictable output shows when and how often it was asked.
 * The document must outlive the handles that point into it.
 */
#include "document/CardTemplates.h"
#include "document/DocumentAccess.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"

#include "DocumentTestSupport.h"

#include <QTest>

using DocumentTest::ParseOrFail;

namespace {

// A password source that hands out numbered passwords and counts its calls.
struct CountingSource
{
    // Counts up before use, so the first password is "generated-1". The function from Source keeps
    // a pointer to this object, which must therefore outlive it.
    int calls = 0;
    PasswordSource Source()
    {
        return [this] {
            return QStringLiteral("generated-%1").arg(++calls);
        };
    }
};

// The blank card the template rule gives for "Name" and "Name=Preset" entries.
QString BlankCardXml(const QStringList &values)
{
    // The result is compared with the template character by character, so a card without values
    // has to be written in the short form and not as an open and a close tag.
    if (values.isEmpty())
        return QStringLiteral("<Card Name=\"\"/>");
    QString xml = QStringLiteral("<Card Name=\"\">");
    for (const QString &value : values) {
        // "AutoChangePassword=Yes" splits in two and becomes a value with the text Yes, while
        // "Login" stays one part and becomes an empty element. Nothing is escaped, so entries must
        // not hold characters special to XML, nor a second "=".
        const QStringList parts = value.split(u'=');
        if (parts.size() == 2)
            xml += QStringLiteral("<Value Name=\"%1\">%2</Value>").arg(parts[0], parts[1]);
        else
            xml += QStringLiteral("<Value Name=\"%1\"/>").arg(value);
    }
    return xml + QStringLiteral("</Card>");
}

// Keeps document order and repeated names, so comparing the list also checks the order of the
// values and that none is missing or extra.
QStringList ValueNames(const NodeHandle &card)
{
    QStringList names;
    const NodeList values = card.Children();
    for (int i = 0; i < values.Count(); ++i)
        names.append(GetAttributeText(values.Item(i), Schema::kNameAttribute).text);
    return names;
}

// Three entries in the table's own notation, ready to be joined between others with "|". A login
// template carries them side by side: the empty password and two presets.
const QString kLoginPresets = QStringLiteral("Password|AutoChangePassword=Yes|ActualPassword=No");

} // namespace

class TestCardTemplates : public QObject
{
    Q_OBJECT

private slots:
    void templatesHoldTheirValues_data();
    void templatesHoldTheirValues();
    void endRowIsEmpty();
    void makesCardFromEveryTemplate_data();
    void makesCardFromEveryTemplate();
    void everyCardGetsItsOwnPassword();
    void keepsCardNameUnchanged();
    void addsNothingWithoutParentOrTemplate();
};

// One row for each template, in table order. The row number is the index into CardTemplates, so
// adding or moving a template means renumbering here. Two tests draw on these rows.
void TestCardTemplates::templatesHoldTheirValues_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("values"); // "|"-separated, a preset after "="

    const QString login = kLoginPresets;
    // The name serves twice, as the label of the test row and as the expected text.
    auto add = [](int row, const char *name, const char *summary, const QString &values) {
        QTest::newRow(name) << row << QString::fromUtf8(name) << QString::fromUtf8(summary)
                            << values;
    };
    // The template without values. Its empty string must become an empty list, which both users of
    // the table take care of.
    add(0, "Empty", "No any values", QString());
    add(1, "Simple", "URL, Description", "Description");
    add(2, "Login", "URL, Login, Password...", "URL|Login|" + login + "|Description");
    add(3, "E-Mail Account", "Adress, Login, Password...",
        "Address|User Name|Login|" + login + "|Incoming|Outcoming|Web Interface|Type|Description");
    add(4, "FTP", "Address, Login, Password...", "Address|Login|" + login + "|Description");
    add(5, "Internet Account", "Provider, Login, Password...",
        "Provider|Login|" + login
            + "|Personal#|Tariff|Access Phone#|Service Phone#|E-Mail|Incoming|Outcoming|WWW"
              "|Note|Description");
    add(6, "Web Site", "URL, Note, Description...", "URL|Note|Description");
    add(7, "Bank Account", "Name, Address, Account#...",
        "Bank Name|Branch Office|Address|Phone#|Account Type|Account#|SWIFT Code|Description");
    add(8, "Contact", "Name, Address, Phone...",
        "Name|Job Title|Company|Business Address|Home Address|Business Phone#|Home Phone#"
        "|Mobile Phone#|E-mail|WWW|Messenger|Spouse\u0060s Name|Birthday|Note|Description");
    add(9, "Credit Card", "Card#, PIN, Date...",
        "Card Provider|Card Type|Card#|Expiration Date|PIN|Name on Card|Phone#|Description");
    add(10, "Note", "Note, Description...", "Note|Description");
    add(11, "Workstation", "Login, Password...", "Login|" + login + "|Description");
    add(12, "Calling Card", "Card#, Password...",
        "Provider|Access Phone#|Card#|User Name|" + login + "|Service Phone#|Description");
    add(13, "Cellular Phone", "Model, security codes...",
        "Manufacturer|Model|Purchase Date|IMEI/ESN|Security Code|Description");
    add(14, "Cellular SIM", "SIM#, PIN, PUC...",
        "Phone#|SIM#|Operator|Tariff|Contract Date|PIN1|PIN2|PUC1|PUC2|Abonent#|Contract#"
        "|Description");
}

void TestCardTemplates::templatesHoldTheirValues()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, summary);
    QFETCH(QString, values);
    const CardTemplate &card = CardTemplates[row];
    QCOMPARE(QString::fromUtf16(card.name), name);
    QCOMPARE(QString::fromUtf16(card.summary), summary);
    // Splitting an empty string gives a list with one empty entry, not an empty list, and the
    // expected card would then get a value without a name.
    const QStringList list = values.isEmpty() ? QStringList() : values.split(u'|');
    QCOMPARE(QString::fromUtf16(card.xml), BlankCardXml(list));
    // Looking up the name must lead back to the same row, so no two templates may share a name.
    QCOMPARE(FindCardTemplate(name), row);
}

// The array has one more row than kCardTemplateCount, with null in every field, so it can also be
// walked until a null name. The lookup is case-sensitive: "Login" is row 2, but "login" gives -1.
// An empty name gives -1 as well and does not match the end row.
void TestCardTemplates::endRowIsEmpty()
{
    const CardTemplate &end = CardTemplates[kCardTemplateCount];
    QVERIFY(end.name == nullptr && end.xml == nullptr && end.summary == nullptr);
    QCOMPARE(FindCardTemplate(QStringLiteral("login")), -1);
    QCOMPARE(FindCardTemplate(QString()), -1);
}

// Qt Test finds data by slot name, so the card test needs this slot of its own to reuse the
// template rows. It fetches just the columns it needs.
void TestCardTemplates::makesCardFromEveryTemplate_data()
{
    templatesHoldTheirValues_data();
}

void TestCardTemplates::makesCardFromEveryTemplate()
{
    QFETCH(int, row);
    QFETCH(QString, values);
    QStringList names;
    // Skipping empty parts leaves no names for the template without values. The section before "="
    // drops the preset, so "ActualPassword=No" becomes "ActualPassword".
    for (const QString &value : values.split(u'|', Qt::SkipEmptyParts))
        names.append(value.section(u'=', 0, 0));
    // Compares whole entries, so "AutoChangePassword" alone would not count as a password.
    const bool hasPassword = names.contains(Schema::kPasswordValue);

    // The category already holds a card, so the test can tell that a new one is added at the end,
    // at index 1, and not in front.
    SafeDocument safe = ParseOrFail(QStringLiteral(
        "<Wallet Version=\"1.0\"><Cards><Category Name=\"c\"><Card Name=\"first\"/></Category>"
        "</Cards></Wallet>"));
    NodeHandle category = CardsElement(safe).FirstChild();
    CountingSource passwords;
    const MakeCardResult made
        = MakeCardFromTemplate(row, QStringLiteral("Mine"), category, passwords.Source());
    QCOMPARE(made.code, DomCode::Ok);
    // The source is asked once for a template with a password, such as row 2, and not at all for
    // one without, such as row 1.
    QCOMPARE(passwords.calls, hasPassword ? 1 : 0);
    QCOMPARE(made.card.Parent(), category);
    QCOMPARE(category.Children().Item(1), made.card);
    // The new card must belong to the document of the safe and not to one used for parsing the
    // template.
    QCOMPARE(made.card.Document(), safe.RootNode().Document());
    QCOMPARE(GetAttributeText(made.card, Schema::kNameAttribute).text, QStringLiteral("Mine"));
    QCOMPARE(ValueNames(made.card), names);
    const NodeHandle password = FindCardValue(made.card, Schema::kPasswordValue);
    QCOMPARE(password.IsNull(), !hasPassword);
    if (hasPassword) {
        QCOMPARE(password.Text(), QStringLiteral("generated-1"));
        // Filling in the password must leave the preset beside it at No.
        QCOMPARE(FindCardValue(made.card, Schema::kActualPasswordValue).Text(), Schema::kNo);
    }
    // Holds for every row, so a card that has no password at all also counts as not actual.
    QVERIFY(IsPasswordNotActual(made.card));
}

// Two cards from the same template and the same source. Both passwords are read after the second
// card is made, so the check also shows that the first card kept its own.
void TestCardTemplates::everyCardGetsItsOwnPassword()
{
    SafeDocument safe = ParseOrFail(QStringLiteral("<Wallet><Cards><Category/></Cards></Wallet>"));
    NodeHandle category = CardsElement(safe).FirstChild();
    CountingSource passwords;
    const int login = FindCardTemplate(QStringLiteral("Login"));
    const MakeCardResult first
        = MakeCardFromTemplate(login, QStringLiteral("a"), category, passwords.Source());
    const MakeCardResult second
        = MakeCardFromTemplate(login, QStringLiteral("b"), category, passwords.Source());
    QCOMPARE(FindCardValue(first.card, Schema::kPasswordValue).Text(),
             QStringLiteral("generated-1"));
    QCOMPARE(FindCardValue(second.card, Schema::kPasswordValue).Text(),
             QStringLiteral("generated-2"));
}

void TestCardTemplates::keepsCardNameUnchanged()
{
    SafeDocument safe = ParseOrFail(QStringLiteral("<Wallet><Cards><Category/></Cards></Wallet>"));
    NodeHandle category = CardsElement(safe).FirstChild();
    CountingSource passwords;
    // Spaces at both ends, characters that XML must escape in an attribute, and a letter outside
    // Latin-1, so trimming, missing escapes and a narrow encoding would each change the name.
    const QString name = QStringLiteral(" <Bank> & \"Co\" \u20AC ");
    // The second card gets a name already in use, and both must keep it exactly as given.
    for (int i = 0; i < 2; ++i) {
        const MakeCardResult made = MakeCardFromTemplate(0, name, category, passwords.Source());
        QCOMPARE(made.code, DomCode::Ok);
    }
    // Goes through text and back, since a name that was escaped wrongly might look right in memory
    // and break only when the safe is read again.
    const SafeDocument reread = ParseOrFail(safe.XmlText());
    const NodeList cards = CardsElement(reread).FirstChild().Children();
    QCOMPARE(cards.Count(), 2);
    QCOMPARE(GetAttributeText(cards.Item(0), Schema::kNameAttribute).text, name);
    QCOMPARE(GetAttributeText(cards.Item(1), Schema::kNameAttribute).text, name);
    QVERIFY(cards.Item(0).Children().IsEmpty());
}

// Covers the refusals: a null parent, a row before the table and the end row just past the last
// template. Each gives Failed, and the category stays empty.
void TestCardTemplates::addsNothingWithoutParentOrTemplate()
{
    SafeDocument safe = ParseOrFail(QStringLiteral("<Wallet><Cards><Category/></Cards></Wallet>"));
    NodeHandle category = CardsElement(safe).FirstChild();
    CountingSource passwords;
    const int login = FindCardTemplate(QStringLiteral("Login"));
    const MakeCardResult orphan
        = MakeCardFromTemplate(login, QStringLiteral("a"), NodeHandle(), passwords.Source());
    QCOMPARE(orphan.code, DomCode::Failed);
    QVERIFY(orphan.card.IsNull());
    // The parent is checked before a password is asked for, so a refused card uses none up.
    QCOMPARE(passwords.calls, 0);
    // -1 is what FindCardTemplate gives for an unknown name, so its result can be passed on
    // without a check.
    QCOMPARE(MakeCardFromTemplate(-1, QStringLiteral("a"), category, passwords.Source()).code,
             DomCode::Failed);
    QCOMPARE(
        MakeCardFromTemplate(kCardTemplateCount, QStringLiteral("a"), category, passwords.Source())
            .code,
        DomCode::Failed);
    QVERIFY(category.Children().IsEmpty());
}

// Gives this test a main function of its own with a core application, so it runs without a
// display.
QTEST_GUILESS_MAIN(TestCardTemplates)
#include "tst_CardTemplates.moc"
