/*
 * Types into the search field with real key events and compares the cards left in the tree, by
 * path, with the expected ones. Other tests change the safe while it is narrowed, walk the result
 * by keyboard, and run the Find dialog, which works apart from the field. Edits go through the
 * window's commands, with dialog input queued beforehand because the dialogs run inside the
 * command. The tests share one small safe, so the expected lists depend on its names,
 * descriptions, values and order. Tests that check keyboard focus must first show the window and
 * wait until it is active.
 */
#include "EditingFixture.h"

#include "views/FindCommand.h"
#include "views/SearchField.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>

using namespace EditingTest;
using namespace GuiTest;

namespace {

// Secrets of every kind (a password, an old password, a one-time password), a value of
// several lines with letters beyond ASCII, descriptions on a category and on a card.
const QString kSafe = QStringLiteral(
    "<Category Name=\"Home\" Descr=\"Family\">"
    "<Card Name=\"Bank\"><Value Name=\"Login\">alice</Value>"
    "<Value Name=\"Password\">Secret9</Value>"
    "<Value Name=\"URL\">https://bank.example</Value></Card>"
    "<Card Name=\"Mail\"><Value Name=\"Note\">first line&#10;Z\u00fcrich</Value>"
    "<Value Name=\"TOTP\">otpauth://totp/m?secret=JBSWY3DP</Value></Card></Category>"
    "<Category Name=\"Work\"><Category Name=\"Shop\"><Card Name=\"Books\">"
    "<Value Name=\"OldPassword: 2020-01-01\">hunter2</Value></Card></Category>"
    "<Card Name=\"VPN\" Descr=\"office tunnel\"/></Category>");

// Stops at the item that has no parent and leaves its name out, so a card reads "Work/Shop/Books".
// The top item and a null pointer both give an empty string.
QString PathOf(const QTreeWidgetItem *item)
{
    QStringList names;
    for (; item && item->parent(); item = item->parent())
        names.prepend(item->text(0));
    return names.join(QLatin1Char('/'));
}

// The cards the tree shows, by path; the categories above each must be open.
QStringList ShownCards(CategoryTree *tree)
{
    QStringList cards;
    // Without flags the iterator visits every item, collapsed or hidden ones too. A card that was
    // merely hidden would still be listed, so the expected lists hold only if cards not found are
    // absent from the tree.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (CategoryTree::KindOf(*it) != TreeItemKind::Card)
            continue;
        // One collapsed ancestor at any level is enough to mark the card. The mark becomes part of
        // the text, so a failed comparison names the card that could not be seen.
        bool open = true;
        for (const QTreeWidgetItem *parent = (*it)->parent(); parent; parent = parent->parent())
            open = open && parent->isExpanded();
        cards.append(PathOf(*it) + (open ? "" : " (closed)"));
    }
    return cards;
}

// An edit made while the search narrows the tree.
enum class Edit {
    RenameCard,
    ChangeLogin,
    ChangeUrl,
    AddCard,
    PasteCard,
    DeleteCard,
    RenameAndUndo
};

// Makes the edit on the item named `at` through the window's command, as a person would; a
// card is pasted into the category named by `text`.
void MakeEdit(Fixture &fixture, Edit edit, const QString &at, const QString &text)
{
    MainWindow &window = *fixture.program.window;
    fixture.Select(at);
    switch (edit) {
    case Edit::RenameCard:
    // Shares the rename with the case above; only this one then dispatches Undo, so the tree goes
    // through both changes before it is checked.
    case Edit::RenameAndUndo:
        GuiTest::QueueFields({{QStringLiteral("text"), text}});
        window.Dispatch(CommandId::EditCard);
        if (edit == Edit::RenameAndUndo)
            window.Dispatch(CommandId::Undo);
        return;
    case Edit::ChangeLogin:
    case Edit::ChangeUrl:
        // The rows follow Bank's values: Login is 0, Password 1 and URL 2. These two edits
        // therefore fit only a card laid out in that way.
        fixture.SelectRows({edit == Edit::ChangeLogin ? 0 : 2});
        QueueTwoFields(edit == Edit::ChangeLogin ? QStringLiteral("Login") : QStringLiteral("URL"),
                       text);
        window.Dispatch(CommandId::EditValue);
        return;
    case Edit::AddCard:
        GuiTest::QueueFields({{QStringLiteral("cardName"), text}});
        window.Dispatch(CommandId::AddCard);
        return;
    case Edit::PasteCard:
        // A failed QVERIFY here leaves only this helper; the calling test carries on and runs its
        // own checks.
        QVERIFY(fixture.program.state->views->CopyBuffer().CopyNodes(fixture.CurrentNode(),
                                                                     FragmentKind::Card));
        // The card has to be copied before the selection moves, since the copy takes the current
        // node.
        fixture.Select(text);
        window.Dispatch(CommandId::PasteIntoCategory);
        return;
    case Edit::DeleteCard:
        // Deleting asks first, so the answer has to be waiting before the command is dispatched.
        MessageBox::QueueAnswer(MessageBox::Answer::Yes);
        window.Dispatch(CommandId::DeleteCard);
        return;
    }
}

} // namespace

// Lets the enum travel through a test data column as a QVariant. It has to stand outside any
// namespace and ahead of the addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(Edit)

// The toolbar's search field: what it finds, its keys, and Find... with Find Next.
class SearchTest : public QObject, private FixtureOwner
{
    Q_OBJECT

private:
    SearchField *Field() { return F().program.window->findChild<SearchField *>("searchField"); }
    CategoryTree *Tree() { return State().views->Tree(); }

    // Keys are added to what the field already holds, and nothing is cleared. Typing "mai" and
    // later "l" therefore searches for "mail".
    void Type(const QString &text)
    {
        Field()->setFocus();
        QTest::keyClicks(Field(), text);
    }

private Q_SLOTS:
    void init() { QVERIFY(OpenFresh(kSafe)); }

    void cleanup() { CloseAndReset(); }

    void searchNarrowsTheTree_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valuesShown");
        QTest::addColumn<QStringList>("cards");
        const QStringList none;
        QTest::newRow("card name, any letter case") << "bANK" << false << QStringList{"Home/Bank"};
        QTest::newRow("a value's text") << "ALICE" << false << QStringList{"Home/Bank"};
        QTest::newRow("a value's second line, folded beyond ASCII")
            << "Z\u00dcRICH" << false << QStringList{"Home/Mail"};
        // The card Books does not contain "shop" itself; it is found because its category does.
        QTest::newRow("category name: every card below it")
            << "shop" << false << QStringList{"Work/Shop/Books"};
        // Only the description of Home holds this text, yet both of its cards are expected.
        QTest::newRow("category description")
            << "family" << false << QStringList{"Home/Bank", "Home/Mail"};
        QTest::newRow("card description") << "tunnel" << false << QStringList{"Work/VPN"};
        // "Note" is the name of a value in Mail and occurs in no searched text, so nothing may be
        // found.
        QTest::newRow("value names are not searched") << "Note" << false << none;
        // This row and the next differ only in whether values are shown: a secret can be found
        // only while it is visible. The old password and the one-time secret are checked in the
        // same pairs.
        QTest::newRow("password hidden") << "secret9" << false << none;
        QTest::newRow("password shown") << "secret9" << true << QStringList{"Home/Bank"};
        QTest::newRow("old password hidden") << "hunter" << false << none;
        QTest::newRow("old password shown") << "hunter" << true << QStringList{"Work/Shop/Books"};
        QTest::newRow("one-time secret hidden") << "jbswy" << false << none;
        QTest::newRow("one-time secret shown") << "jbswy" << true << QStringList{"Home/Mail"};
        QTest::newRow("nothing found") << "zzz" << false << none;
    }

    // The safe was just opened: no category was ever expanded, so the search reaches cards
    // whose items the tree never made.
    void searchNarrowsTheTree()
    {
        QFETCH(QString, text);
        QFETCH(bool, valuesShown);
        QFETCH(QStringList, cards);
        const QByteArray before = State().session.Document().XmlUtf8();
        // The command is a toggle, so it is sent only when values should be visible. The check
        // after it also proves that they start out hidden.
        if (valuesShown)
            F().program.window->Dispatch(CommandId::ShowValues);
        QCOMPARE(State().views->Switches().showValues, valuesShown);
        Type(text);
        QCOMPARE(ShownCards(Tree()), cards);
        // Narrowing concerns the view alone, so the document's bytes and the changed flag must
        // stay as they were.
        QCOMPARE(State().session.Document().XmlUtf8(), before);
        QVERIFY(!State().session.IsChanged());
    }

    void editsShowTheSearchAgain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("typedAfter");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<QString>("current");
        // The text "o" finds all four cards, because both "Home" and "Work" contain it and a
        // category's name brings in every card below it.
        const QStringList all{"Home/Bank", "Home/Mail", "Work/Shop/Books", "Work/VPN"};
        // "Novels" does not contain "books", but the card was just edited and so stays shown and
        // current.
        QTest::newRow("renamed card no longer found stays")
            << "books" << Edit::RenameCard << "Books"
            << "Novels" << QString() << QStringList{"Work/Shop/Novels"} << "Work/Shop/Novels";
        QTest::newRow("renamed card still found")
            << "books" << Edit::RenameCard << "Books"
            << "Old books" << QString() << QStringList{"Work/Shop/Old books"}
            << "Work/Shop/Old books";
        QTest::newRow("changed login no longer found stays")
            << "alice" << Edit::ChangeLogin << "Bank"
            << "bob" << QString() << QStringList{"Home/Bank"} << "Home/Bank";
        QTest::newRow("another value changed, still found")
            << "alice" << Edit::ChangeUrl << "Bank"
            << "https://other.example" << QString() << QStringList{"Home/Bank"} << "Home/Bank";
        // Zoo comes after Mail, as the last card in Home, so the expected list follows the order
        // of the safe.
        QTest::newRow("added card found")
            << "o" << Edit::AddCard << "Home"
            << "Zoo" << QString()
            << QStringList{"Home/Bank", "Home/Mail", "Home/Zoo", "Work/Shop/Books", "Work/VPN"}
            << "Home/Zoo";
        QTest::newRow("added card not found stays")
            << "mail" << Edit::AddCard << "Home"
            << "Xyz" << QString() << QStringList{"Home/Mail", "Home/Xyz"} << "Home/Xyz";
        // After the added card the text grows from "mai" to "mail". That ends Xyz's exemption: it
        // goes, and the category that held it becomes current.
        QTest::newRow("added card not found follows the next text")
            << "mai" << Edit::AddCard << "Home"
            << "Xyz"
            << "l" << QStringList{"Home/Mail"} << "Home";
        // With "books" no card is left, and the current item's path is empty, as it is for the top
        // item or for no item.
        QTest::newRow("renamed card follows the next text") << "book" << Edit::RenameCard << "Books"
                                                            << "Novels"
                                                            << "s" << QStringList() << "";
        // The copy lands directly in Work, outside Shop, so neither its own name nor a category
        // above it matches. It shows only because it was just pasted.
        QTest::newRow("pasted card outside the category found stays")
            << "shop" << Edit::PasteCard << "Books"
            << "Work" << QString() << QStringList{"Work/Shop/Books", "Work/Books"} << "Work/Books";
        // Removing Bank from the four cards leaves the last three, and the current item moves on
        // to Mail, the next card in the category.
        QTest::newRow("deleted card") << "o" << Edit::DeleteCard << "Bank" << QString() << QString()
                                      << all.mid(1) << "Home/Mail";
        QTest::newRow("undone rename found again")
            << "books" << Edit::RenameAndUndo << "Books"
            << "Novels" << QString() << QStringList{"Work/Shop/Books"} << "Work/Shop/Books";
    }

    // The tree follows an edit once the command is done: a card that no longer holds the
    // text goes, one that now does comes, and the search keeps its text. The card the
    // command acted on stays shown and current, found or not, until the text changes.
    void editsShowTheSearchAgain()
    {
        QFETCH(QString, text);
        QFETCH(Edit, edit);
        QFETCH(QString, at);
        QFETCH(QString, argument);
        QFETCH(QString, typedAfter);
        QFETCH(QStringList, cards);
        QFETCH(QString, current);
        Type(text);
        MakeEdit(F(), edit, at, argument);
        // Lets work that the command left in the event queue run first, so that the checks see the
        // tree after it has followed the edit.
        QCoreApplication::processEvents();
        // Only rows with further text type again; a new text is what lets go of the card kept by
        // the edit.
        if (!typedAfter.isEmpty())
            Type(typedAfter);
        QCOMPARE(ShownCards(Tree()), cards);
        QCOMPARE(PathOf(Tree()->currentItem()), current);
        // The tree and the field each hold the search text, and an edit may neither clear it nor
        // set the two apart.
        QCOMPARE(Tree()->Search().Text(), text + typedAfter);
        QCOMPARE(Field()->text(), text + typedAfter);
    }

    void showValuesSearchesSecretsAgain()
    {
        Type("secret9");
        QCOMPARE(ShownCards(Tree()), QStringList());
        // Nothing is typed between the checks: the switch alone has to run the search again, in
        // both directions.
        F().program.window->Dispatch(CommandId::ShowValues);
        QCOMPARE(ShownCards(Tree()), QStringList{"Home/Bank"});
        F().program.window->Dispatch(CommandId::ShowValues);
        QCOMPARE(ShownCards(Tree()), QStringList());
    }

    void keysWalkTheCardsFound()
    {
        // Keyboard focus is given only to an active window, so the focus checks below would fail
        // without showing it and waiting.
        F().program.window->show();
        QVERIFY(QTest::qWaitForWindowActive(F().program.window.get()));
        Type("o");
        QCOMPARE(ShownCards(Tree()),
                 (QStringList{"Home/Bank", "Home/Mail", "Work/Shop/Books", "Work/VPN"}));
        QTest::keyClick(Field(), Qt::Key_Down);
        QCOMPARE(F().CurrentText(), QStringLiteral("Bank"));
        QTest::keyClick(Field(), Qt::Key_Down);
        QCOMPARE(F().CurrentText(), QStringLiteral("Mail"));
        // From Mail the first Up goes to Bank and the second wraps from the first card found to
        // the last, VPN.
        QTest::keyClick(Field(), Qt::Key_Up);
        QTest::keyClick(Field(), Qt::Key_Up);
        QCOMPARE(F().CurrentText(), QStringLiteral("VPN"));
        // The arrows move the tree's current item while the field keeps the focus, so typing can
        // go on. Return then hands the focus to the tree without moving the current item.
        QCOMPARE(QApplication::focusWidget(), Field());
        QTest::keyClick(Field(), Qt::Key_Return);
        QCOMPARE(F().CurrentText(), QStringLiteral("VPN"));
        QCOMPARE(QApplication::focusWidget(), Tree());
    }

    void enterGoesToTheFirstCardFound()
    {
        F().program.window->show();
        QVERIFY(QTest::qWaitForWindowActive(F().program.window.get()));
        Type("mail");
        // No arrow key was pressed before, so Enter itself has to pick the first card found.
        QTest::keyClick(Field(), Qt::Key_Enter);
        QCOMPARE(PathOf(Tree()->currentItem()), QStringLiteral("Home/Mail"));
        QCOMPARE(QApplication::focusWidget(), Tree());
        // Mail has two values, Note and TOTP, so two rows show that the list follows the card
        // chosen by Enter.
        QCOMPARE(State().views->List()->RowCount(), 2);
    }

    // Esc empties the field: the whole safe shows again, the categories open before the
    // search open again, the card found stays current.
    void escapeGivesTheWholeSafeBack()
    {
        F().program.window->show();
        QVERIFY(QTest::qWaitForWindowActive(F().program.window.get()));
        // Work is opened before the search starts and Home is left closed, which gives the final
        // checks one category of each state to compare.
        Tree()->ExpandNodes({CategoryTree::NodeOf(F().Item("Work"))});
        Type("books");
        QTest::keyClick(Field(), Qt::Key_Down);
        QTest::keyClick(Field(), Qt::Key_Escape);
        QCOMPARE(Field()->text(), QString());
        QCOMPARE(QApplication::focusWidget(), Tree());
        QCOMPARE(PathOf(Tree()->currentItem()), QStringLiteral("Work/Shop/Books"));
        QVERIFY(F().Item("Work")->isExpanded());
        QVERIFY(!F().Item("Home")->isExpanded());
    }

    void searchCardsKeyReachesTheField()
    {
        F().program.window->show();
        QVERIFY(QTest::qWaitForWindowActive(F().program.window.get()));
        // Focus starts in the tree, so the test proves that Ctrl+K moves it to the field.
        Tree()->setFocus();
        QTest::keyClick(F().program.window.get(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), Field());
    }

    // Find... offers the text it looked for last; Find Next looks for it again after the
    // current item, wrapping, and asks when Find never asked.
    void findNextRepeatsTheLastFind()
    {
        // The script has to be queued first because the dialog runs inside Dispatch. This first
        // Find Next has no earlier text to repeat, so it is the one that asks.
        ModalDialog::QueueScript([](ModalDialog &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("searchText"))->setText("Mail");
            dialog.accept();
        });
        F().program.window->Dispatch(CommandId::FindNext);
        QCOMPARE(PathOf(Tree()->currentItem()), QStringLiteral("Home/Mail"));
        // Mail is the only match, so the search wraps round and ends on the same card without a
        // message.
        F().program.window->Dispatch(CommandId::FindNext);
        QCOMPARE(ShownTexts(), QStringList());
        QCOMPARE(PathOf(Tree()->currentItem()), QStringLiteral("Home/Mail"));
        QString offered;
        // The script only reads the offered text and then cancels. It writes to a local variable
        // by reference, which works because Dispatch runs it before the comparison below.
        ModalDialog::QueueScript([&offered](ModalDialog &dialog) {
            offered = dialog.findChild<QLineEdit *>(QStringLiteral("searchText"))->text();
            dialog.reject();
        });
        F().program.window->Dispatch(CommandId::Find);
        QCOMPARE(offered, QStringLiteral("Mail"));
        ModalDialog::QueueScript([](ModalDialog &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("searchText"))->setText("VPN");
            dialog.accept();
        });
        F().program.window->Dispatch(CommandId::Find);
        // Moving to the top item takes the current item off the match, so the next Find Next has
        // to travel to reach VPN again.
        Tree()->setCurrentItem(Tree()->RootItem());
        F().program.window->Dispatch(CommandId::FindNext);
        QCOMPARE(PathOf(Tree()->currentItem()), QStringLiteral("Work/VPN"));
        F().program.window->Dispatch(CommandId::FindNext);
        QCOMPARE(PathOf(Tree()->currentItem()), QStringLiteral("Work/VPN"));
        // Finding the same card again after a wrap counts as a find, so no message box may have
        // appeared.
        QCOMPARE(ShownTexts(), QStringList());
    }
};

QTEST_MAIN(SearchTest)
#include "tst_Search.moc"
