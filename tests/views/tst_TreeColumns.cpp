#include "EditingFixture.h"

#include "views/CategoryTreeItem.h"
#include "views/SafeView.h"

#include <QHeaderView>

using namespace EditingTest;
using namespace GuiTest;

namespace {

// Logins out of the safe's order, one card without any, one found by its "User Name".
const QString kSafe
    = QStringLiteral("<Category Name=\"Web\">"
                     "<Card Name=\"Shop\"><Value Name=\"Login\">mike</Value>"
                     "<Value Name=\"URL\">https://shop.example\nsecond line</Value></Card>"
                     "<Card Name=\"Mail\"><Value Name=\"User Name\">Alice</Value></Card>"
                     "<Card Name=\"Blank\"/>"
                     "<Card Name=\"Bank\"><Value Name=\"Login\">zoe</Value></Card></Category>");

QStringList ChildNames(const QTreeWidgetItem *item)
{
    QStringList names;
    for (int index = 0; index < item->childCount(); ++index)
        names.append(item->child(index)->text(kNameColumn));
    return names;
}

} // namespace

// The login and URL columns, and sorting by a column that orders only the view.
class TreeColumnsTest : public QObject, private FixtureOwner
{
    Q_OBJECT

private:
    CategoryTree *Tree() { return State().views->Tree(); }
    void ClickHeader(int column) { emit Tree()->header()->sectionClicked(column); }

private Q_SLOTS:
    void init() { QVERIFY(OpenFresh(kSafe)); }

    void cleanup() { CloseAndReset(); }

    void columnsShowLoginAndUrl()
    {
        QTreeWidgetItem *shop = F().Item("Shop");
        QCOMPARE(shop->text(kLoginColumn), QStringLiteral("mike"));
        QCOMPARE(shop->text(kUrlColumn), QStringLiteral("https://shop.example"));
        QCOMPARE(shop->toolTip(kUrlColumn), QStringLiteral("https://shop.example\nsecond line"));
        QCOMPARE(F().Item("Mail")->text(kLoginColumn), QStringLiteral("Alice"));
        QCOMPARE(F().Item("Web")->text(kLoginColumn), QString());
        // An edited login shows at once: the column reads the card.
        NodeHandle login = FindCardValue(CategoryTree::NodeOf(shop), Schema::kLoginValue);
        QCOMPARE(login.SetText(QStringLiteral("bob")), DomCode::Ok);
        QCOMPARE(shop->text(kLoginColumn), QStringLiteral("bob"));
    }

    void clicksSortUpDownAndBack_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("order");
        const QStringList safeOrder{"Shop", "Mail", "Blank", "Bank"};
        QTest::newRow("login up") << int(kLoginColumn) << 1
                                  << QStringList{"Blank", "Mail", "Shop", "Bank"};
        QTest::newRow("login down")
            << int(kLoginColumn) << 2 << QStringList{"Bank", "Shop", "Mail", "Blank"};
        QTest::newRow("third click: the safe's order") << int(kLoginColumn) << 3 << safeOrder;
        QTest::newRow("name up, letter case aside")
            << int(kNameColumn) << 1 << QStringList{"Bank", "Blank", "Mail", "Shop"};
        QTest::newRow("url up") << int(kUrlColumn) << 1
                                << QStringList{"Mail", "Blank", "Bank", "Shop"};
    }

    // Sorting orders the rows only: the safe's bytes stay as they were and it is not
    // changed; equal keys keep the safe's order.
    void clicksSortUpDownAndBack()
    {
        QFETCH(int, column);
        QFETCH(int, clicks);
        QFETCH(QStringList, order);
        const QByteArray before = State().session.Document().XmlUtf8();
        for (int click = 0; click < clicks; ++click)
            ClickHeader(column);
        QCOMPARE(ChildNames(F().Item("Web")), order);
        QCOMPARE(Tree()->Sort().IsActive(), clicks < 3);
        QCOMPARE(State().session.Document().XmlUtf8(), before);
        QVERIFY(!State().session.IsChanged());
    }

    // A card added while sorted goes last in the safe and takes its sorted place in the
    // view; a category opened later comes sorted too.
    void commandsActOnTheSafesOrder()
    {
        ClickHeader(kNameColumn);
        F().Select("Shop");
        QVERIFY(State().views->CopyBuffer().CopyNodes(F().CurrentNode(), FragmentKind::Card));
        F().Select("Web");
        F().program.window->Dispatch(CommandId::PasteIntoCategory);
        QCOMPARE(ChildNames(F().Item("Web")),
                 (QStringList{"Bank", "Blank", "Mail", "Shop", "Shop"}));
        const NodeHandle web = CategoryTree::NodeOf(F().Item("Web"));
        QStringList safeOrder;
        for (const ShownChild &child : ShownChildren(web))
            safeOrder.append(child.name);
        QCOMPARE(safeOrder, (QStringList{"Shop", "Mail", "Blank", "Bank", "Shop"}));
        Tree()->SetSort(TreeSort());
        QCOMPARE(ChildNames(F().Item("Web")), safeOrder);
    }

    // The window keeps which columns show when it goes; a tree made from that shows the
    // same, in the safe's order.
    void hiddenColumnsAreRemembered()
    {
        QVERIFY(!Tree()->isColumnHidden(kLoginColumn));
        Tree()->setColumnHidden(kUrlColumn, true);
        ClickHeader(kLoginColumn);
        F().program.Stop();
        QVERIFY(!State().window.treeHeader.isEmpty());
        CategoryTree tree;
        tree.RestoreColumns(State().window.treeHeader);
        QVERIFY(tree.isColumnHidden(kUrlColumn));
        QVERIFY(!tree.isColumnHidden(kLoginColumn));
        QVERIFY(!tree.isColumnHidden(kNameColumn));
        QVERIFY(!tree.header()->isSortIndicatorShown());
        QVERIFY(!tree.Sort().IsActive());
    }
};

QTEST_MAIN(TreeColumnsTest)
#include "tst_TreeColumns.moc"
