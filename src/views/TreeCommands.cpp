/*
 * Carries out the add, rename and delete commands on the tree's current item. Each command checks
 * what the current node is, then asks in a modal dialog and returns with nothing changed if the
 * user declines. Only then does it open a SessionEdit, which lives until the method returns,
 * change the document and bring the tree or the value list into line. Added and deleted items
 * reach the tree only once the document took the change; a renamed item takes its new text
 * whatever the write gave.
 */
#include "views/TreeCommands.h"

#include "dialogs/CardAddingDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ModalDialog.h"
#include "dialogs/OneFieldDialog.h"
#include "dialogs/TwoFieldDialog.h"
#include "document/CardTemplates.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "generator/PasswordGenerator.h"
#include "resources/Plural.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/SessionEdit.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/SafeView.h"

namespace {

// Where new categories go: the current category, or Cards while the root is current.
NodeHandle CategoryTarget(const SafeView &views)
{
    QTreeWidgetItem *item = views.Tree()->currentItem();
    if (!item)
        return NodeHandle();
    const NodeHandle node = CategoryTree::NodeOf(item);
    return node.IsNull() ? CardsElement(views.Session().Document()) : node;
}

// An attribute the user left as it was is not written, so a category without a
// description does not gain an empty one by being looked at.
void WriteIfChanged(NodeHandle node, const QString &attribute, const QString &text)
{
    const AttributeText before = GetAttributeText(node, attribute);
    if (before.code == DomCode::Ok && before.text == text)
        return;
    // The test above needs a successful read, so a missing attribute needs its own: missing with
    // an empty text writes nothing, missing with "Work" goes on to the write.
    if (before.code == DomCode::Absent && text.isEmpty())
        return;
    // The item is renamed whatever the write gives, so tree and safe never disagree on
    // what the user was told happened.
    (void)SetAttributeText(node, attribute, text);
}

} // namespace

void TreeCommands::AddCategory()
{
    QTreeWidgetItem *item = m_view.Tree()->currentItem();
    const NodeHandle parent = CategoryTarget(m_view);
    // The current item is needed as well as the node, since the new tree item goes under it. A
    // card takes no categories, so the command ends before the dialog.
    if (!item || parent.IsNull() || IsCard(parent))
        return;
    TwoFieldDialog dialog(m_view.Window(), m_view.Settings().generator);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SessionEdit edit(m_view.Session(), Texts::kAddCategoryItem);
    const NodeHandle category
        = NewCategory(m_view.Session().Document(), dialog.FirstText(), dialog.SecondText());
    if (category.IsNull())
        return;
    // The copy is there because parent is const; it stands for the same element. The tree item
    // gets the handle the append returns, not the one passed in.
    const NodeHandle added = NodeHandle(parent).AppendChild(category);
    if (added.IsNull())
        return;
    // While the root is current, the new item hangs under the root item although its node went
    // into the Cards element: in the tree, the root stands for that element.
    QTreeWidgetItem *newItem
        = m_view.Tree()->InsertTreeItem(item, dialog.FirstText(), TreeItemKind::Category, added);
    m_view.MakeItemCurrent(newItem);
}

void TreeCommands::AddCard()
{
    QTreeWidgetItem *item = m_view.Tree()->currentItem();
    const NodeHandle parent = m_view.CurrentNode();
    // Cards live in categories only: the root and cards offer no Add Card.
    if (parent.IsNull() || IsCard(parent))
        return;
    CardAddingDialog dialog(m_view.Window(), m_view.Settings().generator);
    dialog.SetTemplates(CardTemplates);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SessionEdit edit(m_view.Session(), Texts::kAddCardItem);
    // The parent is handed over here, so no append follows as it does in AddCategory(); the tree
    // item is made from the card given back.
    const MakeCardResult made
        = MakeCardFromTemplate(dialog.TemplateIndex(), dialog.CardName(), parent,
                               GeneratorSource(m_view.Settings().generator));
    if (made.code != DomCode::Ok || made.card.IsNull())
        return;
    QTreeWidgetItem *newItem
        = m_view.Tree()->InsertTreeItem(item, dialog.CardName(), TreeItemKind::Card, made.card);
    m_view.MakeItemCurrent(newItem);
}

void TreeCommands::EditCategory()
{
    QTreeWidgetItem *item = m_view.Tree()->currentItem();
    const NodeHandle node = m_view.CurrentNode();
    if (node.IsNull())
        return;
    const QString name = NameOf(node);
    const QString description = DescriptionOf(node);
    TwoFieldDialog dialog(m_view.Window(), m_view.Settings().generator);
    dialog.SetFirstLabel(Texts::kNameLabel);
    dialog.SetSecondLabel(Texts::kDescriptionLabel);
    dialog.SetFirstText(name);
    dialog.SetSecondText(description);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Accepting both texts unchanged ends here, before any edit is opened.
    if (dialog.FirstText() == name && dialog.SecondText() == description)
        return;
    SessionEdit edit(m_view.Session(), Texts::kEditItem);
    WriteIfChanged(node, Schema::kNameAttribute, dialog.FirstText());
    WriteIfChanged(node, Schema::kDescriptionAttribute, dialog.SecondText());
    item->setText(0, dialog.FirstText());
    // For a category the value list shows the description, which may just have changed. EditCard()
    // needs no such call, as the list shows a card's values and not its name.
    m_view.RefreshValueList();
}

void TreeCommands::EditCard()
{
    QTreeWidgetItem *item = m_view.Tree()->currentItem();
    const NodeHandle node = m_view.CurrentNode();
    if (node.IsNull())
        return;
    const QString name = NameOf(node);
    OneFieldDialog dialog(m_view.Window(), m_view.Settings().generator);
    dialog.SetLabel(Texts::kNameLabel);
    dialog.SetText(name);
    if (dialog.exec() != QDialog::Accepted || dialog.Text() == name)
        return;
    SessionEdit edit(m_view.Session(), Texts::kEditItem);
    WriteIfChanged(node, Schema::kNameAttribute, dialog.Text());
    item->setText(0, dialog.Text());
}

namespace {

struct Contents
{
    int cards = 0;
    int values = 0;
};

// What goes with a category or card: the cards and values anywhere under it.
void CountContents(const NodeHandle &node, Contents &contents)
{
    // Adds to the totals it is given, so the caller starts from zeros, and the node it starts from
    // is not counted. It goes down through categories and stops at cards, where each child element
    // is one value and is not entered. A category with cards of 3 and 2 values and a subcategory
    // with one card of 1 value gives 3 cards and 6 values.
    const NodeList children = node.Children();
    for (int index = 0; index < children.Count(); ++index) {
        const NodeHandle child = children.Item(index);
        if (!child.IsElement())
            continue;
        if (IsCard(node)) {
            ++contents.values;
            continue;
        }
        if (IsCard(child))
            ++contents.cards;
        CountContents(child, contents);
    }
}

// The line under "Delete?" that says what goes.
QString DeleteDetails(const NodeHandle &node)
{
    Contents contents;
    CountContents(node, contents);
    const QString name = NameOf(node);
    const QString values = Counted(contents.values, Texts::kValueCount, Texts::kValuesCount);
    // The count of cards is left out for a card, which holds none.
    if (IsCard(node))
        return Texts::kDeleteCardDetails.arg(name, values);
    return Texts::kDeleteDetails.arg(
        name, Counted(contents.cards, Texts::kCardCount, Texts::kCardsCount), values);
}

} // namespace

void TreeCommands::DeleteTreeItem()
{
    QTreeWidgetItem *item = m_view.Tree()->currentItem();
    const NodeHandle node = m_view.CurrentNode();
    if (node.IsNull())
        return;
    const MessageBox::Answer answer
        = MessageBox::Show(m_view.Window(), Texts::kDeleteQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNo, {DeleteDetails(node), {}});
    if (answer != MessageBox::Answer::Yes)
        return;
    SessionEdit edit(m_view.Session(), Texts::kDeleteItem);
    NodeHandle parent = node.Parent();
    // If the removal fails, the item stays in the tree, as its node is still in the safe.
    if (parent.IsNull() || parent.RemoveChild(node) != DomCode::Ok)
        return;
    // The parent must be read before the delete, which frees the item with its children and takes
    // them out of the tree. It becomes current only if the tree is left without a current item.
    QTreeWidgetItem *parentItem = item->parent();
    delete item;
    if (!m_view.Tree()->currentItem() && parentItem)
        m_view.Tree()->setCurrentItem(parentItem);
    if (parentItem)
        m_view.Tree()->scrollToItem(parentItem, QAbstractItemView::PositionAtTop);
    // The tree picks the next current item itself; the list follows whichever it chose.
    m_view.RefreshValueList();
}

void TreeCommands::AddValue()
{
    const NodeHandle card = m_view.CurrentNode();
    // A value under a category would show as a category item; only cards hold values.
    if (card.IsNull() || !IsCard(card))
        return;
    TwoFieldDialog dialog(m_view.Window(), m_view.Settings().generator);
    dialog.SetSecondLabel(Texts::kValueLabel);
    dialog.SetStrengthShownFor(Schema::kPasswordValue);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const NodeHandle value
        = NewValue(m_view.Session().Document(), dialog.FirstText(), dialog.SecondText());
    if (value.IsNull())
        return;
    // Opened only once the value exists, so a value that could not be made opens no edit.
    SessionEdit edit(m_view.Session(), Texts::kAddValueItem);
    if (NodeHandle(card).AppendChild(value).IsNull())
        return;
    // The list is rebuilt from the card, which brings in the new row; the tree has no items for
    // values, so it stays as it is.
    m_view.RefreshValueList();
}
