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
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/SessionEdit.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"
#include "views/ViewUpdates.h"
#include "views/Workspace.h"

namespace {

QTreeWidgetItem *CurrentItem(const Workspace &views)
{
    return views.tree ? views.tree->currentItem() : nullptr;
}

NodeHandle CurrentNode(const Workspace &views)
{
    return CategoryTree::NodeOf(CurrentItem(views));
}

// Where new categories go: the current category, or Cards while the root is current.
NodeHandle CategoryTarget(const Workspace &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    if (!item)
        return NodeHandle();
    const NodeHandle node = CategoryTree::NodeOf(item);
    return node.IsNull() ? CardsElement(views.session.Document()) : node;
}

PasteTarget PasteTargetOf(const Workspace &views)
{
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return PasteTarget::RootItem;
    return IsCard(node) ? PasteTarget::Card : PasteTarget::Category;
}

// An attribute the user left as it was is not written, so a category without a
// description does not gain an empty one by being looked at.
void WriteIfChanged(NodeHandle node, const QString &attribute, const QString &text)
{
    const AttributeText before = GetAttributeText(node, attribute);
    if (before.code == DomCode::Ok && before.text == text)
        return;
    if (before.code == DomCode::Absent && text.isEmpty())
        return;
    // The item is renamed whatever the write gives, so tree and safe never disagree on
    // what the user was told happened.
    (void)SetAttributeText(node, attribute, text);
}

} // namespace

void AddCategory(Workspace &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle parent = CategoryTarget(views);
    if (!item || parent.IsNull() || IsCard(parent))
        return;
    TwoFieldDialog dialog(views.window, views.settings.generator);
    if (dialog.Show() != QDialog::Accepted)
        return;
    SessionEdit edit(views.session, Texts::kAddCategoryItem);
    const NodeHandle category
        = NewCategory(views.session.Document(), dialog.FirstText(), dialog.SecondText());
    if (category.IsNull())
        return;
    const NodeHandle added = NodeHandle(parent).AppendChild(category);
    if (added.IsNull())
        return;
    QTreeWidgetItem *newItem
        = views.tree->InsertTreeItem(item, dialog.FirstText(), TreeItemKind::Category, added);
    MakeItemCurrent(views, newItem);
}

void AddCard(Workspace &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle parent = CurrentNode(views);
    // Cards live in categories only: the root and cards offer no Add Card.
    if (parent.IsNull() || IsCard(parent))
        return;
    CardAddingDialog dialog(views.window, views.settings.generator);
    dialog.SetTemplates(CardTemplates);
    if (dialog.Show() != QDialog::Accepted)
        return;
    SessionEdit edit(views.session, Texts::kAddCardItem);
    const MakeCardResult made
        = MakeCardFromTemplate(dialog.TemplateIndex(), dialog.CardName(), parent,
                               GeneratorSource(views.settings.generator));
    if (made.code != DomCode::Ok || made.card.IsNull())
        return;
    QTreeWidgetItem *newItem
        = views.tree->InsertTreeItem(item, dialog.CardName(), TreeItemKind::Card, made.card);
    MakeItemCurrent(views, newItem);
}

void EditCategory(Workspace &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    const QString name = NameOf(node);
    const QString description = DescriptionOf(node);
    TwoFieldDialog dialog(views.window, views.settings.generator);
    dialog.SetFirstLabel(Texts::kNameLabel);
    dialog.SetSecondLabel(Texts::kDescriptionLabel);
    dialog.SetFirstText(name);
    dialog.SetSecondText(description);
    if (dialog.Show() != QDialog::Accepted)
        return;
    if (dialog.FirstText() == name && dialog.SecondText() == description)
        return;
    SessionEdit edit(views.session, Texts::kEditItem);
    WriteIfChanged(node, Schema::kNameAttribute, dialog.FirstText());
    WriteIfChanged(node, Schema::kDescriptionAttribute, dialog.SecondText());
    item->setText(0, dialog.FirstText());
    RefreshValueList(views);
}

void EditCard(Workspace &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    const QString name = NameOf(node);
    OneFieldDialog dialog(views.window, views.settings.generator);
    dialog.SetLabel(Texts::kNameLabel);
    dialog.SetText(name);
    if (dialog.Show() != QDialog::Accepted || dialog.Text() == name)
        return;
    SessionEdit edit(views.session, Texts::kEditItem);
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
    if (IsCard(node))
        return Texts::kDeleteCardDetails.arg(name).arg(contents.values);
    return Texts::kDeleteDetails.arg(name).arg(contents.cards).arg(contents.values);
}

} // namespace

void DeleteTreeItem(Workspace &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    const MessageBox::Answer answer
        = MessageBox::Show(views.window, Texts::kDeleteQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNo, {DeleteDetails(node), {}});
    if (answer != MessageBox::Answer::Yes)
        return;
    SessionEdit edit(views.session, Texts::kDeleteItem);
    NodeHandle parent = node.Parent();
    if (parent.IsNull() || parent.RemoveChild(node) != DomCode::Ok)
        return;
    QTreeWidgetItem *parentItem = item->parent();
    delete item;
    if (!views.tree->currentItem() && parentItem)
        views.tree->setCurrentItem(parentItem);
    if (parentItem)
        views.tree->scrollToItem(parentItem, QAbstractItemView::PositionAtTop);
    // The tree picks the next current item itself; the list follows whichever it chose.
    RefreshValueList(views);
}

void CopyTreeItem(Workspace &views, FragmentKind kind)
{
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    if (views.copyBuffer.CopyNodes(node, kind))
        ShowCut(views);
}

void PasteIntoCategory(Workspace &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle target = CategoryTarget(views);
    const PasteTarget where = PasteTargetOf(views);
    if (!item || target.IsNull() || where == PasteTarget::Card)
        return;
    // Values pasted here would turn into categories; the menu offers only what fits.
    if (!views.copyBuffer.CanPaste(where, true) || views.copyBuffer.RefusesTarget(target))
        return;
    const bool moves = views.copyBuffer.MovesInto(target);
    QList<NodeHandle> pasted;
    {
        SessionEdit edit(views.session, moves ? Texts::kMoveStep : Texts::kPasteItem);
        pasted = views.copyBuffer.PasteInto(target);
    }
    if (pasted.isEmpty() || pasted.first().IsNull())
        return;
    // A pasted category shows all its cards, whatever the not-actual filter hides.
    QTreeWidgetItem *newItem
        = PlaceItems(views, item, pasted.mid(0, 1), moves ? Placing::Moved : Placing::Added);
    ShowCut(views);
    MakeItemCurrent(views, newItem);
}

void PasteIntoCard(Workspace &views)
{
    const NodeHandle card = CurrentNode(views);
    if (card.IsNull() || !IsCard(card))
        return;
    if (!views.copyBuffer.CanPaste(PasteTarget::Card, true) || views.copyBuffer.RefusesTarget(card))
        return;
    const bool moves = views.copyBuffer.MovesInto(card);
    SessionEdit edit(views.session, moves ? Texts::kMoveStep : Texts::kPasteItem);
    if (views.copyBuffer.PasteInto(card).isEmpty())
        return;
    RefreshValueList(views);
}

void AddValue(Workspace &views)
{
    const NodeHandle card = CurrentNode(views);
    // A value under a category would show as a category item; only cards hold values.
    if (card.IsNull() || !IsCard(card))
        return;
    TwoFieldDialog dialog(views.window, views.settings.generator);
    dialog.SetSecondLabel(Texts::kValueLabel);
    dialog.SetStrengthShownFor(Schema::kPasswordValue);
    if (dialog.Show() != QDialog::Accepted)
        return;
    const NodeHandle value
        = NewValue(views.session.Document(), dialog.FirstText(), dialog.SecondText());
    if (value.IsNull())
        return;
    SessionEdit edit(views.session, Texts::kAddValueItem);
    if (NodeHandle(card).AppendChild(value).IsNull())
        return;
    RefreshValueList(views);
}
