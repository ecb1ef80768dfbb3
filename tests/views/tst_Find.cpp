/*
 * Runs searches over a small tree and checks which item ends up current, naming items by their
 * path below the root. Most searches go the user's way: QueueSearch or QueueCancel first leaves a
 * script for the modal dialog, then the Find command opens the dialog and the script answers it.
 * Two tests call the finder directly, where the dialog adds nothing. ItemAt turns a path into an
 * item and PathOf turns an item back into a path, so the expected results can be plain strings.
 */
#include "EditingFixture.h"

#include "views/FindCommand.h"

#include <QRadioButton>

using namespace EditingTest;
using namespace GuiTest;

namespace {

// Two categories with a "Mail" card each; "Shop" is both a category and a card in it.
const QString kSafe = QStringLiteral(
    "<Category Name=\"Home\" Descr=\"Bank\">"
    "<Card Name=\"Bank\"><Value Name=\"Login\">me</Value>"
    "<Value Name=\"ActualPassword\">Yes</Value></Card>"
    "<Card Name=\"Mail\"><Value Name=\"Note\">home</Value></Card></Category>"
    "<Category Name=\"Work\"><Category Name=\"Shop\"><Card Name=\"Shop\"/></Category>"
    "<Card Name=\"Mail\"/></Category>");

// The found item as its path from the top, e.g. "Work/Mail".
QString PathOf(const QTreeWidgetItem *item)
{
    QStringList names;
    // The loop stops at the item without a parent, so the root's own name is left out; the root
    // and a null item both give an empty path.
    for (; item && item->parent(); item = item->parent())
        names.prepend(item->text(0));
    return names.join(QLatin1Char('/'));
}

// Walks down one name at a time and takes the first child with that name; a name that is not there
// gives null.
QTreeWidgetItem *ItemAt(const CategoryTree *tree, const QString &path)
{
    QTreeWidgetItem *item = tree->RootItem();
    // Splitting an empty string yields one empty name rather than none, so the root has to be
    // returned before the loop.
    if (path.isEmpty())
        return item;
    for (const QString &name : path.split(QLatin1Char('/'))) {
        QTreeWidgetItem *next = nullptr;
        // The test on item lets a path that broke off earlier run through its remaining names as
        // null.
        for (int index = 0; item && index < item->childCount() && !next; ++index) {
            if (item->child(index)->text(0) == name)
                next = item->child(index);
        }
        item = next;
    }
    return item;
}

// Must be called before the Find command, because the dialog is modal and the command would
// otherwise wait for an answer.
void QueueSearch(const QString &text, bool fromFirst)
{
    // Text and choice are captured by value, as the script runs after this function has returned.
    ModalDialog::QueueScript([text, fromFirst](ModalDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("searchText"))->setText(text);
        const QString radio
            = fromFirst ? QStringLiteral("startFromFirst") : QStringLiteral("startFromCurrent");
        dialog.findChild<QRadioButton *>(radio)->setChecked(true);
        dialog.accept();
    });
}

} // namespace

// Find: exact names, display order, the start choice, the filter and collapsed categories.
class FindTest : public QObject, private FixtureOwner
{
    Q_OBJECT

private:
    QString CurrentPath() { return PathOf(State().views->Tree()->currentItem()); }

private Q_SLOTS:
    void init() { QVERIFY(OpenFresh(kSafe)); }

    void cleanup() { CloseAndReset(); }

    void findSelects_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromFirst");
        QTest::addColumn<QString>("found"); // empty: "Not found"
        QTest::newRow("exact name") << ""
                                    << "Bank" << true << "Home/Bank";
        QTest::newRow("other letter case") << ""
                                           << "bank" << true << "";
        QTest::newRow("part of the name") << ""
                                          << "Ban" << true << "";
        QTest::newRow("value name") << ""
                                    << "Login" << true << "";
        QTest::newRow("value text") << ""
                                    << "home" << true << "";
        // Work/Shop and Work/Shop/Shop share a name; a category comes before its content in
        // display order, so the category is found.
        QTest::newRow("category before its card") << ""
                                                  << "Shop" << true << "Work/Shop";
        QTest::newRow("first in display order") << "Work/Mail"
                                                << "Mail" << true << "Home/Mail";
        QTest::newRow("after current") << "Home/Mail"
                                       << "Mail" << false << "Work/Mail";
        // Nothing named Mail follows Work/Mail, so the search goes on from the top and reaches
        // Home/Mail.
        QTest::newRow("after current wraps") << "Work/Mail"
                                             << "Mail" << false << "Home/Mail";
        // The search comes full circle to the current item, which counts as found and gives no
        // message.
        QTest::newRow("only match is current") << "Home/Bank"
                                               << "Bank" << false << "Home/Bank";
        QTest::newRow("from the root") << ""
                                       << "Mail" << false << "Home/Mail";
        QTest::newRow("after the category, its card") << "Work/Shop"
                                                      << "Shop" << false << "Work/Shop/Shop";
        // "Safe" is the root's own text, yet searching for it must report that nothing was found.
        QTest::newRow("root is never found") << ""
                                             << "Safe" << false << "";
    }

    void findSelects()
    {
        QFETCH(QString, current);
        QFETCH(QString, text);
        QFETCH(bool, fromFirst);
        QFETCH(QString, found);
        // An empty path makes the root current, so those rows start above the first category.
        State().views->Tree()->setCurrentItem(ItemAt(State().views->Tree(), current));
        QCOMPARE(CurrentPath(), current);
        QueueSearch(text, fromFirst);
        F().program.window->Dispatch(CommandId::Find);
        if (found.isEmpty()) {
            QCOMPARE(ShownTexts(), QStringList{Texts::kNotFound});
            // A failed search must leave the user where they were.
            QCOMPARE(CurrentPath(), current);
            return;
        }
        QCOMPARE(ShownTexts(), QStringList());
        QCOMPARE(CurrentPath(), found);
        // In Qt the current item and the selected item are separate states, so selection is
        // checked on its own.
        QVERIFY(State().views->Tree()->currentItem()->isSelected());
        // The found item's categories open to show it, and the list shows it.
        for (QTreeWidgetItem *item = State().views->Tree()->currentItem()->parent(); item;
             item = item->parent())
            QVERIFY(item->isExpanded());
        QCOMPARE(F().CurrentNode(), CategoryTree::NodeOf(State().views->Tree()->currentItem()));
        // The row count is compared for cards only, since the children of a category are not
        // values.
        if (IsCard(F().CurrentNode()))
            QCOMPARE(State().views->List()->RowCount(), F().CurrentNode().Children().Count());
    }

    void findAgainFromFirstStaysOnTheFirst()
    {
        // Starting from the first item ignores the current one, so the second call finds Home/Mail
        // again instead of moving on to Work/Mail.
        QVERIFY(State().views->Finder().FindAndSelect("Mail", FindStart::FirstItem));
        QVERIFY(State().views->Finder().FindAndSelect("Mail", FindStart::FirstItem));
        QCOMPARE(CurrentPath(), QString("Home/Mail"));
    }

    void filterHidesCardsFromFind()
    {
        // After this command the card Bank, which has an ActualPassword value, can no longer be
        // found, while Mail still can.
        F().program.window->Dispatch(CommandId::ShowNotActual);
        QVERIFY(!State().views->Finder().FindAndSelect("Bank", FindStart::FirstItem));
        QVERIFY(State().views->Finder().FindAndSelect("Mail", FindStart::FirstItem));
        QCOMPARE(CurrentPath(), QString("Home/Mail"));
    }

    void cancelledFindChangesNothing()
    {
        QueueCancel();
        F().program.window->Dispatch(CommandId::Find);
        QCOMPARE(ShownTexts(), QStringList());
        // The root is current after opening, so an unchanged position reads as an empty path.
        QCOMPARE(CurrentPath(), QString());
    }

    void findWorksWithoutEditing()
    {
        F().program.window->Dispatch(CommandId::EnableEditing);
        QVERIFY(!State().views->Switches().editing);
        // Finding only moves the selection, so it has to work with editing off just as it does
        // with editing on.
        QueueSearch("Shop", true);
        F().program.window->Dispatch(CommandId::Find);
        QCOMPARE(CurrentPath(), QString("Work/Shop"));
    }
};

COFFREL_GUI_TEST_MAIN(FindTest)
#include "tst_Find.moc"
