/*
 * Checks the merging and comparing of two copies of a wallet's XML with Qt Test: MergeSafes with
 * its merged document and report, and DiffSafes with its list of differences. Small string
 * builders put together the XML of values, cards and categories, and the tests use them for inputs
 * and expected results alike. The two merge tables run through one shared check, which also merges
 * a second time to see that the result settles. An empty base stands for a merge without a common
 * ancestor, where something that one copy lacks does not count as deleted.
 */
#include "document/SafeDiff.h"
#include "document/SafeDocument.h"
#include "document/SafeMerge.h"

#include "DocumentTestSupport.h"

#include <QSet>
#include <QTest>

using DocumentTest::ParseOrFail;

namespace {

// The text goes into the XML as it is, without escaping, so a caller has to pass valid XML
// content. Both placeholders are filled by one arg() call, so a percent sign in the name is not
// taken for the second placeholder.
QString V(const QString &name, const QString &text)
{
    return QStringLiteral("<Value Name=\"%1\">%2</Value>").arg(name, text);
}

// The second argument is raw XML, not just values: several V() results are joined with +, and some
// rows mix comments in between them.
QString Card(const QString &name, const QString &values)
{
    return QStringLiteral("<Card Name=\"%1\">%2</Card>").arg(name, values);
}

// The Descr attribute is written even when the description is left out, so an omitted description
// reads as an empty one. The children may be cards, nested categories or markup.
QString Cat(const QString &name, const QString &children, const QString &description = {})
{
    return QStringLiteral("<Category Name=\"%1\" Descr=\"%2\">%3</Category>")
        .arg(name, description, children);
}

// An element's text with more attributes in its start tag.
QString Tagged(const QString &xml, const QString &attributes)
{
    // The first '>' closes the outermost start tag, so the attributes land there and not in a
    // child. For Card("Mail", ...) and Color="red" the result starts with <Card Name="Mail"
    // Color="red">. This needs an element with a separate end tag and no '>' inside its attribute
    // values.
    QString tagged = xml;
    return tagged.insert(tagged.indexOf(u'>'), u' ' + attributes);
}

QString Safe(const QString &content)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards>") + content
           + QStringLiteral("</Cards></Wallet>");
}

// A card with a password and its special values, as the templates make them.
QString Login(const QString &name, const QString &password, const QString &user = "me")
{
    // The order User, Password, ActualPassword matters, since the tests compare order too. Rows
    // that change a single value by hand repeat these three in the same order, so that the one
    // intended change is the sole difference.
    return Card(name, V("User", user) + V("Password", password) + V("ActualPassword", "Yes"));
}

// The common ancestor of most three-way rows. Its passwords end in 0, so a password such as m1 or
// m2 in a row shows at a glance that a copy has changed it.
const QString kBase
    = Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m0") + Login("Shop", "s0"))
           + Cat("Home", Card("Wifi", V("Key", "k0"))));

// Every value of a copy as "card path: text", for the check that a merge drops nothing.
QSet<QString> ValueTexts(const SafeDocument &document)
{
    QSet<QString> texts;
    // An explicit stack replaces recursion. It visits the last child first, which does no harm
    // because the result is a set without order.
    std::vector<std::pair<pugi::xml_node, QString>> pending{
        {document.RootNode().Raw().child("Cards"), QString()}};
    while (!pending.empty()) {
        // The pair is copied before pop_back() destroys the element it came from; a reference
        // would dangle while the children are pushed.
        const auto [node, path] = pending.back();
        pending.pop_back();
        for (pugi::xml_node child : node.children()) {
            const QString childPath
                = path + '/' + QString::fromUtf8(child.attribute("Name").value());
            // A value is stored under its card's path, without its own name: Login("Mail", "x1")
            // gives "/Web/Mail: x1". A value that the merge keeps under a name such as "Password
            // (other copy)" therefore still counts as kept. With childPath here, such a value
            // would look lost.
            if (QByteArray(child.name()) == "Value")
                texts.insert(path + ": " + QString::fromUtf8(child.child_value()));
            else
                pending.emplace_back(child, childPath);
        }
    }
    return texts;
}

// Keeps the report's own order, so the tables check the order of the entries as well as their
// wording.
QStringList EntryLines(const MergeReport &report)
{
    QStringList lines;
    for (const MergeEntry &entry : report.Entries())
        lines.append(EntryLine(entry));
    return lines;
}

} // namespace

// Qt Test calls the private slots as tests and finds the table of a test by its name plus "_data".
// Renaming one of such a pair without the other would leave the test without its rows.
class TestSafeMerge : public QObject
{
    Q_OBJECT

private slots:
    void mergeFollowsTheRules_data();
    void mergeFollowsTheRules();
    void mergeKeepsOrderMarkupAndNames_data();
    void mergeKeepsOrderMarkupAndNames();
    void reportSaysSameOnlyWhenSame_data();
    void reportSaysSameOnlyWhenSame();
    void mergingTwiceChangesNothingMore();
    void twoWayKeepsEveryValueOfBothCopies();
    void deepNestingMergesWithoutRecursion();
    void diffListsTheChangesInTreeOrder();
    void diffOfEqualCopiesIsEmpty();
    void diffReportsOrderMarkupAndAttributes_data();
    void diffReportsOrderMarkupAndAttributes();
};

namespace {

// Shared by the two merge tables. The order of the columns is the order in which the rows stream
// their cells, and the names and types have to match the QFETCH calls in VerifyMerge, so a change
// here touches all three places.
void AddMergeColumns()
{
    QTest::addColumn<QString>("base"); // empty: a two-way merge
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QStringList>("report");
}

} // namespace

void TestSafeMerge::mergeFollowsTheRules_data()
{
    AddMergeColumns();

    const QString mailTheirs = Login("Mail", "m1");
    // Rebuilds the base with the Mail card replaced by the given XML. The card itself means no
    // change, an empty string deletes it, and two cards in a row add one between Mail and Shop.
    const auto web = [](const QString &mail) {
        return Safe(Cat("Web", Login("Bank", "b0") + mail + Login("Shop", "s0"))
                    + Cat("Home", Card("Wifi", V("Key", "k0"))));
    };
    QTest::newRow("a change in theirs only is taken")
        << kBase << kBase << web(mailTheirs) << web(mailTheirs)
        << QStringList{"changed: Web/Mail: Password"};
    // The report lists what the merge takes from the other copy and where the two clash, so a
    // change that ours already holds leaves it empty.
    QTest::newRow("a change in ours only is kept")
        << kBase << web(mailTheirs) << kBase << web(mailTheirs) << QStringList{};
    QTest::newRow("the same change in both is taken once")
        << kBase << web(mailTheirs) << web(mailTheirs) << web(mailTheirs) << QStringList{};
    // The merge works on single values, not whole cards: ours changed User from me to you, theirs
    // changed Password from m0 to m1, and the merged card holds both. The password alone is
    // reported, as it is what came from theirs.
    QTest::newRow("different values of one card changed in each copy")
        << kBase << web(Login("Mail", "m0", "you")) << web(mailTheirs)
        << web(Login("Mail", "m1", "you")) << QStringList{"changed: Web/Mail: Password"};
    // From m0, ours went to m2 and theirs to m1. Neither is dropped: m2 keeps the name Password
    // and m1 follows directly after it under a new name, ahead of ActualPassword.
    QTest::newRow("both changed one value: ours stays, theirs beside it")
        << kBase << web(Login("Mail", "m2")) << web(mailTheirs)
        << web(Card("Mail", V("User", "me") + V("Password", "m2") + V("Password (other copy)", "m1")
                                + V("ActualPassword", "Yes")))
        << QStringList{"conflict: Web/Mail: Password (changed in both copies; the other copy's "
                       "is kept beside it as \"Password (other copy)\")"};
    QTest::newRow("a value added after its preceding sibling")
        << kBase << kBase
        << web(Card("Mail", V("User", "me") + V("Url", "u") + V("Password", "m0")
                                + V("ActualPassword", "Yes")))
        << web(Card("Mail", V("User", "me") + V("Url", "u") + V("Password", "m0")
                                + V("ActualPassword", "Yes")))
        << QStringList{"added: Web/Mail: Url"};
    // With no sibling before it in theirs, the new value has nothing to follow and goes to the
    // front of the card.
    QTest::newRow("a value added first stays first")
        << kBase << kBase
        << web(Card("Mail", V("Url", "u") + V("User", "me") + V("Password", "m0")
                                + V("ActualPassword", "Yes")))
        << web(Card("Mail", V("Url", "u") + V("User", "me") + V("Password", "m0")
                                + V("ActualPassword", "Yes")))
        << QStringList{"added: Web/Mail: Url"};
    // Both copies put a new card after Mail. News goes directly behind its preceding sibling from
    // theirs, which places it ahead of our own Post and not at the end of the category.
    QTest::newRow("a card added in theirs follows its preceding sibling")
        << kBase << web(Login("Mail", "m0") + Login("Post", "p0"))
        << web(Login("Mail", "m0") + Login("News", "n0"))
        << web(Login("Mail", "m0") + Login("News", "n0") + Login("Post", "p0"))
        << QStringList{"added: Web/News"};
    QTest::newRow("a card added in both copies alike is kept once")
        << kBase << web(Login("Mail", "m0") + Login("News", "n0"))
        << web(Login("Mail", "m0") + Login("News", "n0"))
        << web(Login("Mail", "m0") + Login("News", "n0")) << QStringList{};
    QTest::newRow("deleted in theirs, unchanged in ours: deleted")
        << kBase << kBase << web(QString()) << web(QString()) << QStringList{"deleted: Web/Mail"};
    // A deletion gives way to a change, so that an edit is not lost: the card from the copy that
    // still has it is kept, and the entry is a conflict so the user can decide. The next row
    // checks the same with the roles swapped.
    QTest::newRow("deleted in theirs, changed in ours: kept")
        << kBase << web(Login("Mail", "m2")) << web(QString()) << web(Login("Mail", "m2"))
        << QStringList{"conflict: Web/Mail (deleted in the other copy but changed in this one; "
                       "kept)"};
    QTest::newRow("deleted in ours, changed in theirs: kept")
        << kBase << web(QString()) << web(mailTheirs) << web(mailTheirs)
        << QStringList{"conflict: Web/Mail (deleted in this copy but changed in the other one; "
                       "kept)"};
    QTest::newRow("deleted in ours, unchanged in theirs: stays deleted")
        << kBase << web(QString()) << kBase << web(QString()) << QStringList{};
    QTest::newRow("a value deleted in theirs")
        << kBase << kBase << web(Card("Mail", V("User", "me") + V("Password", "m0")))
        << web(Card("Mail", V("User", "me") + V("Password", "m0")))
        << QStringList{"deleted: Web/Mail: ActualPassword"};

    // Cards may share a name. In a report path the second one is marked with [2], while the first
    // one carries no number.
    const QString twins = Safe(Cat("Web", Login("Mail", "a") + Login("Mail", "b")));
    QTest::newRow("the second of two cards of one name")
        << twins << twins << Safe(Cat("Web", Login("Mail", "a") + Login("Mail", "c")))
        << Safe(Cat("Web", Login("Mail", "a") + Login("Mail", "c")))
        << QStringList{"changed: Web/Mail[2]: Password"};
    // Ours holds just the card with b. It has to be paired with the base's second Mail by content;
    // pairing by position would take it for the first card with its password changed from a to b.
    QTest::newRow("the first of two cards of one name deleted")
        << twins << Safe(Cat("Web", Login("Mail", "b"))) << twins
        << Safe(Cat("Web", Login("Mail", "b"))) << QStringList{};
    // Cards are matched by name, so a rename appears as one card added and another deleted. The
    // same goes for a category moved to another parent in the next row, where the path changes
    // from Home/ to Web/Home/.
    QTest::newRow("a card renamed in theirs")
        << kBase << kBase << web(Login("E-Mail", "m0")) << web(Login("E-Mail", "m0"))
        << QStringList{"added: Web/E-Mail", "deleted: Web/Mail"};
    QTest::newRow("a category moved in theirs")
        << kBase << kBase
        << Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m0") + Login("Shop", "s0")
                               + Cat("Home", Card("Wifi", V("Key", "k0")))))
        << Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m0") + Login("Shop", "s0")
                               + Cat("Home", Card("Wifi", V("Key", "k0")))))
        << QStringList{"added: Web/Home/", "deleted: Home/"};
    // A path that ends in a slash names a category, and the Descr attribute is reported as
    // Description.
    QTest::newRow("a description changed in theirs")
        << kBase << kBase
        << Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m0") + Login("Shop", "s0"), "sites")
                + Cat("Home", Card("Wifi", V("Key", "k0"))))
        << Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m0") + Login("Shop", "s0"), "sites")
                + Cat("Home", Card("Wifi", V("Key", "k0"))))
        << QStringList{"changed: Web/: Description"};
    // An attribute cannot appear twice on one element, so the other copy's description goes on a
    // second line of the same text. The expected XML writes that line break as &#10; because a
    // parser turns a literal one inside an attribute into a space.
    QTest::newRow("a description changed in both")
        << Safe(Cat("Web", "", "d0")) << Safe(Cat("Web", "", "mine"))
        << Safe(Cat("Web", "", "yours"))
        << Safe(Cat("Web", "", "mine&#10;Description (other copy): yours"))
        << QStringList{"conflict: Web/: Description (changed in both copies; the other copy's "
                       "is kept beside it as \"Description (other copy)\")"};

    // A refresh keeps the replaced password as history; the newer password wins.
    const QString refreshed
        = Card("Mail", V("User", "me") + V("Password", "m1") + V("ActualPassword", "No")
                           + V("OldPassword: 1.1.2026, 10:00:00", "m0"));
    // Follows on from the card above: the password went from m0 to m1 and then to m2, and both
    // replaced passwords are kept as dated values.
    const QString refreshedTwice
        = Card("Mail", V("User", "me") + V("Password", "m2") + V("ActualPassword", "No")
                           + V("OldPassword: 1.1.2026, 10:00:00", "m0")
                           + V("OldPassword: 2.1.2026, 10:00:00", "m1"));
    // Against the base m0 both copies changed the password, to m1 and to m2, yet this is no
    // conflict. The history in theirs holds m1, which shows that m2 came after it, so m2 replaces
    // it.
    QTest::newRow("history: theirs refreshed the password again")
        << kBase << web(refreshed) << web(refreshedTwice) << web(refreshedTwice)
        << QStringList{"changed: Web/Mail: Password",
                       "added: Web/Mail: OldPassword: 2.1.2026, 10:00:00"};
    // Even without a base the history settles the order: ours lists m0, the password in theirs, as
    // an old one. So m1 stays and nothing is reported.
    QTest::newRow("history: ours is newer than theirs, two-way")
        << QString() << web(refreshed) << kBase << web(refreshed) << QStringList{};
    // Here neither history holds the other's current password: both list just m0, while the
    // passwords are m1 and m3. The order cannot be told, so both are kept as a conflict. The dated
    // entry from theirs follows ActualPassword, its preceding sibling there, and so comes before
    // ours.
    QTest::newRow("history: both refreshed from one password keep both")
        << kBase << web(refreshed)
        << web(Card("Mail", V("User", "me") + V("Password", "m3") + V("ActualPassword", "No")
                                + V("OldPassword: 3.1.2026, 10:00:00", "m0")))
        << web(Card("Mail", V("User", "me") + V("Password", "m1") + V("Password (other copy)", "m3")
                                + V("ActualPassword", "No")
                                + V("OldPassword: 3.1.2026, 10:00:00", "m0")
                                + V("OldPassword: 1.1.2026, 10:00:00", "m0")))
        << QStringList{"conflict: Web/Mail: Password (changed in both copies; the other copy's "
                       "is kept beside it as \"Password (other copy)\")",
                       "added: Web/Mail: OldPassword: 3.1.2026, 10:00:00"};

    // Without a base, Bank, which theirs lacks, stays, and Shop and Home are added. Shop follows
    // Mail as in theirs and so precedes Bank. Differing User values are a conflict, since nothing
    // tells which copy changed.
    QTest::newRow("two-way keeps what either copy holds")
        << QString() << Safe(Cat("Web", Login("Mail", "m0") + Login("Bank", "b0")))
        << Safe(Cat("Web", Login("Mail", "m0", "you") + Login("Shop", "s0")) + Cat("Home", ""))
        << Safe(Cat("Web", Card("Mail", V("User", "me") + V("User (other copy)", "you")
                                            + V("Password", "m0") + V("ActualPassword", "Yes"))
                               + Login("Shop", "s0") + Login("Bank", "b0"))
                + Cat("Home", ""))
        << QStringList{"conflict: Web/Mail: User (changed in both copies; the other copy's is "
                       "kept beside it as \"User (other copy)\")",
                       "added: Web/Shop", "added: Home/"};
    QTest::newRow("a copy merged with itself, three-way")
        << kBase << kBase << kBase << kBase << QStringList{};
    QTest::newRow("a copy merged with itself, two-way")
        << QString() << kBase << kBase << kBase << QStringList{};
}

namespace {

// Merges the row's copies and checks the merged bytes and the report; merging the result
// with the other copy once more changes nothing.
void VerifyMerge()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    QFETCH(QStringList, report);

    // A default-constructed document as the base is what makes the merge two-way; the empty string
    // itself is not parsed.
    const SafeDocument baseDocument = base.isEmpty() ? SafeDocument() : ParseOrFail(base);
    const SafeDocument oursDocument = ParseOrFail(ours);
    const SafeDocument theirsDocument = ParseOrFail(theirs);
    const MergeResult result = MergeSafes(baseDocument, oursDocument, theirsDocument);
    // The expected text is parsed and written out again, so both sides have gone through the same
    // writer and a difference means different content.
    QCOMPARE(result.document.XmlText(), ParseOrFail(merged).XmlText());
    QCOMPARE(EntryLines(result.report), report);
    // The inputs stay as they were, and the same inputs give the same bytes.
    QCOMPARE(oursDocument.XmlText(), ParseOrFail(ours).XmlText());
    QCOMPARE(theirsDocument.XmlText(), ParseOrFail(theirs).XmlText());
    QCOMPARE(MergeSafes(baseDocument, oursDocument, theirsDocument).document.XmlUtf8(),
             result.document.XmlUtf8());
    // The merged result takes the place of ours. This catches a merge that adds the other copy's
    // value once more on each run, for example a second "Password (other copy)" beside the first.
    QCOMPARE(MergeSafes(baseDocument, result.document, theirsDocument).document.XmlText(),
             result.document.XmlText());
}

} // namespace

void TestSafeMerge::mergeFollowsTheRules()
{
    VerifyMerge();
}

void TestSafeMerge::mergeKeepsOrderMarkupAndNames_data()
{
    AddMergeColumns();
    const QString bank = Login("Bank", "b0");
    const QString mail = Login("Mail", "m0");
    const QString shop = Login("Shop", "s0");
    const QString home = Cat("Home", Card("Wifi", V("Key", "k0")));
    // Takes the whole content of the Web category, unlike the helper of the same name in the first
    // table, so that rows can change the order of the cards and put markup between them.
    const auto web = [&home](const QString &cards) {
        return Safe(Cat("Web", cards) + home);
    };
    // Starts with the colon because it is appended directly to a path, giving for example "Web/:
    // the order of what it holds".
    const QString order = QStringLiteral(": the order of what it holds");

    QTest::newRow("cards reordered in theirs: their order")
        << kBase << kBase << web(shop + bank + mail) << web(shop + bank + mail)
        << QStringList{"changed: Web/" + order};
    QTest::newRow("cards reordered in ours: kept")
        << kBase << web(shop + bank + mail) << kBase << web(shop + bank + mail) << QStringList{};
    // The new order from theirs and our added card are both kept. Theirs has Shop, Mail, Bank, and
    // Post moves along with Mail, the card it follows in ours, so the result is Shop, Mail, Post,
    // Bank.
    QTest::newRow("reordered in theirs, a card added in ours after its sibling")
        << kBase << web(bank + mail + Login("Post", "p0") + shop) << web(shop + mail + bank)
        << web(shop + mail + Login("Post", "p0") + bank) << QStringList{"changed: Web/" + order};
    // Two orders cannot stand side by side as two values can, so ours stays and the conflict is
    // reported.
    QTest::newRow("reordered each its own way: ours kept")
        << kBase << web(mail + bank + shop) << web(shop + bank + mail) << web(mail + bank + shop)
        << QStringList{"conflict: Web/" + order + " (changed in both copies; this copy's is kept)"};
    QTest::newRow("reordered alike in both")
        << kBase << web(shop + bank + mail) << web(shop + bank + mail) << web(shop + bank + mail)
        << QStringList{};
    // The top level, the Cards element, is reported as a lone slash.
    QTest::newRow("categories reordered at the top in theirs")
        << kBase << kBase << Safe(home + Cat("Web", bank + mail + shop))
        << Safe(home + Cat("Web", bank + mail + shop)) << QStringList{"changed: /" + order};
    const QString mailReordered
        = Card("Mail", V("Password", "m0") + V("User", "me") + V("ActualPassword", "Yes"));
    QTest::newRow("values reordered in theirs")
        << kBase << kBase << web(bank + mailReordered + shop) << web(bank + mailReordered + shop)
        << QStringList{"changed: Web/Mail" + order};
    QTest::newRow("two-way, different orders: ours kept")
        << QString() << kBase << web(shop + bank + mail) << kBase
        << QStringList{"conflict: Web/" + order + " (the copies differ; this copy's is kept)"};

    const QString note = QStringLiteral("<!-- shared with Ann -->");
    QTest::newRow("a comment added among the cards in theirs")
        << kBase << kBase << web(bank + note + mail + shop) << web(bank + note + mail + shop)
        << QStringList{"added: Web/: a comment"};
    const QString mailWithNote
        = Card("Mail", V("User", "me") + note + V("Password", "m0") + V("ActualPassword", "Yes"));
    QTest::newRow("a comment added in a card in theirs")
        << kBase << kBase << web(bank + mailWithNote + shop) << web(bank + mailWithNote + shop)
        << QStringList{"added: Web/Mail: a comment"};
    // Base and ours both hold the comment, so its absence in theirs is a deletion and is carried
    // out. A comment found in just one copy without a base would be kept, as the two-way comment
    // row below shows.
    QTest::newRow("a comment deleted in theirs")
        << web(bank + note + mail + shop) << web(bank + note + mail + shop) << kBase << kBase
        << QStringList{"deleted: Web/: a comment"};
    QTest::newRow("a processing instruction beside the root in theirs")
        << kBase << kBase << "<?app sorted?>" + kBase << "<?app sorted?>" + kBase
        << QStringList{"added: processing instruction app"};
    // An instruction without a value is written as it was read, with or without its space.
    const QString spelled = "<?top ?>" + web(bank + "<?app ?>" + mail + "<?bare?>" + shop);
    QTest::newRow("empty instructions keep their spelling")
        << spelled << spelled << spelled << spelled << QStringList{};
    QTest::newRow("empty instructions added in theirs keep their spelling")
        << kBase << kBase << spelled << spelled
        << QStringList{"added: processing instruction top",
                       "added: Web/: processing instruction app",
                       "added: Web/: processing instruction bare"};
    QTest::newRow("our comment beside the root is kept")
        << kBase << note + kBase << kBase << note + kBase << QStringList{};
    QTest::newRow("text among the cards added in theirs")
        << kBase << kBase << web(bank + "a note" + mail + shop)
        << web(bank + "a note" + mail + shop) << QStringList{"added: Web/: text"};
    // Our comment a is already in place, so the report names a single added comment, the one with
    // b.
    QTest::newRow("two-way keeps the comments of both")
        << QString() << web(bank + "<!--a-->" + mail + shop) << web(bank + mail + "<!--b-->" + shop)
        << web(bank + "<!--a-->" + mail + "<!--b-->" + shop)
        << QStringList{"added: Web/: a comment"};

    const auto colored = [&](const QString &color) {
        return web(bank + Tagged(mail, "Color=\"" + color + "\"") + shop);
    };
    QTest::newRow("an attribute added in theirs")
        << kBase << kBase << colored("red") << colored("red")
        << QStringList{"added: Web/Mail: attribute Color"};
    QTest::newRow("an attribute changed in theirs")
        << colored("red") << colored("red") << colored("blue") << colored("blue")
        << QStringList{"changed: Web/Mail: attribute Color"};
    QTest::newRow("an attribute deleted in theirs")
        << colored("red") << colored("red") << kBase << kBase
        << QStringList{"deleted: Web/Mail: attribute Color"};
    // From red, ours went to green and theirs to blue. Unlike a value or a description, the other
    // copy's attribute is not kept in the merged document; the report entry is what tells of the
    // clash.
    QTest::newRow("an attribute changed in both: ours kept")
        << colored("red") << colored("green") << colored("blue") << colored("green")
        << QStringList{"conflict: Web/Mail: attribute Color (changed in both copies; this "
                       "copy's is kept)"};
    QTest::newRow("two-way, an attribute that differs: ours kept")
        << QString() << colored("green") << colored("blue") << colored("green")
        << QStringList{"conflict: Web/Mail: attribute Color (the copies differ; this copy's "
                       "is kept)"};
    // Written out by hand because Safe() gives the Cards element no attributes.
    const QString tagged = "<Wallet Version=\"1.0\"><Cards Sort=\"name\">"
                           + Tagged(Cat("Web", bank + mail + shop), "Icon=\"3\"") + home
                           + "</Cards></Wallet>";
    QTest::newRow("attributes of Cards and of a category added in theirs")
        << kBase << kBase << tagged << tagged
        << QStringList{"added: /: attribute Sort", "added: Web/: attribute Icon"};

    const QString nameless = QStringLiteral("<Value>%1</Value>");
    const auto noteCard = [](const QString &values) {
        return Safe(Cat("Web", Card("Note", values)));
    };
    // The kept value's name is the original name plus a suffix, so an empty name leaves " (other
    // copy)" with its leading space. The repeated merge in VerifyMerge checks that c is not added
    // a second time.
    QTest::newRow("a nameless value changed in both: the other kept beside it once")
        << noteCard(nameless.arg("a")) << noteCard(nameless.arg("b")) << noteCard(nameless.arg("c"))
        << noteCard(nameless.arg("b") + V(" (other copy)", "c"))
        << QStringList{"conflict: Web/Note (changed in both copies; the other copy's is kept "
                       "beside it as \" (other copy)\")"};
    // A value without a name is reported by its number alone, so the part after the card's path is
    // just [2].
    QTest::newRow("the second of two nameless values changed in theirs")
        << noteCard(nameless.arg("a") + nameless.arg("b"))
        << noteCard(nameless.arg("a") + nameless.arg("b"))
        << noteCard(nameless.arg("a") + nameless.arg("c"))
        << noteCard(nameless.arg("a") + nameless.arg("c")) << QStringList{"changed: Web/Note: [2]"};

    const QString twins = Safe(Cat("Web", Login("Mail", "a") + Login("Mail", "b")));
    // The remaining card in ours is the base's second one, b, and takes the change to c from
    // theirs. The path has no [2], as just one Mail is left in ours. The deleted first card does
    // not come back, since theirs left it at a.
    QTest::newRow("two cards of one name: first deleted in ours, second changed in theirs")
        << twins << Safe(Cat("Web", Login("Mail", "b")))
        << Safe(Cat("Web", Login("Mail", "a") + Login("Mail", "c")))
        << Safe(Cat("Web", Login("Mail", "c"))) << QStringList{"changed: Web/Mail: Password"};
    QTest::newRow("two cards of one name: second deleted in theirs, first changed in ours")
        << twins << Safe(Cat("Web", Login("Mail", "x") + Login("Mail", "b")))
        << Safe(Cat("Web", Login("Mail", "a"))) << Safe(Cat("Web", Login("Mail", "x")))
        << QStringList{"deleted: Web/Mail[2]"};
    // The same pairing for values: the y in theirs is the base's second Note, so x counts as
    // deleted there. Our change from y to y2 still stands, as theirs did not touch that value.
    const QString twoNotes = noteCard(V("Note", "x") + V("Note", "y"));
    QTest::newRow("two values of one name: first deleted in theirs, second changed in ours")
        << twoNotes << noteCard(V("Note", "x") + V("Note", "y2")) << noteCard(V("Note", "y"))
        << noteCard(V("Note", "y2")) << QStringList{"deleted: Web/Note: Note"};
}

void TestSafeMerge::mergeKeepsOrderMarkupAndNames()
{
    VerifyMerge();
}

void TestSafeMerge::reportSaysSameOnlyWhenSame_data()
{
    QTest::addColumn<QString>("base"); // empty: a two-way merge
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("text");
    // Both texts belong to merges that take nothing. The first may appear just when the copies are
    // equal; if ours holds more, saying so would mislead the user, and the second text is due.
    const QString same = QStringLiteral("The two copies hold the same.");
    const QString nothing
        = QStringLiteral("Nothing taken: this copy already holds every change of the other copy.");
    const QString more = Safe(Cat("Web", Login("Mail", "m0") + Login("Post", "p0")));
    const QString less = Safe(Cat("Web", Login("Mail", "m0")));
    QTest::newRow("equal copies, three-way") << less << less << less << same;
    QTest::newRow("equal copies, two-way") << QString() << less << less << same;
    QTest::newRow("only ours changed") << less << more << less << nothing;
    QTest::newRow("two-way, ours holds more") << QString() << more << less << nothing;
    // A comment outside the root element is enough to make the copies unequal, so the comparison
    // behind the text has to look there too.
    QTest::newRow("only ours has a comment beside the root")
        << less << "<!--x-->" + less << less << nothing;
}

void TestSafeMerge::reportSaysSameOnlyWhenSame()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, text);
    const MergeResult result = MergeSafes(base.isEmpty() ? SafeDocument() : ParseOrFail(base),
                                          ParseOrFail(ours), ParseOrFail(theirs));
    QCOMPARE(result.report.Text(), text);
}

void TestSafeMerge::mergingTwiceChangesNothingMore()
{
    const QString theirs
        = Safe(Cat("Web", Login("Bank", "b9") + Login("Mail", "m1") + Login("Shop", "s0")));
    // Bank and Mail differ from theirs in their passwords, Shop is missing here, and Old exists
    // here alone, so one merge meets conflicts, an addition and something of our own to keep.
    const SafeDocument ours = ParseOrFail(
        Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m2") + Cat("Old", "", "x"))));
    const MergeResult once = MergeSafes({}, ours, ParseOrFail(theirs));
    // Makes sure that the second merge starts from a document with conflicts in it; without them
    // the comparison below would prove little.
    QVERIFY(once.report.HasConflicts());
    const MergeResult twice = MergeSafes({}, once.document, ParseOrFail(theirs));
    QCOMPARE(twice.document.XmlText(), once.document.XmlText());
}

void TestSafeMerge::twoWayKeepsEveryValueOfBothCopies()
{
    // The copies differ in the number of cards and values of one name: two Mail cards against one,
    // and one Text against two. Such uneven groups are where a pairing could drop an entry.
    const SafeDocument ours = ParseOrFail(
        Safe(Cat("Web", Login("Mail", "m1") + Login("Mail", "m2") + Card("Note", V("Text", "a")))
             + Cat("Home", Login("Router", "r1"))));
    const SafeDocument theirs = ParseOrFail(
        Safe(Cat("Web", Login("Mail", "x1") + Card("Note", V("Text", "b") + V("Text", "c")))
             + Cat("Home", Login("Router", "r1", "admin") + Cat("Deep", Login("Nas", "n")))));
    const MergeResult merged = MergeSafes({}, ours, theirs);
    const QSet<QString> kept = ValueTexts(merged.document);
    // On failure the message is the missing entry itself, such as "/Home/Router: admin".
    for (const QString &text : ValueTexts(ours) + ValueTexts(theirs))
        QVERIFY2(kept.contains(text), qPrintable(text));
}

void TestSafeMerge::deepNestingMergesWithoutRecursion()
{
    // Deep enough that a walk which calls itself for each level would need some 20000 nested calls
    // and could run out of stack. The nested text is built with loops for the same reason.
    constexpr int kDepth = 20000;
    const auto nested = [](const QString &innermost) {
        QString text;
        for (int level = 0; level < kDepth; ++level)
            text += QStringLiteral("<Category Name=\"c\" Descr=\"\">");
        text += innermost;
        for (int level = 0; level < kDepth; ++level)
            text += QStringLiteral("</Category>");
        return Safe(text);
    };
    const SafeDocument base = ParseOrFail(nested(Login("Mail", "m0")));
    const SafeDocument ours = ParseOrFail(nested(Login("Mail", "m0") + Login("Post", "p")));
    const SafeDocument theirs = ParseOrFail(nested(Login("Mail", "m1")));
    const MergeResult merged = MergeSafes(base, ours, theirs);
    QCOMPARE(merged.document.XmlText(),
             ParseOrFail(nested(Login("Mail", "m1") + Login("Post", "p"))).XmlText());
    // Post is already in ours, so the change of the password from m0 to m1 is the single entry,
    // and it is also the single difference between ours and the merged document below.
    QCOMPARE(merged.report.Entries().size(), size_t(1));
    QCOMPARE(DiffSafes(ours, merged.document).size(), size_t(1));
}

void TestSafeMerge::diffListsTheChangesInTreeOrder()
{
    const SafeDocument first = ParseOrFail(kBase);
    const SafeDocument second = ParseOrFail(
        Safe(Cat("Web",
                 Login("Bank", "b0") + Card("Mail", V("User", "you") + V("Password", "m0"))
                     + Login("Shop", "s0") + Login("Shop", "s1"),
                 "sites")
             + Cat("Work", "")));
    // A value that is gone is a Changed entry of its card with no text after it, while Removed is
    // used for the whole Home category. The old description is an empty string and not a missing
    // one, because the attribute was there. Work, which is new, comes before Home, which is gone.
    const std::vector<SafeDifference> expected{
        {DifferenceKind::Changed, true, "Web/", "Description", QString(""), QString("sites")},
        {DifferenceKind::Changed, false, "Web/Mail", "User", QString("me"), QString("you")},
        {DifferenceKind::Changed, false, "Web/Mail", "ActualPassword", QString("Yes"), {}},
        {DifferenceKind::Added, false, "Web/Shop[2]", {}, {}, {}},
        {DifferenceKind::Added, true, "Work/", {}, {}, {}},
        {DifferenceKind::Removed, true, "Home/", {}, {}, {}},
    };
    const std::vector<SafeDifference> differences = DiffSafes(first, second);
    // The sizes are compared first because the loop indexes both lists; a mismatch ends the test
    // here, before an index can run past the end.
    QCOMPARE(differences.size(), expected.size());
    for (size_t at = 0; at < expected.size(); ++at)
        QVERIFY2(differences[at] == expected[at], qPrintable(differences[at].path));
}

void TestSafeMerge::diffOfEqualCopiesIsEmpty()
{
    QVERIFY(DiffSafes(ParseOrFail(kBase), ParseOrFail(kBase)).empty());
}

namespace {

// A difference as one line, for a table to compare.
QString DifferenceText(const SafeDifference &difference)
{
    // Both tables are indexed by the number of the enum value, so their order has to follow the
    // declarations of the enums. The names of the parts end in a space because the path follows
    // directly.
    static const char *kinds[] = {"added", "removed", "changed"};
    static const char *parts[] = {"", "attribute ", "comment ", "pi ", "text ", "order "};
    // A missing text is written as "(none)", so it can be told from an empty one, which prints as
    // nothing.
    return QStringLiteral("%1 %2%3 [%4] %5 -> %6")
        .arg(kinds[static_cast<int>(difference.kind)], parts[static_cast<int>(difference.part)],
             difference.path, difference.valueName, difference.before.value_or("(none)"),
             difference.after.value_or("(none)"));
}

} // namespace

void TestSafeMerge::diffReportsOrderMarkupAndAttributes_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("differences");
    const QString mail = Login("Mail", "m0");
    const QString shop = Login("Shop", "s0");
    // Swapping two cards gives one entry for the parent that holds them, with no texts before and
    // after, and not one entry for each moved card.
    QTest::newRow("cards reordered")
        << Safe(Cat("Web", mail + shop)) << Safe(Cat("Web", shop + mail))
        << QStringList{"changed order Web/ [] (none) -> (none)"};
    QTest::newRow("values reordered")
        << Safe(Cat("Web", Card("Mail", V("User", "me") + V("Password", "m0"))))
        << Safe(Cat("Web", Card("Mail", V("Password", "m0") + V("User", "me"))))
        << QStringList{"changed order Web/Mail [] (none) -> (none)"};
    QTest::newRow("a comment among the cards")
        << Safe(Cat("Web", mail + shop)) << Safe(Cat("Web", mail + "<!--n-->" + shop))
        << QStringList{"added comment Web/ [] (none) -> (none)"};
    QTest::newRow("a comment in a card")
        << Safe(Cat("Web", Card("Mail", "<!--n-->" + V("User", "me"))))
        << Safe(Cat("Web", Card("Mail", V("User", "me"))))
        << QStringList{"removed comment Web/Mail [] (none) -> (none)"};
    // Beside the root the path is empty, which leaves two spaces in the expected line. The name of
    // the instruction stands in the brackets where a value's or attribute's name would be.
    QTest::newRow("a processing instruction beside the root")
        << Safe(Cat("Web", mail)) << "<?app x?>" + Safe(Cat("Web", mail))
        << QStringList{"added pi  [app] (none) -> (none)"};
    QTest::newRow("text among the cards")
        << Safe(Cat("Web", mail + shop)) << Safe(Cat("Web", mail + "a note" + shop))
        << QStringList{"added text Web/ [] (none) -> (none)"};
    // The diff lists an added attribute as changed from nothing, whereas the merge report calls
    // the same thing added.
    QTest::newRow("an attribute of a card changed and one added")
        << Safe(Cat("Web", Tagged(mail, "Color=\"red\"")))
        << Safe(Cat("Web", Tagged(mail, "Color=\"blue\" Icon=\"2\"")))
        << QStringList{"changed attribute Web/Mail [Color] red -> blue",
                       "changed attribute Web/Mail [Icon] (none) -> 2"};
    QTest::newRow("an attribute of Cards")
        << Safe(Cat("Web", mail))
        << "<Wallet Version=\"1.0\"><Cards Sort=\"name\">" + Cat("Web", mail) + "</Cards></Wallet>"
        << QStringList{"changed attribute / [Sort] (none) -> name"};
    // The remaining card with b is paired with the second Mail, so there is one removal. Pairing
    // by position would give a changed password and a removed Mail[2] instead.
    QTest::newRow("the first of two cards of one name removed")
        << Safe(Cat("Web", Login("Mail", "a") + Login("Mail", "b")))
        << Safe(Cat("Web", Login("Mail", "b")))
        << QStringList{"removed Web/Mail [] (none) -> (none)"};
}

void TestSafeMerge::diffReportsOrderMarkupAndAttributes()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, differences);
    QStringList found;
    // The lines are collected first and compared as one list, so an extra, missing or misplaced
    // difference fails the row.
    for (const SafeDifference &difference : DiffSafes(ParseOrFail(first), ParseOrFail(second)))
        found.append(DifferenceText(difference));
    QCOMPARE(found, differences);
}

// Runs the tests with a QCoreApplication and no window system. The include below it is needed
// because the class with Q_OBJECT is declared in a .cpp file, so its generated code has to be
// compiled here.
QTEST_GUILESS_MAIN(TestSafeMerge)
#include "tst_SafeMerge.moc"
