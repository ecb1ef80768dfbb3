/*
 * Checks what a safe looks like on screen: the items of the category tree, the rows of the value
 * list, and which menu opens with which commands enabled. Some tests feed a parsed XML document
 * straight to a view built on the stack. The others write a safe to disk, open it in the running
 * program and work on the views reached through State(). The menu rule tests set the copy buffer,
 * the switches and the current item first, then refresh the commands, and only then read the menu.
 * Tests that open a popup arm a timer beforehand to note and close it. Trees and menus are
 * compared as lists of strings, so a failed comparison shows readable text.
 */
#include "GuiTestSupport.h"

#include "document/DocumentAccess.h"
#include "document/NodeList.h"
#include "resources/CommandRegistry.h"
#include "resources/Texts.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"

#include <QMenu>
#include <QTimer>

using namespace GuiTest;

namespace {

// OpenSafe writes the safe and opens it again with this same password.
const QString kPassword = QStringLiteral("pw");

// Malformed XML gives a warning and whatever document is left, not a test failure: QVERIFY returns
// without a value, so it can't be used in a function that returns one.
SafeDocument Parse(const QString &xml)
{
    SafeDocument document;
    if (SafeDocument::Parse(xml, &document) != DomCode::Ok)
        qWarning("test safe does not parse");
    return document;
}

// The tree as text: one line per item, indented by depth, "+" for an expanded item.
void Describe(const QTreeWidgetItem *item, int depth, QStringList &lines)
{
    // The "+" follows the indent, so an expanded "K" one level down reads "  +K" and a collapsed
    // one "  K".
    lines.append(QString(depth * 2, QLatin1Char(' ')) + (item->isExpanded() ? "+" : "")
                 + item->text(0));
    // An item comes before its children and they come before its next sibling, so the lines read
    // from top to bottom like a fully opened tree. Children of a collapsed item are listed too.
    for (int index = 0; index < item->childCount(); ++index)
        Describe(item->child(index), depth + 1, lines);
}

// A tree without items gives an empty list, which is what the "no Cards" row expects.
QStringList Describe(const CategoryTree &tree)
{
    QStringList lines;
    for (int index = 0; index < tree.topLevelItemCount(); ++index)
        Describe(tree.topLevelItem(index), 0, lines);
    return lines;
}

// Builds a card for the filter tests. The text "(none)" leaves the ActualPassword value out
// altogether, while an empty string still writes the element, just without text, so the two cases
// stay apart. Both arguments go into the XML unescaped and must not hold markup characters.
QString CardWithActual(const QString &name, const QString &actual)
{
    const QString value
        = actual == QStringLiteral("(none)")
              ? QString()
              : QStringLiteral("<Value Name=\"ActualPassword\">%1</Value>").arg(actual);
    // Passing both strings to one arg() call replaces the places in a single pass, so a "%2"
    // inside the name would not be taken for a place to fill.
    return QStringLiteral("<Card Name=\"%1\"><Value Name=\"Password\">p</Value>%2</Card>")
        .arg(name, value);
}

// Gives the enabled commands in menu order, so the expected lists must keep that order as well.
// Separators are actions too and would otherwise add empty texts.
QStringList EnabledTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled())
            texts.append(action->text());
    }
    return texts;
}

// Gives one row per action, the text followed by the number kept in the action's data, such as
// "Cut 1018". A separator becomes "-", so a moved or missing separator also fails the comparison.
QStringList Layout(const QMenu *menu)
{
    QStringList rows;
    for (const QAction *action : menu->actions())
        rows.append(action->isSeparator()
                        ? QStringLiteral("-")
                        : QStringLiteral("%1 %2").arg(action->text()).arg(action->data().toInt()));
    return rows;
}

} // namespace

// The category tree, the value list and their context menus.
class ViewsTest : public QObject, public SafeWindowTest
{
    Q_OBJECT

private:
    // Takes only what goes inside the Cards element and wraps it in a wallet. The file has to be
    // written before the program is asked to open it by its path.
    void OpenSafe(const QString &cardsXml)
    {
        const QString path = SafePath(QStringLiteral("views.cfl"));
        QVERIFY(WriteSafe(
            path,
            QStringLiteral("<Wallet Version=\"1.0\"><Cards>%1</Cards></Wallet>").arg(cardsXml),
            kPassword));
        m_program.Start();
        QVERIFY(OpenThroughMenu(path, kPassword));
    }

    // Searches all levels for an exact name and gives the first match, or null when there is none.
    // Names within a test's safe should therefore differ, or a later item of the same name can't
    // be reached.
    QTreeWidgetItem *Item(const QString &name)
    {
        const QList<QTreeWidgetItem *> items
            = State().views->Tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each data row, also when the row failed, so no
    // row sees the switches or copy buffer of the one before.
    void init() { InitProgram(); }
    void cleanup() { CleanupProgram(); }

    void treeShowsTheSafe_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("tree");
        // Without a Cards element there is no root item either. An empty Cards element, in the
        // next row, does give the root, already expanded.
        QTest::newRow("no Cards") << "<Wallet/>" << QStringList();
        QTest::newRow("empty Cards") << "<Wallet><Cards/></Wallet>" << QStringList{"+Safe"};
        // D stays behind category B: cards and categories are not grouped or sorted. Only the root
        // starts expanded, so B has no "+".
        QTest::newRow("document order, mixed")
            << "<Wallet><Cards><Card Name=\"A\"/><Category Name=\"B\"><Card Name=\"C\"/>"
               "</Category><Card Name=\"D\"/></Cards></Wallet>"
            << QStringList{"+Safe", "  A", "  B", "    C", "  D"};
        // Element names are told apart by case. A "card" counts as a category, and the real Card
        // inside it becomes its child.
        QTest::newRow("lower-case card is a category")
            << "<Wallet><Cards><card Name=\"x\"><Card Name=\"y\"/></card></Cards></Wallet>"
            << QStringList{"+Safe", "  x", "    y"};
        // The nameless card stands between two named ones, and another card follows the category.
        // Both "2" and "after" must appear, which shows that the walk goes on past the gap at its
        // own level and at the one above.
        QTest::newRow("a nameless child is passed over")
            << "<Wallet><Cards><Category Name=\"K\"><Card Name=\"1\"/><Card/><Card Name=\"2\"/>"
               "</Category><Card Name=\"after\"/></Cards></Wallet>"
            << QStringList{"+Safe", "  K", "    1", "    2", "  after"};
        // Text, a comment, a processing instruction and an unknown element each stand among the
        // items. None may give an item or end the walk early.
        QTest::newRow("text and markup between items are passed over")
            << "<Wallet><Cards><Category Name=\"K\">note<Card Name=\"1\"/><!-- c -->"
               "<?app x?><Unknown Kind=\"x\"/><Card Name=\"2\"/>tail</Category>"
               "text<Card Name=\"after\"/></Cards></Wallet>"
            << QStringList{"+Safe", "  K", "    1", "    2", "  after"};
    }

    void treeShowsTheSafe()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, tree);
        CategoryTree view;
        const SafeDocument document = Parse(xml);
        view.RebuildTree(document, Filter::All);
        QCOMPARE(Describe(view), tree);
        // An empty tree has no current item, so in the "no Cards" row this line asks that
        // RootItem() is null as well.
        QCOMPARE(view.currentItem(), view.RootItem());
        view.ClearTree();
        QCOMPARE(view.topLevelItemCount(), 0);
    }

    void valueListShowsTheValues_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("values in document order")
            << "<Value Name=\"Login\">me</Value><Value Name=\"Password\">pw</Value>"
            << QStringList{"Login=me", "Password=pw"};
        // Unlike a nameless card in the tree, a nameless value is kept. Its name column is empty,
        // hence "=loose".
        QTest::newRow("a nameless value is a row")
            << "<Value>loose</Value><Value Name=\"Login\">me</Value>"
            << QStringList{"=loose", "Login=me"};
        QTest::newRow("text and markup between values are passed over")
            << "stray<Value Name=\"Login\">me</Value><!-- c --><?app x?>"
               "<Unknown Name=\"u\">x</Unknown>more<Value Name=\"Password\">pw</Value>tail"
            << QStringList{"Login=me", "Password=pw"};
        QTest::newRow("only text") << "just text" << QStringList();
    }

    // Each row shows one value of the card and holds that value's node, also when text or
    // other elements stand between the values.
    void valueListShowsTheValues()
    {
        QFETCH(QString, card);
        QFETCH(QStringList, rows);
        // The row's XML becomes the content of the single card, so child 0 of the Cards element
        // below is that card.
        const SafeDocument document = Parse(
            QStringLiteral("<Wallet><Cards><Card Name=\"c\">%1</Card></Cards></Wallet>").arg(card));
        ValueList list;
        list.RefreshValueList(CardsElement(document).Children().Item(0), ValueDisplay::Shown);
        QStringList shown;
        for (int row = 0; row < list.RowCount(); ++row) {
            const QTreeWidgetItem *item = list.topLevelItem(row);
            // The node is asked for by row number. If skipped text or comments were counted, the
            // node would belong to another row and its name or text would differ from the columns.
            const NodeHandle value = list.NodeOfRow(row);
            QCOMPARE(NameOf(value), item->text(0));
            QCOMPARE(value.Text(), item->text(1));
            shown.append(item->text(0) + "=" + item->text(1));
        }
        // The loop passes trivially for an empty list, so missing or surplus rows are caught only
        // here.
        QCOMPARE(shown, rows);
    }

    void itemsHoldTheirNodes()
    {
        CategoryTree view;
        const SafeDocument document
            = Parse("<Wallet><Cards><Category Name=\"K\"><Card Name=\"c\"/></Category></Cards>"
                    "</Wallet>");
        view.RebuildTree(document, Filter::All);
        const QTreeWidgetItem *category = view.RootItem()->child(0);
        QCOMPARE(CategoryTree::KindOf(view.RootItem()), TreeItemKind::Root);
        // The root has a kind of its own but no node, so code that takes a node from an item must
        // be ready for a null handle here.
        QVERIFY(CategoryTree::NodeOf(view.RootItem()).IsNull());
        QCOMPARE(CategoryTree::KindOf(category), TreeItemKind::Category);
        QCOMPARE(CategoryTree::KindOf(category->child(0)), TreeItemKind::Card);
        // The expected node is reached from the document, not through the view, so the item must
        // refer to the very element it was made from.
        QCOMPARE(CategoryTree::NodeOf(category), CardsElement(document).Children().Item(0));
    }

    void notActualFilter_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<bool>("shown");
        // Only the word "Yes", in upper or lower case, hides a card. A missing value, an empty
        // one, "No" and even "Yes" with a trailing blank leave it shown, so the text is not
        // trimmed before it is compared.
        QTest::newRow("no ActualPassword") << "(none)" << true;
        QTest::newRow("Yes") << "Yes" << false;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("YES") << "YES" << false;
        QTest::newRow("No") << "No" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("Yes with a blank") << "Yes " << true;
    }

    void notActualFilter()
    {
        QFETCH(QString, actual);
        QFETCH(bool, shown);
        // Both cards carry the same value, one two categories deep and one directly under the
        // root, so the filter is checked at both depths.
        OpenSafe(QStringLiteral("<Category Name=\"K\"><Category Name=\"Inner\">%1</Category>"
                                "</Category>%2")
                     .arg(CardWithActual("deep", actual), CardWithActual("top", actual)));
        const QStringList full = Describe(*State().views->Tree());
        m_program.window->Dispatch(CommandId::ShowNotActual);
        // With the filter on, the categories are expanded. They also stay when all their cards are
        // hidden: for "Yes" the line "+Inner" remains with nothing below it.
        const QStringList expected
            = shown ? QStringList{"+Safe", "  +K", "    +Inner", "      deep", "  top"}
                    : QStringList{"+Safe", "  +K", "    +Inner"};
        QCOMPARE(Describe(*State().views->Tree()), expected);
        QCOMPARE(State().views->Tree()->currentItem(), State().views->Tree()->RootItem());
        // The same command switches the filter off again. The comparison with the earlier picture
        // covers the "+" marks too, so the categories must return to the expansion they had
        // before.
        m_program.window->Dispatch(CommandId::ShowNotActual);
        QCOMPARE(Describe(*State().views->Tree()), full);
        QCOMPARE(State().views->Tree()->currentItem(), State().views->Tree()->RootItem());
    }

    // The switch keeps the item the user was on when the filter shows it, else the
    // category above it that still shows; switching back keeps the item again.
    void notActualSwitchKeepsTheSelection_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("filtered");
        QTest::addColumn<QString>("back");
        QTest::newRow("card shown by the filter") << "deep"
                                                  << "deep"
                                                  << "deep";
        QTest::newRow("category") << "Inner"
                                  << "Inner"
                                  << "Inner";
        // "top" lies directly under the root, so hiding it moves the selection to "Safe".
        // Switching back doesn't return to "top": the item kept is the one current at that moment.
        QTest::newRow("card hidden by the filter") << "top"
                                                   << "Safe"
                                                   << "Safe";
    }

    void notActualSwitchKeepsTheSelection()
    {
        QFETCH(QString, selected);
        QFETCH(QString, filtered);
        QFETCH(QString, back);
        // "deep" has "No" and passes the filter, "top" has "Yes" and is hidden, which gives the
        // rows their two outcomes.
        OpenSafe(QStringLiteral("<Category Name=\"K\"><Category Name=\"Inner\">%1</Category>"
                                "</Category>%2")
                     .arg(CardWithActual("deep", "No"), CardWithActual("top", "Yes")));
        CategoryTree *tree = State().views->Tree();
        tree->setCurrentItem(Item(selected));
        m_program.window->Dispatch(CommandId::ShowNotActual);
        // Compares names rather than item pointers, so the check holds whether or not the switch
        // creates the items anew.
        QCOMPARE(tree->currentItem()->text(0), filtered);
        m_program.window->Dispatch(CommandId::ShowNotActual);
        QCOMPARE(tree->currentItem()->text(0), back);
    }

    // The menus are read without opening a safe, so they must be filled once the program has
    // started. Equal texts can stand for different commands: "Copy" is 1003 for a category, 1007
    // for a card and 1011 for a value. Others are shared, such as "Password History..." with 1028
    // in both the card and the value menu. Changing a command's number or place means changing
    // these lists.
    void menusHoldTheirRows()
    {
        m_program.Start();
        QCOMPARE(Layout(State().views->RootMenu()),
                 QStringList({"Add Category 1000", "Paste 1004"}));
        QCOMPARE(Layout(State().views->CategoryMenu()),
                 QStringList({"Cut 1018", "Copy 1003", "Paste 1004", "-", "Add Category 1000",
                              "Add Card 1001", "Edit 1015", "Delete 1002"}));
        QCOMPARE(Layout(State().views->CardMenu()),
                 QStringList({"Cut 1019", "Copy 1007", "Paste 1008", "-", "Add Value 1005",
                              "Edit 1016", "Delete 1006", "-", "Change Password 1017",
                              "Password History... 1028", "-", "Copy Login 1024",
                              "Copy Password 1025", "Open URL 1026", "Copy URL 1027", "-",
                              "Copy One-Time Password 1022", "Add One-Time Password... 1021",
                              "Show One-Time Password QR Code... 1023"}));
        QCOMPARE(Layout(State().views->ValueMenu()),
                 QStringList({"Cut 1020", "Copy 1011", "Copy Text 1012", "Paste 1013", "-",
                              "Add Value 1009", "Edit 1014", "Delete 1010", "-",
                              "Password History... 1028", "Copy Login 1024", "Copy Password 1025",
                              "Open URL 1026", "Copy URL 1027", "Copy One-Time Password 1022"}));
    }

    void treeMenuRules_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("editing");
        // 0 leaves the buffer empty, 1 copies category K, 2 copies card c and 3 copies the card's
        // first value.
        QTest::addColumn<int>("copied"); // FragmentKind in the copy buffer
        QTest::addColumn<QStringList>("enabled");
        // Paste depends on what was copied: a category takes categories and cards, a card takes
        // only values, and the root takes only a category.
        const QStringList category
            = {"Cut", "Copy", "Paste", "Add Category", "Add Card", "Edit", "Delete"};
        const QStringList categoryNoPaste
            = {"Cut", "Copy", "Add Category", "Add Card", "Edit", "Delete"};
        // A card's values are copied and its URL opened whatever the switches say.
        const QStringList cardValues = {"Copy Login", "Copy Password", "Open URL", "Copy URL"};
        // The test card has no one-time password, so adding one is offered while copying it and
        // showing its QR code are not.
        const QStringList card
            = QStringList{"Cut",  "Copy",   "Paste",           "Add Value",
                          "Edit", "Delete", "Change Password", "Password History..."}
              + cardValues + QStringList{"Add One-Time Password..."};
        const QStringList cardNoPaste = QStringList{"Cut",
                                                    "Copy",
                                                    "Add Value",
                                                    "Edit",
                                                    "Delete",
                                                    "Change Password",
                                                    "Password History..."}
                                        + cardValues + QStringList{"Add One-Time Password..."};
        // A category is in the buffer and would fit here, yet with editing off even Paste stays
        // disabled.
        QTest::newRow("root, editing off") << "Safe" << false << 1 << QStringList();
        QTest::newRow("root, nothing copied") << "Safe" << true << 0 << QStringList{"Add Category"};
        QTest::newRow("root, category copied")
            << "Safe" << true << 1 << QStringList{"Add Category", "Paste"};
        QTest::newRow("root, card copied") << "Safe" << true << 2 << QStringList{"Add Category"};
        QTest::newRow("category, editing off") << "K" << false << 2 << QStringList();
        QTest::newRow("category, category copied") << "K" << true << 1 << category;
        QTest::newRow("category, card copied") << "K" << true << 2 << category;
        QTest::newRow("category, values copied") << "K" << true << 3 << categoryNoPaste;
        // Seeing a card's old passwords changes nothing.
        QTest::newRow("card, editing off")
            << "c" << false << 3 << QStringList{"Password History..."} + cardValues;
        QTest::newRow("card, values copied") << "c" << true << 3 << card;
        QTest::newRow("card, card copied") << "c" << true << 2 << cardNoPaste;
    }

    void treeMenuRules()
    {
        QFETCH(QString, item);
        QFETCH(bool, editing);
        QFETCH(int, copied);
        QFETCH(QStringList, enabled);
        OpenSafe("<Category Name=\"K\"><Card Name=\"c\"><Value Name=\"v\">1</Value></Card>"
                 "</Category>");
        const NodeHandle category = CategoryTree::NodeOf(Item("K"));
        const NodeHandle card = CategoryTree::NodeOf(Item("c"));
        if (copied == 1)
            QVERIFY(State().views->CopyBuffer().CopyNodes(category, FragmentKind::Category));
        if (copied == 2)
            QVERIFY(State().views->CopyBuffer().CopyNodes(card, FragmentKind::Card));
        // Values are copied as a list of nodes without naming a kind, unlike the category and card
        // above.
        if (copied == 3)
            QVERIFY(State().views->CopyBuffer().CopyNodes(QList<NodeHandle>{card.FirstChild()}));
        State().views->Switches().editing = editing;
        State().views->Tree()->setCurrentItem(Item(item));
        QMenu *menu = State().views->TreeMenu();
        QVERIFY(menu);
        // Compares the menu objects themselves, so the current item must choose the right menu
        // before its commands are looked at.
        const QMenu *expected = item == "Safe" ? State().views->RootMenu()
                                : item == "K"  ? State().views->CategoryMenu()
                                               : State().views->CardMenu();
        QCOMPARE(menu, expected);
        // Runs after the buffer, the switch and the current item are all set, because the enabled
        // states read next depend on all three.
        State().views->Commands().RefreshEnabled();
        QCOMPARE(EnabledTexts(menu), enabled);
    }

    void valueMenuRules_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("shown");
        // Number of rows selected, counted from the top of the list.
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("valuesCopied");
        QTest::addColumn<QStringList>("enabled");
        // Copy Text copies a hidden value too, and without a selected row says why it can't.
        const QStringList cardValues = {"Copy Login", "Copy Password", "Open URL", "Copy URL"};
        const QStringList history = {"Password History..."};
        const QStringList copyText = QStringList{"Copy Text"} + history + cardValues;
        // Values are in the buffer in the three rows with editing off, so they also show that
        // Paste needs editing. Whether values are shown makes no difference to the enabled
        // commands.
        QTest::newRow("editing off, hidden") << "c" << false << false << 1 << true << copyText;
        QTest::newRow("editing off, shown") << "c" << false << true << 1 << true << copyText;
        QTest::newRow("shown, nothing selected") << "c" << false << true << 0 << true << copyText;
        QTest::newRow("card, one row")
            << "c" << true << false << 1 << false
            << QStringList{"Cut", "Copy", "Copy Text", "Add Value", "Edit", "Delete"} + history
                   + cardValues;
        // Cut, Copy and Delete work on several rows, but Edit needs exactly one and drops out
        // here.
        QTest::newRow("card, two rows, values copied")
            << "c" << true << true << 2 << true
            << QStringList{"Cut", "Copy", "Copy Text", "Paste", "Add Value", "Delete"} + history
                   + cardValues;
        // Without a selected row the commands that act on rows go, while Paste and Add Value
        // remain because they act on the card.
        QTest::newRow("card, no row")
            << "c" << true << false << 0 << true
            << QStringList{"Copy Text", "Paste", "Add Value"} + history + cardValues;
        // For a category the list is not a card's values: Paste stays off though values were
        // copied, and the history, login, password and URL commands are disabled too.
        QTest::newRow("category row")
            << "K" << true << true << 1 << true << QStringList{"Copy Text", "Edit"};
    }

    void valueMenuRules()
    {
        QFETCH(QString, item);
        QFETCH(bool, editing);
        QFETCH(bool, shown);
        QFETCH(int, selected);
        QFETCH(bool, valuesCopied);
        QFETCH(QStringList, enabled);
        OpenSafe("<Category Name=\"K\"><Card Name=\"c\"><Value Name=\"a\">1</Value>"
                 "<Value Name=\"b\">2</Value></Card></Category>");
        const NodeHandle card = CategoryTree::NodeOf(Item("c"));
        if (valuesCopied)
            QVERIFY(State().views->CopyBuffer().CopyNodes(QList<NodeHandle>{card.FirstChild()}));
        State().views->Switches().editing = editing;
        State().views->Switches().showValues = shown;
        State().views->Tree()->setCurrentItem(Item(item));
        // Comes after the current item is set, so a selection left by that change can't add to the
        // count the row asks for.
        State().views->List()->clearSelection();
        // The rows must exist, since topLevelItem gives null past the end. The card has two
        // values, which is the highest count used, and the category has to show at least one row.
        for (int row = 0; row < selected; ++row)
            State().views->List()->topLevelItem(row)->setSelected(true);
        State().views->Commands().RefreshEnabled();
        QCOMPARE(EnabledTexts(State().views->ValueMenu()), enabled);
    }

    void menuFollowsTheCurrentItemAtTheRequestedPlace()
    {
        OpenSafe("<Category Name=\"K\"><Card Name=\"c\"/></Category>");
        m_program.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_program.window.get()));
        State().views->Tree()->setCurrentItem(Item("c"));
        QWidget *popup = nullptr;
        // Armed before the request, because an open menu holds up the code that opened it. The
        // timer fires inside the menu's own event loop, notes the popup and closes it so that the
        // test can go on. If no menu opens, popup stays null and the comparison fails.
        QTimer::singleShot(0, this, [&popup] {
            popup = QApplication::activePopupWidget();
            if (popup)
                popup->close();
        });
        // The request comes from the top of the tree, over the root, yet the card's menu opens.
        emit State().views->Tree()->customContextMenuRequested(QPoint(2, 2));
        QCOMPARE(popup, State().views->CardMenu());
    }

    void shiftF10OpensTheViewMenus_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("tree") << "tree";
        QTest::newRow("list") << "list";
    }

    // Without a mouse, Shift+F10 opens the same menu as a right click, as on other desktop
    // programs. (The Menu key comes from the window system as a menu request of its own.)
    void shiftF10OpensTheViewMenus()
    {
        QFETCH(QString, view);
        OpenSafe("<Category Name=\"K\"><Card Name=\"c\"><Value Name=\"v\">t</Value></Card>"
                 "</Category>");
        m_program.window->show();
        // Waits for an active window, not just a visible one, since keyboard focus goes only to a
        // widget in the active window.
        QVERIFY(QTest::qWaitForWindowActive(m_program.window.get()));
        State().views->Tree()->setCurrentItem(Item("c"));
        QWidget *target = view == "tree" ? static_cast<QWidget *>(State().views->Tree())
                                         : static_cast<QWidget *>(State().views->List());
        target->setFocus();
        QWidget *popup = nullptr;
        // The timer has to be waiting before the key is sent, as the key press returns only after
        // the menu has closed.
        QTimer::singleShot(0, this, [&popup] {
            popup = QApplication::activePopupWidget();
            if (popup)
                popup->close();
        });
        QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(popup, view == "tree" ? State().views->CardMenu() : State().views->ValueMenu());
    }

    void noMenuWithoutASafe()
    {
        m_program.Start();
        // With no safe open there is no current item to choose a menu for, so the result is null.
        QVERIFY(!State().views->TreeMenu());
        bool popupSeen = false;
        // Should a menu open after all, closing it here lets the test fail at the check below
        // instead of hanging in the menu.
        QTimer::singleShot(0, this, [&popupSeen] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                popupSeen = true;
                popup->close();
            }
        });
        State().views->ShowValueMenu(QPoint(10, 10));
        State().views->ShowTreeMenu(QPoint(10, 10));
        // When no menu opens, neither call runs an event loop. This wait lets the timer fire, so
        // popupSeen is false because it looked, not because it never ran.
        QTest::qWait(10);
        QVERIFY(!popupSeen);
    }
};

// The test class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be
// included here, after the class.
COFFREL_GUI_TEST_MAIN(ViewsTest)
#include "tst_Views.moc"
