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
#include "views/SafeView.h"
#include "views/ValueList.h"

namespace {

QTreeWidgetItem *CurrentItem(const SafeView &views)
{
    return views.Tree() ? views.Tree()->currentItem() : nullptr;
}

NodeHandle CurrentNode(const SafeView &views)
{
    return CategoryTree::NodeOf(CurrentItem(views));
}

// Where new categories go: the current category, or Cards while the root is current.
NodeHandle CategoryTarget(const SafeView &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    if (!item)
        return NodeHandle();
    const NodeHandle node = CategoryTree::NodeOf(item);
    return node.IsNull() ? CardsElement(views.Session().Document()) : node;
}

PasteTarget PasteTargetOf(const SafeView &views)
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

void AddCategory(SafeView &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle parent = CategoryTarget(views);
    if (!item || parent.IsNull() || IsCard(parent))
        return;
    TwoFieldDialog dialog(views.Window(), views.Settings().generator);
    if (dialog.Show() != QDialog::Accepted)
        return;
    SessionEdit edit(views.Session(), Texts::kAddCategoryItem);
    const NodeHandle category
        = NewCategory(views.Session().Document(), dialog.FirstText(), dialog.SecondText());
    if (category.IsNull())
        return;
    const NodeHandle added = NodeHandle(parent).AppendChild(category);
    if (added.IsNull())
        return;
    QTreeWidgetItem *newItem
        = views.Tree()->InsertTreeItem(item, dialog.FirstText(), TreeItemKind::Category, added);
    views.MakeItemCurrent(newItem);
}

void AddCard(SafeView &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle parent = CurrentNode(views);
    // Cards live in categories only: the root and cards offer no Add Card.
    if (parent.IsNull() || IsCard(parent))
        return;
    CardAddingDialog dialog(views.Window(), views.Settings().generator);
    dialog.SetTemplates(CardTemplates);
    if (dialog.Show() != QDialog::Accepted)
        return;
    SessionEdit edit(views.Session(), Texts::kAddCardItem);
    const MakeCardResult made
        = MakeCardFromTemplate(dialog.TemplateIndex(), dialog.CardName(), parent,
                               GeneratorSource(views.Settings().generator));
    if (made.code != DomCode::Ok || made.card.IsNull())
        return;
    QTreeWidgetItem *newItem
        = views.Tree()->InsertTreeItem(item, dialog.CardName(), TreeItemKind::Card, made.card);
    views.MakeItemCurrent(newItem);
}

void EditCategory(SafeView &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    const QString name = NameOf(node);
    const QString description = DescriptionOf(node);
    TwoFieldDialog dialog(views.Window(), views.Settings().generator);
    dialog.SetFirstLabel(Texts::kNameLabel);
    dialog.SetSecondLabel(Texts::kDescriptionLabel);
    dialog.SetFirstText(name);
    dialog.SetSecondText(description);
    if (dialog.Show() != QDialog::Accepted)
        return;
    if (dialog.FirstText() == name && dialog.SecondText() == description)
        return;
    SessionEdit edit(views.Session(), Texts::kEditItem);
    WriteIfChanged(node, Schema::kNameAttribute, dialog.FirstText());
    WriteIfChanged(node, Schema::kDescriptionAttribute, dialog.SecondText());
    item->setText(0, dialog.FirstText());
    views.RefreshValueList();
}

void EditCard(SafeView &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    const QString name = NameOf(node);
    OneFieldDialog dialog(views.Window(), views.Settings().generator);
    dialog.SetLabel(Texts::kNameLabel);
    dialog.SetText(name);
    if (dialog.Show() != QDialog::Accepted || dialog.Text() == name)
        return;
    SessionEdit edit(views.Session(), Texts::kEditItem);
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

void DeleteTreeItem(SafeView &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    const MessageBox::Answer answer
        = MessageBox::Show(views.Window(), Texts::kDeleteQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNo, {DeleteDetails(node), {}});
    if (answer != MessageBox::Answer::Yes)
        return;
    SessionEdit edit(views.Session(), Texts::kDeleteItem);
    NodeHandle parent = node.Parent();
    if (parent.IsNull() || parent.RemoveChild(node) != DomCode::Ok)
        return;
    QTreeWidgetItem *parentItem = item->parent();
    delete item;
    if (!views.Tree()->currentItem() && parentItem)
        views.Tree()->setCurrentItem(parentItem);
    if (parentItem)
        views.Tree()->scrollToItem(parentItem, QAbstractItemView::PositionAtTop);
    // The tree picks the next current item itself; the list follows whichever it chose.
    views.RefreshValueList();
}

void CopyTreeItem(SafeView &views, FragmentKind kind)
{
    const NodeHandle node = CurrentNode(views);
    if (node.IsNull())
        return;
    if (views.CopyBuffer().CopyNodes(node, kind))
        views.ShowCut();
}

void PasteIntoCategory(SafeView &views)
{
    QTreeWidgetItem *item = CurrentItem(views);
    const NodeHandle target = CategoryTarget(views);
    const PasteTarget where = PasteTargetOf(views);
    if (!item || target.IsNull() || where == PasteTarget::Card)
        return;
    // Values pasted here would turn into categories; the menu offers only what fits.
    if (!views.CopyBuffer().CanPaste(where, true) || views.CopyBuffer().RefusesTarget(target))
        return;
    const bool moves = views.CopyBuffer().MovesInto(target);
    QList<NodeHandle> pasted;
    {
        SessionEdit edit(views.Session(), moves ? Texts::kMoveStep : Texts::kPasteItem);
        pasted = views.CopyBuffer().PasteInto(target);
    }
    if (pasted.isEmpty() || pasted.first().IsNull())
        return;
    // A pasted category shows all its cards, whatever the not-actual filter hides.
    QTreeWidgetItem *newItem
        = views.PlaceItems(item, pasted.mid(0, 1), moves ? Placing::Moved : Placing::Added);
    views.ShowCut();
    views.MakeItemCurrent(newItem);
}

void PasteIntoCard(SafeView &views)
{
    const NodeHandle card = CurrentNode(views);
    if (card.IsNull() || !IsCard(card))
        return;
    if (!views.CopyBuffer().CanPaste(PasteTarget::Card, true)
        || views.CopyBuffer().RefusesTarget(card))
        return;
    const bool moves = views.CopyBuffer().MovesInto(card);
    SessionEdit edit(views.Session(), moves ? Texts::kMoveStep : Texts::kPasteItem);
    if (views.CopyBuffer().PasteInto(card).isEmpty())
        return;
    views.RefreshValueList();
}

void AddValue(SafeView &views)
{
    const NodeHandle card = CurrentNode(views);
    // A value under a category would show as a category item; only cards hold values.
    if (card.IsNull() || !IsCard(card))
        return;
    TwoFieldDialog dialog(views.Window(), views.Settings().generator);
    dialog.SetSecondLabel(Texts::kValueLabel);
    dialog.SetStrengthShownFor(Schema::kPasswordValue);
    if (dialog.Show() != QDialog::Accepted)
        return;
    const NodeHandle value
        = NewValue(views.Session().Document(), dialog.FirstText(), dialog.SecondText());
    if (value.IsNull())
        return;
    SessionEdit edit(views.Session(), Texts::kAddValueItem);
    if (NodeHandle(card).AppendChild(value).IsNull())
        return;
    views.RefreshValueList();
}
