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

QTreeWidgetItem *CurrentItem(const Workspace &state)
{
    return state.tree ? state.tree->CurrentItem() : nullptr;
}

NodeHandle CurrentNode(const Workspace &state)
{
    return CategoryTree::NodeOf(CurrentItem(state));
}

// Where new categories go: the current category, or Cards while the root is current.
NodeHandle CategoryTarget(const Workspace &state)
{
    QTreeWidgetItem *item = CurrentItem(state);
    if (!item)
        return NodeHandle();
    const NodeHandle node = CategoryTree::NodeOf(item);
    return node.IsNull() ? CardsElement(state.session.Document()) : node;
}

PasteTarget PasteTargetOf(const Workspace &state)
{
    const NodeHandle node = CurrentNode(state);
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

void AddCategory(Workspace &state)
{
    QTreeWidgetItem *item = CurrentItem(state);
    const NodeHandle parent = CategoryTarget(state);
    if (!item || parent.IsNull() || IsCard(parent))
        return;
    TwoFieldDialog dialog(state.window, state.settings.generator);
    if (dialog.Show() != QDialog::Accepted)
        return;
    SessionEdit edit(state.session, Texts::kAddCategoryItem);
    const NodeHandle category
        = NewCategory(state.session.Document(), dialog.FirstText(), dialog.SecondText());
    if (category.IsNull())
        return;
    const NodeHandle added = NodeHandle(parent).AppendChild(category);
    if (added.IsNull())
        return;
    QTreeWidgetItem *newItem
        = state.tree->InsertTreeItem(item, dialog.FirstText(), TreeItemKind::Category, added);
    MakeItemCurrent(state, newItem);
}

void AddCard(Workspace &state)
{
    QTreeWidgetItem *item = CurrentItem(state);
    const NodeHandle parent = CurrentNode(state);
    // Cards live in categories only: the root and cards offer no Add Card.
    if (parent.IsNull() || IsCard(parent))
        return;
    CardAddingDialog dialog(state.window, state.settings.generator);
    dialog.SetTemplates(CardTemplates);
    if (dialog.Show() != QDialog::Accepted)
        return;
    SessionEdit edit(state.session, Texts::kAddCardItem);
    const MakeCardResult made
        = MakeCardFromTemplate(dialog.TemplateIndex(), dialog.CardName(), parent,
                               GeneratorSource(state.settings.generator));
    if (made.code != DomCode::Ok || made.card.IsNull())
        return;
    QTreeWidgetItem *newItem
        = state.tree->InsertTreeItem(item, dialog.CardName(), TreeItemKind::Card, made.card);
    MakeItemCurrent(state, newItem);
}

void EditCategory(Workspace &state)
{
    QTreeWidgetItem *item = CurrentItem(state);
    const NodeHandle node = CurrentNode(state);
    if (node.IsNull())
        return;
    const QString name = NameOf(node);
    const QString description = DescriptionOf(node);
    TwoFieldDialog dialog(state.window, state.settings.generator);
    dialog.SetFirstLabel(Texts::kNameLabel);
    dialog.SetSecondLabel(Texts::kDescriptionLabel);
    dialog.SetFirstText(name);
    dialog.SetSecondText(description);
    if (dialog.Show() != QDialog::Accepted)
        return;
    if (dialog.FirstText() == name && dialog.SecondText() == description)
        return;
    SessionEdit edit(state.session, Texts::kEditItem);
    WriteIfChanged(node, Schema::kNameAttribute, dialog.FirstText());
    WriteIfChanged(node, Schema::kDescriptionAttribute, dialog.SecondText());
    item->setText(0, dialog.FirstText());
    RefreshValueList(state);
}

void EditCard(Workspace &state)
{
    QTreeWidgetItem *item = CurrentItem(state);
    const NodeHandle node = CurrentNode(state);
    if (node.IsNull())
        return;
    const QString name = NameOf(node);
    OneFieldDialog dialog(state.window, state.settings.generator);
    dialog.SetLabel(Texts::kNameLabel);
    dialog.SetText(name);
    if (dialog.Show() != QDialog::Accepted || dialog.Text() == name)
        return;
    SessionEdit edit(state.session, Texts::kEditItem);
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

void DeleteTreeItem(Workspace &state)
{
    QTreeWidgetItem *item = CurrentItem(state);
    const NodeHandle node = CurrentNode(state);
    if (node.IsNull())
        return;
    const MessageBox::Answer answer
        = MessageBox::Show(state.window, Texts::kDeleteQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNo, {DeleteDetails(node), {}});
    if (answer != MessageBox::Answer::Yes)
        return;
    SessionEdit edit(state.session, Texts::kDeleteItem);
    NodeHandle parent = node.Parent();
    if (parent.IsNull() || parent.RemoveChild(node) != DomCode::Ok)
        return;
    QTreeWidgetItem *parentItem = item->parent();
    delete item;
    if (!state.tree->CurrentItem() && parentItem)
        state.tree->setCurrentItem(parentItem);
    if (parentItem)
        state.tree->scrollToItem(parentItem, QAbstractItemView::PositionAtTop);
    // The tree picks the next current item itself; the list follows whichever it chose.
    RefreshValueList(state);
}

void CopyTreeItem(Workspace &state, FragmentKind kind)
{
    const NodeHandle node = CurrentNode(state);
    if (node.IsNull())
        return;
    if (state.copyBuffer.CopyNodes(node, kind))
        ShowCut(state);
}

void PasteIntoCategory(Workspace &state)
{
    QTreeWidgetItem *item = CurrentItem(state);
    const NodeHandle target = CategoryTarget(state);
    const PasteTarget where = PasteTargetOf(state);
    if (!item || target.IsNull() || where == PasteTarget::Card)
        return;
    // Values pasted here would turn into categories; the menu offers only what fits.
    if (!state.copyBuffer.CanPaste(where, true) || state.copyBuffer.RefusesTarget(target))
        return;
    const bool moves = state.copyBuffer.MovesInto(target);
    QList<NodeHandle> pasted;
    {
        SessionEdit edit(state.session, moves ? Texts::kMoveStep : Texts::kPasteItem);
        pasted = state.copyBuffer.PasteInto(target);
    }
    if (pasted.isEmpty() || pasted.first().IsNull())
        return;
    // A pasted category shows all its cards, whatever the not-actual filter hides.
    QTreeWidgetItem *newItem
        = PlaceItems(state, item, pasted.mid(0, 1), moves ? Placing::Moved : Placing::Added);
    ShowCut(state);
    MakeItemCurrent(state, newItem);
}

void PasteIntoCard(Workspace &state)
{
    const NodeHandle card = CurrentNode(state);
    if (card.IsNull() || !IsCard(card))
        return;
    if (!state.copyBuffer.CanPaste(PasteTarget::Card, true) || state.copyBuffer.RefusesTarget(card))
        return;
    const bool moves = state.copyBuffer.MovesInto(card);
    SessionEdit edit(state.session, moves ? Texts::kMoveStep : Texts::kPasteItem);
    if (state.copyBuffer.PasteInto(card).isEmpty())
        return;
    RefreshValueList(state);
}

void AddValue(Workspace &state)
{
    const NodeHandle card = CurrentNode(state);
    // A value under a category would show as a category item; only cards hold values.
    if (card.IsNull() || !IsCard(card))
        return;
    TwoFieldDialog dialog(state.window, state.settings.generator);
    dialog.SetSecondLabel(Texts::kValueLabel);
    dialog.SetStrengthShownFor(Schema::kPasswordValue);
    if (dialog.Show() != QDialog::Accepted)
        return;
    const NodeHandle value
        = NewValue(state.session.Document(), dialog.FirstText(), dialog.SecondText());
    if (value.IsNull())
        return;
    SessionEdit edit(state.session, Texts::kAddValueItem);
    if (NodeHandle(card).AppendChild(value).IsNull())
        return;
    RefreshValueList(state);
}
