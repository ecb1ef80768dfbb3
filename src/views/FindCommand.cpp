/*
 * Searches the tree for a category or card by its exact name and makes the match current. A search
 * from the top descends with FindItemBelow and stops at the first match, while a search from the
 * current item first gathers the whole tree into a list in display order and walks it as a ring.
 * Both fill categories as they reach them, since the items below one are made late. The last
 * accepted text is kept for the next dialog and for FindNext.
 */
#include "views/FindCommand.h"

#include "dialogs/FindDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ModalDialog.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/SafeView.h"

#include <vector>

namespace {

// Names are compared exactly, letter case included; descriptions are not searched.
bool ItemMatchesText(const NodeHandle &node, const QString &text)
{
    // A node whose name can't be read matches nothing, not even an empty text.
    const AttributeText name = GetAttributeText(node, Schema::kNameAttribute);
    return name.code == DomCode::Ok && name.text == text;
}

// Every item below `item` that shows a node, in display order (depth first), categories
// never opened included.
void CollectItems(CategoryTree *tree, QTreeWidgetItem *item, std::vector<QTreeWidgetItem *> &items)
{
    // Has to come before childCount(), which would miss the items of a category not opened yet.
    tree->FillItem(item);
    const int count = item->childCount();
    for (int index = 0; index < count; ++index) {
        QTreeWidgetItem *child = item->child(index);
        if (CategoryTree::NodeOf(child).IsNull())
            continue;
        items.push_back(child);
        CollectItems(tree, child, items);
    }
}

QTreeWidgetItem *FindFromFirst(QTreeWidgetItem *root, const QString &text)
{
    // The root shows no node, and FindItemBelow gives null for such an item, so the search starts
    // at its children.
    const int count = root->childCount();
    for (int index = 0; index < count; ++index) {
        if (QTreeWidgetItem *found = FindItemBelow(root->child(index), text))
            return found;
    }
    return nullptr;
}

// Searches the items after the current one, then from the top down to the current one
// itself, so repeating the search walks through all matches in turn.
QTreeWidgetItem *FindAfter(CategoryTree *tree, QTreeWidgetItem *current, const QString &text)
{
    std::vector<QTreeWidgetItem *> items;
    CollectItems(tree, tree->RootItem(), items);
    const auto size = items.size();
    // Stays 0 when the current item is not in the list, as with the root, so the search then
    // begins at the top.
    std::size_t start = 0;
    for (std::size_t index = 0; index < size; ++index) {
        if (items[index] == current) {
            start = index + 1;
            break;
        }
    }
    // With 4 items and the second one current, start is 2 and the order is 2, 3, 0, 1, so the
    // current item is tried last. With no items the loop body never runs, so the modulo never
    // divides by zero.
    for (std::size_t step = 0; step < size; ++step) {
        QTreeWidgetItem *item = items[(start + step) % size];
        if (ItemMatchesText(CategoryTree::NodeOf(item), text))
            return item;
    }
    return nullptr;
}

void SelectAndShow(CategoryTree *tree, QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree->setCurrentItem(item);
    tree->scrollToItem(item);
}

} // namespace

void FindCommand::Find()
{
    if (!m_view.Session().IsOpen())
        return;
    FindDialog dialog(m_view.Window(), m_view.Settings().generator);
    dialog.SetText(m_lastText);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Kept before the search runs, so FindNext repeats even a text that was not found; a cancelled
    // dialog leaves the old one.
    m_lastText = dialog.Text();
    const FindStart start
        = dialog.StartFromFirst() ? FindStart::FirstItem : FindStart::AfterCurrent;
    if (!FindAndSelect(dialog.Text(), start))
        MessageBox::Information(m_view.Window(), Texts::kNotFound);
}

void FindCommand::FindNext()
{
    if (!m_view.Session().IsOpen())
        return;
    if (m_lastText.isEmpty()) {
        Find();
        return;
    }
    if (!FindAndSelect(m_lastText, FindStart::AfterCurrent))
        MessageBox::Information(m_view.Window(), Texts::kNotFound);
}

bool FindCommand::FindAndSelect(const QString &text, FindStart start)
{
    QTreeWidgetItem *root = m_view.Tree()->RootItem();
    if (!root)
        return false;
    QTreeWidgetItem *found = start == FindStart::FirstItem
                                 ? FindFromFirst(root, text)
                                 : FindAfter(m_view.Tree(), m_view.Tree()->currentItem(), text);
    if (!found)
        return false;
    SelectAndShow(m_view.Tree(), found);
    return true;
}

QTreeWidgetItem *FindItemBelow(QTreeWidgetItem *item, const QString &text)
{
    const NodeHandle node = CategoryTree::NodeOf(item);
    if (node.IsNull())
        return nullptr;
    // Testing the item before its children gives the same depth-first order as CollectItems.
    if (ItemMatchesText(node, text))
        return item;
    if (auto *tree = qobject_cast<CategoryTree *>(item->treeWidget()))
        tree->FillItem(item);
    const int count = item->childCount();
    for (int index = 0; index < count; ++index) {
        if (QTreeWidgetItem *found = FindItemBelow(item->child(index), text))
            return found;
    }
    return nullptr;
}
