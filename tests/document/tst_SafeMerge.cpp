/*
 * Checks merging and comparing of password safes by building small safes as XML text, parsing them
 * and comparing the results as text. One table of rows runs through a single test function: each
 * row gives a base, our copy, their copy, the expected merged safe and the expected report lines.
 * The other tests cover repeated merges, loss of values, very deep nesting and the order of
 * differences. Expected safes are serialised by the same code as the results, so the order of
 * cards and values counts, while the layout of the literals does not.
 */
#include "document/SafeDiff.h"
#include "document/SafeDocument.h"
#include "document/SafeMerge.h"

#include "DocumentTestSupport.h"

#include <QSet>
#include <QTest>

using DocumentTest::ParseOrFail;

namespace {

// Both arguments go into the markup unescaped, so a caller must pass text that is already valid
// XML. The two-argument arg() fills both places in one pass, so a "%1" inside the text would not
// be replaced.
QString V(const QString &name, const QString &text)
{
    return QStringLiteral("<Value Name=\"%1\">%2</Value>").arg(name, text);
}

// The second argument is finished markup, normally a concatenation of V() results, and its order
// becomes the order of the values in the card.
QString Card(const QString &name, const QString &values)
{
    return QStringLiteral("<Card Name=\"%1\">%2</Card>").arg(name, values);
}

// The description comes last as a parameter but fills the second place in the markup, so the arg()
// call lists it before the children. The Descr attribute is written even when empty, so inputs and
// expected safes agree on it.
QString Cat(const QString &name, const QString &children, const QString &description = {})
{
    return QStringLiteral("<Category Name=\"%1\" Descr=\"%2\">%3</Category>")
        .arg(name, description, children);
}

QString Safe(const QString &content)
{
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards>") + content
           + QStringLiteral("</Cards></Wallet>");
}

// A card with a password and its special values, as the templates make them.
QString Login(const QString &name, const QString &password, const QString &user = "me")
{
    return Card(name, V("User", user) + V("Password", password) + V("ActualPassword", "Yes"));
}

// Mail stands between Bank and Shop on purpose: a card put back or added in the wrong place then
// shows up in the text comparison.
const QString kBase
    = Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m0") + Login("Shop", "s0"))
           + Cat("Home", Card("Wifi", V("Key", "k0"))));

// Every value of a copy as "card path: text", for the check that a merge drops nothing.
QSet<QString> ValueTexts(const SafeDocument &document)
{
    QSet<QString> texts;
    // An explicit stack replaces recursion. It visits nodes in no particular document order, which
    // is harmless because the result is a set.
    std::vector<std::pair<pugi::xml_node, QString>> pending{
        {document.RootNode().Raw().child("Cards"), QString()}};
    while (!pending.empty()) {
        // The pair is copied, not referenced, because pop_back() destroys the element and
        // emplace_back() may move the rest.
        const auto [node, path] = pending.back();
        pending.pop_back();
        for (pugi::xml_node child : node.children()) {
            const QString childPath
                = path + '/' + QString::fromUtf8(child.attribute("Name").value());
            // A value is filed under its card's path without its own name, for example "/Web/Mail:
            // x1". It therefore still matches after a merge stores it as "Password (other copy)".
            // Cards of one name share a path, and equal texts under it collapse into one.
            if (QByteArray(child.name()) == "Value")
                texts.insert(path + ": " + QString::fromUtf8(child.child_value()));
            else
                pending.emplace_back(child, childPath);
        }
    }
    return texts;
}

// Keeps the order of the entries, so the expected lists in the table also fix the order in which a
// merge reports.
QStringList EntryLines(const MergeReport &report)
{
    QStringList lines;
    for (const MergeEntry &entry : report.Entries())
        lines.append(EntryLine(entry));
    return lines;
}

} // namespace

// Qt Test runs the private slots as tests and takes the rows for a test from the slot of the same
// name ending in _data, so those two must be renamed together.
class TestSafeMerge : public QObject
{
    Q_OBJECT

private slots:
    void mergeFollowsTheRules_data();
    void mergeFollowsTheRules();
    void mergingTwiceChangesNothingMore();
    void twoWayKeepsEveryValueOfBothCopies();
    void deepNestingMergesWithoutRecursion();
    void diffListsTheChangesInTreeOrder();
    void diffOfEqualCopiesIsEmpty();
};

// Each row streams its cells in the order of the addColumn() calls, and the types must match too:
// four strings, then a string list.
void TestSafeMerge::mergeFollowsTheRules_data()
{
    QTest::addColumn<QString>("base"); // empty: a two-way merge
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QStringList>("report");

    const QString mailTheirs = Login("Mail", "m1");
    // Rebuilds the base safe with the given markup in Mail's place. Passing Login("Mail", "m0")
    // gives the base again, an empty string deletes the card, and two cards in a row add one after
    // it.
    const auto web = [](const QString &mail) {
        return Safe(Cat("Web", Login("Bank", "b0") + mail + Login("Shop", "s0"))
                    + Cat("Home", Card("Wifi", V("Key", "k0"))));
    };
    QTest::newRow("a change in theirs only is taken")
        << kBase << kBase << web(mailTheirs) << web(mailTheirs)
        << QStringList{"changed: Web/Mail: Password"};
    QTest::newRow("a change in ours only is kept")
        << kBase << web(mailTheirs) << kBase << web(mailTheirs) << QStringList{};
    QTest::newRow("the same change in both is taken once")
        << kBase << web(mailTheirs) << web(mailTheirs) << web(mailTheirs) << QStringList{};
    // Ours changes User and theirs changes Password, so values are merged one by one and no
    // conflict arises. Only the change coming from theirs is reported.
    QTest::newRow("different values of one card changed in each copy")
        << kBase << web(Login("Mail", "m0", "you")) << web(mailTheirs)
        << web(Login("Mail", "m1", "you")) << QStringList{"changed: Web/Mail: Password"};
    // The second password goes directly after the first, ahead of ActualPassword.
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
    // Url has no preceding sibling in theirs to be placed after, so it is appended, and the merged
    // order differs from both "theirs" and a plain insert at the front.
    QTest::newRow("a value added first goes last")
        << kBase << kBase
        << web(Card("Mail", V("Url", "u") + V("User", "me") + V("Password", "m0")
                                + V("ActualPassword", "Yes")))
        << web(Card("Mail", V("User", "me") + V("Password", "m0") + V("ActualPassword", "Yes")
                                + V("Url", "u")))
        << QStringList{"added: Web/Mail: Url"};
    // News follows Mail in theirs, so it is inserted right after Mail and ahead of Post, which
    // only ours has.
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
    // A change outweighs a deletion, whichever copy made it. This row and the next cover both
    // directions, and each reports a conflict although only one version of the card survives.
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

    // Cards may share a name. Reports tell them apart by a count starting at 1, written only from
    // the second on: "Web/Mail", then "Web/Mail[2]".
    const QString twins = Safe(Cat("Web", Login("Mail", "a") + Login("Mail", "b")));
    QTest::newRow("the second of two cards of one name")
        << twins << twins << Safe(Cat("Web", Login("Mail", "a") + Login("Mail", "c")))
        << Safe(Cat("Web", Login("Mail", "a") + Login("Mail", "c")))
        << QStringList{"changed: Web/Mail[2]: Password"};
    QTest::newRow("the first of two cards of one name deleted")
        << twins << Safe(Cat("Web", Login("Mail", "b"))) << twins
        << Safe(Cat("Web", Login("Mail", "b"))) << QStringList{};
    // Nodes are matched by name, so a rename appears as an addition and a deletion, with the
    // addition reported first.
    QTest::newRow("a card renamed in theirs")
        << kBase << kBase << web(Login("E-Mail", "m0")) << web(Login("E-Mail", "m0"))
        << QStringList{"added: Web/E-Mail", "deleted: Web/Mail"};
    // A category under another parent counts as a different one, so a move is also an addition
    // plus a deletion. A trailing slash marks category paths.
    QTest::newRow("a category moved in theirs")
        << kBase << kBase
        << Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m0") + Login("Shop", "s0")
                               + Cat("Home", Card("Wifi", V("Key", "k0")))))
        << Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m0") + Login("Shop", "s0")
                               + Cat("Home", Card("Wifi", V("Key", "k0")))))
        << QStringList{"added: Web/Home/", "deleted: Home/"};
    QTest::newRow("a description changed in theirs")
        << kBase << kBase
        << Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m0") + Login("Shop", "s0"), "sites")
                + Cat("Home", Card("Wifi", V("Key", "k0"))))
        << Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m0") + Login("Shop", "s0"), "sites")
                + Cat("Home", Card("Wifi", V("Key", "k0"))))
        << QStringList{"changed: Web/: Description"};
    // A description is an attribute and has no sibling to hold the other copy's text, so both go
    // into the one string on separate lines. The line break is written as &#10; because XML
    // parsing turns a literal one in an attribute into a space.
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
    const QString refreshedTwice
        = Card("Mail", V("User", "me") + V("Password", "m2") + V("ActualPassword", "No")
                           + V("OldPassword: 1.1.2026, 10:00:00", "m0")
                           + V("OldPassword: 2.1.2026, 10:00:00", "m1"));
    // Both copies differ from the base's m0, yet this is no conflict: theirs lists our m1 among
    // its old passwords, so its m2 is the later one.
    QTest::newRow("history: theirs refreshed the password again")
        << kBase << web(refreshed) << web(refreshedTwice) << web(refreshedTwice)
        << QStringList{"changed: Web/Mail: Password",
                       "added: Web/Mail: OldPassword: 2.1.2026, 10:00:00"};
    // The same reasoning without a base: ours holds m1 with m0 in its history, and theirs still
    // has m0. Ours stays, and the differing ActualPassword is not reported either.
    QTest::newRow("history: ours is newer than theirs, two-way")
        << QString() << web(refreshed) << kBase << web(refreshed) << QStringList{};
    // Here m1 and m3 both replaced m0 and neither is in the other copy's history, so neither is
    // newer. The two history values have different names and are both kept; theirs follows
    // ActualPassword, its preceding sibling, and so lands before ours.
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

    // Without a base, a card missing from one copy cannot be told from a deleted one, so Bank
    // stays and Shop is added after Mail.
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

void TestSafeMerge::mergeFollowsTheRules()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, merged);
    QFETCH(QStringList, report);

    // A default-constructed document stands for "no base" and selects the two-way merge; the empty
    // cell is never parsed.
    const SafeDocument baseDocument = base.isEmpty() ? SafeDocument() : ParseOrFail(base);
    const SafeDocument oursDocument = ParseOrFail(ours);
    const SafeDocument theirsDocument = ParseOrFail(theirs);
    const MergeResult result = MergeSafes(baseDocument, oursDocument, theirsDocument);
    QCOMPARE(result.document.XmlText(), ParseOrFail(merged).XmlText());
    QCOMPARE(EntryLines(result.report), report);
    // The inputs stay as they were, and the same inputs give the same bytes.
    QCOMPARE(oursDocument.XmlText(), ParseOrFail(ours).XmlText());
    QCOMPARE(theirsDocument.XmlText(), ParseOrFail(theirs).XmlText());
    QCOMPARE(MergeSafes(baseDocument, oursDocument, theirsDocument).document.XmlUtf8(),
             result.document.XmlUtf8());
}

void TestSafeMerge::mergingTwiceChangesNothingMore()
{
    const QString theirs
        = Safe(Cat("Web", Login("Bank", "b9") + Login("Mail", "m1") + Login("Shop", "s0")));
    const SafeDocument ours = ParseOrFail(
        Safe(Cat("Web", Login("Bank", "b0") + Login("Mail", "m2") + Cat("Old", "", "x"))));
    const MergeResult once = MergeSafes({}, ours, ParseOrFail(theirs));
    // Makes sure the first merge really met a conflict, here Mail with m2 against m1; otherwise
    // the second merge would prove little.
    QVERIFY(once.report.HasConflicts());
    // The first result now plays the part of ours against the same theirs. Its m1 is already
    // stored beside m2 and must not be added a second time.
    const MergeResult twice = MergeSafes({}, once.document, ParseOrFail(theirs));
    QCOMPARE(twice.document.XmlText(), once.document.XmlText());
}

void TestSafeMerge::twoWayKeepsEveryValueOfBothCopies()
{
    // Awkward matches are chosen on purpose: two Mail cards against one, one Text value against
    // two of the same name, and a category found only in theirs.
    const SafeDocument ours = ParseOrFail(
        Safe(Cat("Web", Login("Mail", "m1") + Login("Mail", "m2") + Card("Note", V("Text", "a")))
             + Cat("Home", Login("Router", "r1"))));
    const SafeDocument theirs = ParseOrFail(
        Safe(Cat("Web", Login("Mail", "x1") + Card("Note", V("Text", "b") + V("Text", "c")))
             + Cat("Home", Login("Router", "r1", "admin") + Cat("Deep", Login("Nas", "n")))));
    const MergeResult merged = MergeSafes({}, ours, theirs);
    const QSet<QString> kept = ValueTexts(merged.document);
    // Checks only that nothing is lost: the union of both inputs must be contained in the result,
    // which may hold more. A missing text is printed as the failure message.
    for (const QString &text : ValueTexts(ours) + ValueTexts(theirs))
        QVERIFY2(kept.contains(text), qPrintable(text));
}

void TestSafeMerge::deepNestingMergesWithoutRecursion()
{
    // One call per level would need 20000 nested stack frames, which can exhaust the stack.
    constexpr int kDepth = 20000;
    const auto nested = [](const QString &innermost) {
        QString text;
        // The tags are appended in loops because wrapping with Cat() would copy the whole text so
        // far at every level.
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
    // The single entry is the change from m0 to m1. Post was already in ours, so it is not
    // reported.
    QCOMPARE(merged.report.Entries().size(), size_t(1));
    // Sends the comparison through the same depth; it too must find just the password.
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
    // A category's own change comes before those of its cards, and nodes of the second safe come
    // before ones it lacks, so Work/ precedes Home/. A value missing on one side, such as
    // ActualPassword, counts as Changed with that side left as {}. The flag is true where the path
    // names a category.
    const std::vector<SafeDifference> expected{
        {DifferenceKind::Changed, true, "Web/", "Description", QString(""), QString("sites")},
        {DifferenceKind::Changed, false, "Web/Mail", "User", QString("me"), QString("you")},
        {DifferenceKind::Changed, false, "Web/Mail", "ActualPassword", QString("Yes"), {}},
        {DifferenceKind::Added, false, "Web/Shop[2]", {}, {}, {}},
        {DifferenceKind::Added, true, "Work/", {}, {}, {}},
        {DifferenceKind::Removed, true, "Home/", {}, {}, {}},
    };
    const std::vector<SafeDifference> differences = DiffSafes(first, second);
    // QCOMPARE leaves the function on failure, so the loop below cannot index past the end of a
    // shorter result.
    QCOMPARE(differences.size(), expected.size());
    for (size_t at = 0; at < expected.size(); ++at)
        QVERIFY2(differences[at] == expected[at], qPrintable(differences[at].path));
}

void TestSafeMerge::diffOfEqualCopiesIsEmpty()
{
    // The text is parsed twice, so the two sides are separate documents with equal content.
    QVERIFY(DiffSafes(ParseOrFail(kBase), ParseOrFail(kBase)).empty());
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestSafeMerge)
#include "tst_SafeMerge.moc"
