/*
 * Runs the commands that add, edit, delete, copy and paste categories and cards, then compares the
 * tree, the value list, the XML and the session's changed flag with what is expected. A new kSafe
 * is opened before every slot and every data row, so no slot builds on another's edits. Answers
 * for dialogs and message boxes are queued first, because the command that asks runs the dialog to
 * its end before it returns. Expected trees are lists of lines indented by two spaces a level; *
 * marks the current item, and in these lists the items above it carry +.
 */
#include "EditingFixture.h"

#include "document/CardTemplates.h"
#include "views/TreeCommands.h"

using namespace EditingTest;
using namespace GuiTest;

namespace {

// Web holds the card Mail and the category Shops, Shops holds Books, and Bank stands beside Web.
// The text has two top-level elements, so it is content for the Cards element and no document by
// itself. The counts in deleteNamesWhatGoes_data() and the expected trees depend on this layout,
// so a change here has to be carried through them.
const QString kSafe
    = QStringLiteral("<Category Name=\"Web\" Descr=\"Sites\">"
                     "<Card Name=\"Mail\"><Value Name=\"Login\">me</Value></Card>"
                     "<Category Name=\"Shops\" Descr=\"\"><Card Name=\"Books\"/></Category>"
                     "</Category>"
                     "<Card Name=\"Bank\"><Value Name=\"PIN\">1234</Value>"
                     "<Value Name=\"ActualPassword\">Yes</Value></Card>");

// Answers the next Add Card dialog with a name and a template. The row serves both as the position
// in the dialog's template list and as the index into CardTemplates, so the two must keep the same
// order.
void QueueCard(const QString &name, int templateRow)
{
    // Both arguments are captured by value because the script is played only after QueueCard() has
    // returned. Clearing the selection first leaves the wanted template as the only selected one,
    // whatever the dialog had selected when it opened.
    ModalDialog::QueueScript([name, templateRow](ModalDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("cardName"))->setText(name);
        auto *templates = dialog.findChild<QTreeWidget *>(QStringLiteral("templates"));
        templates->clearSelection();
        templates->topLevelItem(templateRow)->setSelected(true);
        dialog.accept();
    });
}

// The value names of a template's blank card, in order.
QStringList TemplateValueNames(int row)
{
    // Parses the template's own XML instead of repeating its names here, so the expectation
    // follows a changed template. One that does not parse gives an empty list, which the row count
    // check in cardFromEveryTemplate() then meets.
    SafeDocument card;
    if (SafeDocument::Parse(QString::fromUtf16(CardTemplates[row].xml), &card) != DomCode::Ok)
        return {};
    QStringList names;
    const NodeList values = card.RootNode().Children();
    for (int index = 0; index < values.Count(); ++index)
        names.append(GetAttributeText(values.Item(index), Schema::kNameAttribute).text);
    return names;
}

} // namespace

// Adding, editing, deleting, copying and pasting categories and cards from the tree.
class TreeCommandsTest : public QObject, private FixtureOwner
{
    Q_OBJECT

private Q_SLOTS:
    // When this check fails, Qt Test skips the slot, so no slot runs on a safe that did not open.
    void init() { QVERIFY(OpenFresh(kSafe)); }

    // Qt Test calls this after a slot that failed or returned early too, so slots need no tidying
    // of their own at each exit.
    void cleanup() { CloseAndReset(); }

    void addCategoryGoesLastAndBecomesCurrent_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("xml");
        // The first row looks only for the new element, since the slot also checks that it ends
        // the XML. The second row spells out all of Shops, which proves that New comes after Books
        // inside its parent.
        QTest::newRow("root") << "Safe"
                              << "Codes"
                              << QStringList{"+Safe",       "  Web",  "    Mail", "    Shops",
                                             "      Books", "  Bank", "  *New"}
                              << "<Category Name=\"New\" Descr=\"Codes\"/>";
        QTest::newRow("category, empty description")
            << "Shops"
            << "" << QStringList{"+Safe",       "  +Web",     "    Mail", "    +Shops",
                                 "      Books", "      *New", "  Bank"}
            << "<Category Name=\"Shops\" Descr=\"\"><Card Name=\"Books\"/>"
               "<Category Name=\"New\" Descr=\"\"/></Category>";
    }

    void addCategoryGoesLastAndBecomesCurrent()
    {
        QFETCH(QString, at);
        QFETCH(QString, description);
        QFETCH(QStringList, tree);
        QFETCH(QString, xml);
        F().Select(at);
        // Switched on before the command so that the row check further down can compare the
        // description's text.
        State().views->Switches().showValues = true;
        QueueTwoFields("New", description);
        State().views->TreeItems().AddCategory();
        QCOMPARE(F().Tree(), tree);
        // Printed() brings the expected fragment into the form CardsXml() returns, so a plain text
        // search is enough.
        const QString printed = Fixture::Printed(xml);
        QVERIFY2(F().CardsXml().contains(printed), qPrintable(F().CardsXml()));
        // A category added at the root is the last child of Cards.
        if (at == "Safe")
            QVERIFY(F().CardsXml().endsWith(printed));
        // Square brackets mark a selected row. The one description row shows that the list has
        // moved on to the new category and no longer shows the item selected before.
        QCOMPARE(F().Rows(), QStringList{"[Description=" + description + "]"});
        QVERIFY(State().session.IsChanged());
    }

    void cancelledDialogsChangeNothing_data()
    {
        // Commands travel through the table as int and are cast back to CommandId in the slot.
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("command");
        QTest::newRow("add category") << "Web" << int(CommandId::AddCategory);
        QTest::newRow("add card") << "Web" << int(CommandId::AddCard);
        QTest::newRow("edit category") << "Web" << int(CommandId::EditCategory);
        QTest::newRow("edit card") << "Mail" << int(CommandId::EditCard);
        QTest::newRow("add value") << "Mail" << int(CommandId::AddValueToCard);
    }

    // The XML is recorded before the selection and the tree after it, because selecting an item
    // moves the * and can add + marks. Only the command itself can then make the second tree
    // differ from the first.
    void cancelledDialogsChangeNothing()
    {
        QFETCH(QString, at);
        QFETCH(int, command);
        const QString before = F().CardsXml();
        F().Select(at);
        const QStringList tree = F().Tree();
        QueueCancel();
        Window().Dispatch(CommandId(command));
        QCOMPARE(F().CardsXml(), before);
        QCOMPARE(F().Tree(), tree);
        QVERIFY(!State().session.IsChanged());
    }

    void cardFromEveryTemplate_data()
    {
        QTest::addColumn<int>("row");
        // The loop makes one data row per template, so a template added to the array is tested
        // without a change here.
        for (int row = 0; row < kCardTemplateCount; ++row)
            QTest::newRow(qPrintable(QString::fromUtf16(CardTemplates[row].name))) << row;
    }

    void cardFromEveryTemplate()
    {
        QFETCH(int, row);
        F().Select("Shops");
        State().views->Switches().showValues = true;
        QueueCard("My card", row);
        State().views->TreeItems().AddCard();
        QCOMPARE(F().Tree(), (QStringList{"+Safe", "  +Web", "    Mail", "    +Shops",
                                          "      Books", "      *My card", "  Bank"}));
        QVERIFY(State().session.IsChanged());
        const NodeHandle card = F().CurrentNode();
        QVERIFY(IsCard(card));
        QCOMPARE(GetAttributeText(card, Schema::kNameAttribute).text, QString("My card"));
        // The tree lines above show where the item went; this compares the document's side, where
        // the card's parent must be the very node that the Shops item stands for.
        QCOMPARE(card.Parent(), CategoryTree::NodeOf(F().Item("Shops")));
        // The list shows the new card's values, a fresh password among them.
        const QStringList names = TemplateValueNames(row);
        // Checked before the loop, so that each index below has both a name and a list row.
        QCOMPARE(State().views->List()->RowCount(), names.size());
        for (int index = 0; index < names.size(); ++index) {
            const QTreeWidgetItem *item = State().views->List()->topLevelItem(index);
            QCOMPARE(item->text(0), names[index]);
            // The password is generated for the new card, so its text cannot be known here and
            // only its length is compared, with the generator's setting. ActualPassword must start
            // as kNo.
            if (names[index] == Schema::kPasswordValue)
                QCOMPARE(item->text(1).size(), qsizetype(State().settings.generator.length));
            if (names[index] == Schema::kActualPasswordValue)
                QCOMPARE(item->text(1), Schema::kNo);
        }
    }

    void editCategoryRenamesInPlace()
    {
        F().Select("Web");
        State().views->Switches().showValues = true;
        // The item's address is kept across the edit. Finding the same address under the new name
        // proves that the item was relabelled and not replaced by a new one.
        QTreeWidgetItem *item = F().Item("Web");
        QueueTwoFields("Internet", "All sites");
        State().views->TreeItems().EditCategory();
        QCOMPARE(F().Item("Internet"), item);
        QCOMPARE(F().Rows(), QStringList{"[Description=All sites]"});
        // Web is the first element in kSafe, so finding its new tag at the very start also shows
        // that the category kept its place.
        QVERIFY(F().CardsXml().startsWith("<Category Name=\"Internet\" Descr=\"All sites\">"));
        QVERIFY(State().session.IsChanged());
    }

    // Confirms the dialog without touching a field. Writing the fields back regardless would show
    // up here: the 300-character name would come back shortened, or an empty Descr attribute would
    // appear where there was none.
    void editConfirmedUnchangedKeepsTheSafe()
    {
        // A name longer than the field's limit, and a category without a description.
        const QString longName(300, QLatin1Char('n'));
        QVERIFY(F().Open("<Category Name=\"" + longName + "\"/>", "long.cfl"));
        F().Select(longName);
        const QString before = F().CardsXml();
        QueueOk();
        State().views->TreeItems().EditCategory();
        QCOMPARE(F().CardsXml(), before);
        QVERIFY(!State().session.IsChanged());
    }

    void editCardKeepsTheList()
    {
        F().Select("Bank");
        State().views->Switches().showValues = true;
        // Select() filled the list before the switch was changed, so it is filled again here. Row
        // 1 is selected after that, because the final check expects that selection to survive the
        // renaming of the card.
        State().views->RefreshValueList();
        F().SelectRows({1});
        QueueFields({{"text", "Savings"}});
        State().views->TreeItems().EditCard();
        QCOMPARE(F().CurrentText(), QString("Savings"));
        QCOMPARE(F().Rows(), (QStringList{"PIN=1234", "[ActualPassword=Yes]"}));
        QVERIFY(F().CardsXml().contains("<Card Name=\"Savings\"><Value Name=\"PIN\">"));
        QVERIFY(State().session.IsChanged());
    }

    // The question says what goes with the item, each count with the word that fits it.
    void deleteNamesWhatGoes_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("details");
        // Web counts cards at every depth: Mail directly and Books inside Shops make 2, and Login
        // is the only value. The nested category itself is not mentioned. Shops gives the mixed
        // case, singular for 1 card and plural for 0 values.
        QTest::newRow("category") << "Web"
                                  << "\"Web\" goes with everything in it: 2 cards and 1 value.";
        QTest::newRow("category, one card")
            << "Shops"
            << "\"Shops\" goes with everything in it: 1 card and 0 values.";
        QTest::newRow("card, one value") << "Mail"
                                         << "\"Mail\" goes with its 1 value.";
        QTest::newRow("card, two values") << "Bank"
                                          << "\"Bank\" goes with its 2 values.";
    }

    void deleteNamesWhatGoes()
    {
        QFETCH(QString, item);
        QFETCH(QString, details);
        F().Select(item);
        // Answering No leaves the safe as it was; only the wording of the question matters here.
        MessageBox::QueueAnswer(MessageBox::Answer::No);
        State().views->TreeItems().DeleteTreeItem();
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        // A failed comparison leaves the slot, so first() below is not reached with an empty list.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().informative, details);
    }

    void deleteTakesTheSubtree_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("xml");
        QTest::newRow("yes") << int(MessageBox::Answer::Yes) << QStringList{"+Safe", "  Bank"}
                             << "<Card Name=\"Bank\"><Value Name=\"PIN\">1234</Value>"
                                "<Value Name=\"ActualPassword\">Yes</Value></Card>";
        // An empty XML text stands for "unchanged": the slot then compares with the XML taken
        // before the command and expects the changed flag to stay off.
        QTest::newRow("no") << int(MessageBox::Answer::No)
                            << QStringList{"+Safe",     "  *Web",      "    Mail",
                                           "    Shops", "      Books", "  Bank"}
                            << QString();
    }

    void deleteTakesTheSubtree()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, tree);
        QFETCH(QString, xml);
        const QString before = F().CardsXml();
        F().Select("Web");
        MessageBox::QueueAnswer(MessageBox::Answer(answer));
        State().views->TreeItems().DeleteTreeItem();
        const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, Texts::kDeleteQuestion);
        QCOMPARE(shown.first().icon, MessageBox::Icon::Question);
        QStringList lines = F().Tree();
        // The tree picks the new current item itself; only which items remain matters.
        for (QString &line : lines)
            line.remove(QLatin1Char('*'));
        // The expected lines lose their marks as well, since the "no" row still has one on Web.
        for (QString &line : tree)
            line.remove(QLatin1Char('*'));
        QCOMPARE(lines, tree);
        QCOMPARE(F().CardsXml(), xml.isEmpty() ? before : Fixture::Printed(xml));
        QCOMPARE(State().session.IsChanged(), xml.size() > 0);
        // The list shows whatever item is current now.
        QCOMPARE(State().views->List()->RowCount() > 0, !F().CurrentNode().IsNull());
    }

    void pasteFollowsTheRules_data()
    {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("pasted");
        // Together the six rows give the whole table: the root takes a category but no card, a
        // category takes both, and a card takes neither.
        QTest::newRow("category on root") << "Shops"
                                          << "Safe" << true;
        QTest::newRow("card on root") << "Mail"
                                      << "Safe" << false;
        QTest::newRow("category on category") << "Shops"
                                              << "Web" << true;
        QTest::newRow("card on category") << "Bank"
                                          << "Shops" << true;
        QTest::newRow("card on card") << "Bank"
                                      << "Mail" << false;
        QTest::newRow("category on card") << "Shops"
                                          << "Mail" << false;
    }

    void pasteFollowsTheRules()
    {
        QFETCH(QString, copied);
        QFETCH(QString, target);
        QFETCH(bool, pasted);
        F().Select(copied);
        // The kind passed has to match the current item, so it is worked out from the node.
        // Copying by itself must not mark the session as changed.
        State().views->Moves().CopyTreeItem(IsCard(F().CurrentNode()) ? FragmentKind::Card
                                                                      : FragmentKind::Category);
        QVERIFY(!State().session.IsChanged());
        const QString copiedXml = F().CurrentNode().XmlText();
        const QString before = F().CardsXml();
        F().Select(target);
        QTreeWidgetItem *targetItem = F().Item(target);
        // The count before the paste is also the index the copy must get. Web has two children,
        // Mail and Shops, so a copy pasted there has to be child(2).
        const int children = targetItem->childCount();
        // The target's type picks the command. The root is no card, so it goes through
        // PasteIntoCategory() like a category.
        if (IsCard(F().CurrentNode()))
            State().views->Moves().PasteIntoCard();
        else
            State().views->Moves().PasteIntoCategory();
        QCOMPARE(State().session.IsChanged(), pasted);
        // A refused paste ends here with the XML untouched; the checks below apply only to a copy
        // that exists.
        if (!pasted) {
            QCOMPARE(F().CardsXml(), before);
            return;
        }
        QCOMPARE(targetItem->childCount(), children + 1);
        QCOMPARE(State().views->Tree()->currentItem(), targetItem->child(children));
        QCOMPARE(F().CurrentText(), copied);
        QCOMPARE(F().CurrentNode().XmlText(), copiedXml);
        // The root item has no category of its own, so a copy pasted there must have the Cards
        // element as its parent.
        QCOMPARE(F().CurrentNode().Parent(), target == "Safe"
                                                 ? CardsElement(State().session.Document())
                                                 : CategoryTree::NodeOf(targetItem));
        // The copied item stays where it was, beside its copy.
        QCOMPARE(F().CardsXml().count(copiedXml), 2);
    }

    // Pastes the same copy of Web into Web twice. The second paste happens when Web already
    // contains a copy, yet it must add the category as it was when copied, without that inner Web.
    void categoryPastedIntoItselfIsTheCopiedSnapshot()
    {
        F().Select("Web");
        State().views->Moves().CopyTreeItem(FragmentKind::Category);
        State().views->Moves().PasteIntoCategory();
        // The first paste made the inner copy current, so the outer Web is selected again;
        // otherwise the second copy would land one level deeper.
        F().Select("Web");
        State().views->Moves().PasteIntoCategory();
        QCOMPARE(F().Tree(),
                 (QStringList{"+Safe", "  +Web", "    Mail", "    Shops", "      Books", "    Web",
                              "      Mail", "      Shops", "        Books", "    *Web",
                              "      Mail", "      Shops", "        Books", "  Bank"}));
        const QString web = QStringLiteral(
            "<Category Name=\"Web\" Descr=\"Sites\"><Card Name=\"Mail\">"
            "<Value Name=\"Login\">me</Value></Card><Category Name=\"Shops\" Descr=\"\">"
            "<Card Name=\"Books\"/></Category></Category>");
        // chopped(11) removes the closing </Category> tag, which is 11 characters long, so that
        // two whole copies fit in before it is put back.
        QVERIFY(F().CardsXml().startsWith(
            Fixture::Printed(web.chopped(11) + web + web + "</Category>")));
    }

    void pastedCategoryShowsEveryCardUnderTheFilter()
    {
        QVERIFY(F().Open("<Category Name=\"K\"><Card Name=\"Actual\">"
                         "<Value Name=\"ActualPassword\">Yes</Value></Card></Category>",
                         "filter.cfl"));
        F().Select("K");
        State().views->Moves().CopyTreeItem(FragmentKind::Category);
        // The filter hides the card whose ActualPassword is Yes, which leaves the original K
        // without a child item. The pasted K must still show its card, hence the two different K
        // entries in the expected tree.
        F().program.window->Dispatch(CommandId::ShowNotActual);
        QVERIFY(!F().Item("Actual"));
        F().Select("Safe");
        State().views->Moves().PasteIntoCategory();
        QCOMPARE(F().Tree(), (QStringList{"+Safe", "  K", "  *K", "    Actual"}));
        QVERIFY(State().session.IsChanged());
    }

    void pasteIntoASafeOpenedLater()
    {
        F().Select("Bank");
        State().views->Moves().CopyTreeItem(FragmentKind::Card);
        // Opening another safe replaces the one Bank was copied from, so the copy has to last
        // beyond its source document.
        QVERIFY(F().Open("<Category Name=\"Other\"/>", "other.cfl"));
        F().Select("Other");
        State().views->Moves().PasteIntoCategory();
        QCOMPARE(F().Tree(), (QStringList{"+Safe", "  +Other", "    *Bank"}));
        QCOMPARE(F().CardsXml(),
                 QString("<Category Name=\"Other\"><Card Name=\"Bank\"><Value Name=\"PIN\">1234"
                         "</Value><Value Name=\"ActualPassword\">Yes</Value></Card></Category>"));
        QVERIFY(State().session.IsChanged());
    }

    void addValueFromTheCardMenu()
    {
        F().Select("Mail");
        State().views->Switches().showValues = true;
        QueueTwoFields("Password", "");
        Window().Dispatch(CommandId::AddValueToCard);
        QCOMPARE(F().Rows(), (QStringList{"[Login=me]", "Password="}));
        // The searched text stops right after the name, which leaves open how an element with
        // empty text is closed.
        QVERIFY(F().CardsXml().contains(
            "<Card Name=\"Mail\"><Value Name=\"Login\">me</Value><Value Name=\"Password\""));
        QVERIFY(State().session.IsChanged());
    }

    void menuCommandsReachTheirItems_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("current");
        QTest::newRow("add category at root") << "Safe" << int(CommandId::AddCategory) << "N";
        QTest::newRow("add card") << "Web" << int(CommandId::AddCard) << "N";
        QTest::newRow("edit category") << "Web" << int(CommandId::EditCategory) << "N";
        QTest::newRow("edit card") << "Mail" << int(CommandId::EditCard) << "N";
    }

    void menuCommandsReachTheirItems()
    {
        QFETCH(QString, at);
        QFETCH(int, command);
        QFETCH(QString, current);
        F().Select(at);
        // One set of fields serves all four dialogs: categories are named in firstText, an edited
        // card in text and a new card in cardName. Entries for fields that the open dialog lacks
        // must therefore do no harm.
        QueueFields({{"firstText", "N"}, {"text", "N"}, {"cardName", "N"}});
        Window().Dispatch(CommandId(command));
        QCOMPARE(F().CurrentText(), current);
        QVERIFY(State().session.IsChanged());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its meta-object code has to be included after the
// class; without it the test would not link.
COFFREL_GUI_TEST_MAIN(TreeCommandsTest)
#include "tst_TreeCommands.moc"
