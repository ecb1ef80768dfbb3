#include "views/SafeView.h"

#include "dialogs/MenuAccessibility.h"
#include "document/CardSearch.h"
#include "document/DocumentAccess.h"
#include "resources/CommandRegistry.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/TreePosition.h"
#include "views/ValueList.h"

#include <QMenu>

#include <span>

namespace {

const char *const kRootRows[] = {"addCategory", "pasteIntoCategory"};

const char *const kCategoryRows[] = {
    "cutCategory", "copyCategory", "pasteIntoCategory", kSeparator,
    "addCategory", "addCard",      "editCategory",      "deleteCategory",
};

const char *const kCardRows[] = {
    "cutCard",
    "copyCard",
    "pasteIntoCard",
    kSeparator,
    "addValueToCard",
    "editCard",
    "deleteCard",
    kSeparator,
    "changeCardPassword",
    "passwordHistory",
    kSeparator,
    "copyLogin",
    "copyPassword",
    "openUrl",
    "copyUrl",
    kSeparator,
    "copyOneTimePassword",
    "addOneTimePassword",
    "showQrCode",
};

const char *const kValueRows[] = {
    "cutValues", "copyValues",   "copyValueText", "pasteValues", kSeparator,
    "addValue",  "editValue",    "deleteValues",  kSeparator,    "passwordHistory",
    "copyLogin", "copyPassword", "openUrl",       "copyUrl",     "copyOneTimePassword",
};

QMenu *BuildMenu(const CommandRegistry &commands, QWidget *owner, const QString &name,
                 CommandNames rows)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(name);
    FollowSharedActions(menu);
    for (const char *row : rows) {
        if (IsSeparator(row))
            menu->addSeparator();
        else if (QAction *action = commands.Action(commands.Named(row)))
            menu->addAction(action);
    }
    return menu;
}

} // namespace

SafeView::SafeView(SafeSession &session, SettingsRecord &settings, CommandRegistry &commands,
                   QWidget *window, QWidget *viewParent)
    : QObject(window)
    , m_session(session)
    , m_settings(settings)
    , m_commands(commands)
    , m_window(window)
    , m_tree(new CategoryTree(viewParent))
    , m_list(new ValueList(viewParent))
{
    BuildMenus();
    connect(m_tree, &CategoryTree::CurrentChanged, this, [this] {
        RefreshValueList();
        emit SelectionChanged();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &SafeView::SelectionChanged);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ShowTreeMenu(m_tree->viewport()->mapToGlobal(at)); });
    connect(m_list, &ValueList::ContextMenuRequested, this, &SafeView::ShowValueMenu);
    FollowSession();
}

SafeView::~SafeView()
{
    // The views go before the safe, so nothing refreshes from a released document.
    disconnect(&m_session, nullptr, this, nullptr);
    disconnect(m_tree, nullptr, this, nullptr);
    disconnect(m_list, nullptr, this, nullptr);
    for (QMenu *menu : {m_rootMenu, m_categoryMenu, m_cardMenu, m_valueMenu})
        delete menu;
    delete m_tree;
    delete m_list;
}

void SafeView::BuildMenus()
{
    m_rootMenu = BuildMenu(m_commands, m_window, QStringLiteral("rootMenu"), kRootRows);
    m_categoryMenu = BuildMenu(m_commands, m_window, QStringLiteral("categoryMenu"), kCategoryRows);
    m_cardMenu = BuildMenu(m_commands, m_window, QStringLiteral("cardMenu"), kCardRows);
    m_valueMenu = BuildMenu(m_commands, m_window, QStringLiteral("valueMenu"), kValueRows);
}

// An opened safe starts with the switches off; the nodes marked as cut belong to the
// document that went, whichever way it went.
void SafeView::FollowSession()
{
    connect(&m_session, &SafeSession::Opened, this, [this] {
        m_switches = ViewSwitches();
        m_copyBuffer.CancelCut();
        EndSearch();
        ShowSafe();
    });
    // A safe read again or merged keeps the tree's current item where it still exists.
    connect(&m_session, &SafeSession::DocumentReplaced, this, [this] {
        m_copyBuffer.CancelCut();
        ShowSafe(TreeKeep::CurrentItem);
    });
    connect(&m_session, &SafeSession::Closed, this, [this] {
        m_copyBuffer.CancelCut();
        EndSearch();
        ClearViews();
    });
}

void SafeView::EndSearch()
{
    // Another safe, or none: a search of the one that went ends with it.
    m_tree->SetSearch(CardSearch());
    m_openBeforeSearch.clear();
}

NodeHandle SafeView::CurrentNode() const
{
    return CategoryTree::NodeOf(m_tree->currentItem());
}

NodeHandle SafeView::CurrentCard() const
{
    const NodeHandle node = CurrentNode();
    return IsCard(node) ? node : NodeHandle();
}

Filter SafeView::TreeFilter() const
{
    return m_switches.notActualOnly ? Filter::NotActualOnly : Filter::All;
}

void SafeView::ShowSafe(TreeKeep keep)
{
    const QList<NodeHandle> open
        = keep == TreeKeep::OpenCategories ? m_tree->ExpandedNodes() : QList<NodeHandle>();
    const TreePosition position
        = keep == TreeKeep::CurrentItem ? TreePosition::OfCurrent(*m_tree) : TreePosition();
    m_tree->ClearTree();
    m_tree->RebuildTree(m_session.Document(), TreeFilter());
    if (keep == TreeKeep::OpenCategories)
        m_tree->ExpandNodes(open);
    if (keep == TreeKeep::CurrentItem)
        position.Restore(*m_tree);
}

void SafeView::RefreshValueList()
{
    m_list->RefreshValueList(CurrentNode(),
                             m_switches.showValues ? ValueDisplay::Shown : ValueDisplay::Hidden);
    if (m_copyBuffer.IsCut())
        m_list->MarkCut(m_copyBuffer.CutSources());
}

void SafeView::MakeItemCurrent(QTreeWidgetItem *item)
{
    if (!item)
        return;
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    if (m_tree->currentItem() == item)
        RefreshValueList();
    else
        m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

QTreeWidgetItem *SafeView::PlaceItems(QTreeWidgetItem *target, const QList<NodeHandle> &nodes,
                                      Placing placing)
{
    QTreeWidgetItem *last = nullptr;
    for (const NodeHandle &node : nodes) {
        // The old item goes with its subtree, giving back its handles.
        if (placing == Placing::Moved)
            delete m_tree->ItemOf(node);
        const TreeItemKind kind = IsCard(node) ? TreeItemKind::Card : TreeItemKind::Category;
        // Like a paste, a category shows all its cards, whatever the filter hides. Its
        // items are built before they join the tree, so a screen reader hears of one row.
        last = m_tree->InsertSubtree(target, NameOf(node), kind, node, Filter::All);
    }
    return last;
}

void SafeView::ShowCut()
{
    const QList<NodeHandle> cut = m_copyBuffer.CutSources();
    m_tree->MarkCut(cut);
    m_list->MarkCut(cut);
}

void SafeView::CancelCut()
{
    if (!m_copyBuffer.IsCut())
        return;
    m_copyBuffer.CancelCut();
    ShowCut();
}

void SafeView::ClearViews()
{
    m_tree->ClearTree();
    m_list->ClearValueList();
}

QMenu *SafeView::TreeMenu() const
{
    if (!m_session.IsOpen())
        return nullptr;
    // The menu follows the current item, never the item under the pointer.
    const NodeHandle node = CurrentNode();
    if (node.IsNull())
        return m_rootMenu;
    return IsCard(node) ? m_cardMenu : m_categoryMenu;
}

void SafeView::ApplyMenuKeys(const QMenu *menu)
{
    QAction *addCategory = m_commands.Action(CommandId::AddCategory);
    QList<QKeySequence> keys = m_commands.Row(CommandId::AddCategory)->keys;
    // The root's only Add takes Insert, which a category gives to Add Card.
    if (menu == m_rootMenu)
        keys.prepend(QKeySequence(Qt::Key_Insert));
    if (addCategory->shortcuts() != keys)
        addCategory->setShortcuts(keys);
    // Add Card stays on the toolbar whatever is current; its Insert belongs to the
    // category's menu alone, where no other Add takes it.
    QAction *addCard = m_commands.Action(CommandId::AddCard);
    const QList<QKeySequence> cardKeys
        = menu == m_categoryMenu ? m_commands.Row(CommandId::AddCard)->keys : QList<QKeySequence>();
    if (addCard && addCard->shortcuts() != cardKeys)
        addCard->setShortcuts(cardKeys);
}

void SafeView::ShowTreeMenu(const QPoint &globalPosition)
{
    QMenu *menu = TreeMenu();
    if (!menu)
        return;
    ApplyMenuKeys(menu);
    m_commands.RefreshEnabled();
    menu->exec(globalPosition);
}

void SafeView::ShowValueMenu(const QPoint &globalPosition)
{
    if (!m_session.IsOpen())
        return;
    m_commands.RefreshEnabled();
    m_valueMenu->exec(globalPosition);
}
