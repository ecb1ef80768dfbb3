/*
 * Measures how much memory an edit history takes when a hundred mixed edits run on a large safe,
 * and checks that undoing them restores the exact text. The generated XML is parsed once; each
 * step then opens an edit, changes the tree and pushes the finished edit onto the history. The
 * step's number alone decides what is done and where, so runs can be repeated. One fragment buffer
 * serves all the copying steps.
 */
#include "document/DocumentAccess.h"
#include "document/DocumentEdit.h"
#include "document/EditHistory.h"
#include "document/FragmentBuffer.h"
#include "document/PasswordRefresh.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"

#include "DocumentTestSupport.h"

#include <QTest>

using DocumentTest::ParseOrFail;

namespace {

constexpr int kCategories = 10;
constexpr int kCardsPerCategory = 1000;

// Inserts both texts unescaped, so callers must pass text that is already valid inside XML.
QString Value(const QString &name, const QString &text)
{
    return QStringLiteral("<Value Name=\"%1\">%2</Value>").arg(name, text);
}

// Ten categories of a thousand cards, each with a password the bulk command may change.
QString LargeSafe()
{
    QString xml = QStringLiteral("<Wallet Version=\"1.0\"><Cards>");
    for (int category = 0; category < kCategories; ++category) {
        xml += QStringLiteral("<Category Name=\"Category %1\" Descr=\"\">").arg(category);
        for (int card = 0; card < kCardsPerCategory; ++card) {
            xml += QStringLiteral("<Card Name=\"Card %1\">").arg(card)
                   + Value("Login", QStringLiteral("user%1@example.org").arg(card))
                   + Value("Password", QStringLiteral("secret-%1-%2").arg(category).arg(card))
                   + Value("AutoChangePassword", "Yes") + Value("ActualPassword", "Yes")
                   + Value("URL", QStringLiteral("https://site%1.example.org/").arg(card))
                   + Value("Note", "A few words about this account.") + QStringLiteral("</Card>");
        }
        xml += QStringLiteral("</Category>");
    }
    return xml + QStringLiteral("</Cards></Wallet>");
}

QString Numbered()
{
    // The counter lives as long as the process, so no two generated passwords are equal.
    static int count = 0;
    return QStringLiteral("generated-%1").arg(++count);
}

// A card in the first nine categories: step 50 removes the last one.
NodeHandle CardAt(const NodeHandle &cards, int step)
{
    // Step 13 gives category 13 % 9 = 4 and card 91 % 980 = 91. Staying below index 980 leaves
    // room for cards that earlier steps took out of a category.
    const NodeHandle category = cards.Children().Item(step % (kCategories - 1));
    return category.Children().Item(step * 7 % (kCardsPerCategory - 20));
}

// One step of the kind a person makes most, chosen by its number; every twentieth is a
// whole "Change All Passwords", and one removes a category with its thousand cards.
void RunStep(int step, const SafeDocument &document, FragmentBuffer &buffer)
{
    const NodeHandle cards = CardsElement(document);
    NodeHandle card = CardAt(cards, step);
    // Both tests must come before the switch: 50, like 0 and 20, ends in 0 and would otherwise run
    // case 0, which is left with steps 10, 30, 70 and 90.
    if (step == 50) {
        (void)NodeHandle(cards).RemoveChild(cards.Children().Item(kCategories - 1));
        return;
    }
    if (step % 20 == 0) {
        (void)RefreshPasswordsBelow(cards, Numbered);
        return;
    }
    switch (step % 10) {
    case 1:
        (void)card.Parent().RemoveChild(card);
        break;
    case 2:
        (void)SetAttributeText(card, Schema::kNameAttribute, QStringLiteral("Renamed"));
        break;
    // Child 1 is the Password value, after Login. Refreshes append old passwords at the end and so
    // do not shift it.
    case 3:
        (void)card.Children().Item(1).SetText(Numbered());
        break;
    case 4:
        (void)buffer.CopyNodes(card, FragmentKind::Card);
        (void)buffer.PasteInto(cards.Children().Item(0));
        break;
    case 5:
        (void)cards.Children().Item(1).AppendChild(card);
        break;
    case 0:
        (void)buffer.CopyNodes(cards.Children().Item(3), FragmentKind::Category);
        (void)buffer.PasteInto(cards.Children().Item(4));
        break;
    default:
        (void)card.AppendChild(NewValue(document, QStringLiteral("PIN"), Numbered()));
        break;
    }
}

} // namespace

class TestEditMemory : public QObject
{
    Q_OBJECT

private slots:
    void hundredStepsOnLargeSafeStayUnderTwiceTheSafe();
};

void TestEditMemory::hundredStepsOnLargeSafeStayUnderTwiceTheSafe()
{
    SafeDocument document = ParseOrFail(LargeSafe());
    // Taken before the first edit, because the steps change the size of the safe.
    const qsizetype safeBytes = EstimatedNodeBytes(document.RootNode());
    EditHistory history;
    FragmentBuffer buffer;
    for (int step = 0; step < 100; ++step) {
        // The edit has to be open before the step touches the document and is finished in the same
        // pass, so one step gives one history entry.
        DocumentEdit edit(document, QStringLiteral("Step %1").arg(step));
        RunStep(step, document, buffer);
        history.Push(edit.Finish());
    }
    QCOMPARE(history.Count(), 100);
    const qsizetype done = history.StoredBytes();
    // A full copy of the safe for each step would come to roughly a hundred times safeBytes.
    QVERIFY2(done < 2 * safeBytes,
             qPrintable(QStringLiteral("history %1 bytes, safe %2").arg(done).arg(safeBytes)));
    // Undone, the steps hold the nodes they had added instead of the safe: safe and
    // history together take no more than before.
    const qsizetype doneTotal = done + EstimatedNodeBytes(document.RootNode());
    while (history.Undo()) {
    }
    // An exact comparison works because LargeSafe gives the same text on each call and spells it
    // just as the document writes it.
    QCOMPARE(document.XmlText(), LargeSafe());
    const qsizetype undoneTotal = history.StoredBytes() + EstimatedNodeBytes(document.RootNode());
    // The division allows five percent on top: with a doneTotal of 30000000 bytes, undoneTotal
    // must stay below 31500000.
    QVERIFY2(
        undoneTotal < doneTotal + doneTotal / 20,
        qPrintable(QStringLiteral("undone %1 bytes, done %2").arg(undoneTotal).arg(doneTotal)));
}

QTEST_GUILESS_MAIN(TestEditMemory)
#include "tst_EditMemory.moc"
