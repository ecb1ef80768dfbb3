#pragma once

#include "document/FragmentBuffer.h"
#include "document/NodeHandle.h"

#include <QList>
#include <QObject>
#include <QPoint>

class CategoryTree;
class CommandRegistry;
class QMenu;
class QTreeWidgetItem;
class QWidget;
class SafeSession;
struct SettingsRecord;
class ValueList;
enum class Filter;

// Whether the nodes a tree update is about are new in the safe or came from elsewhere in it.
enum class Placing { Added, Moved };

// What a rebuilt tree keeps of the one it replaces.
enum class TreeKeep {
    Nothing,
    // The categories that were open open again.
    OpenCategories,
    // The current item stays where it still exists (by names, for another version of
    // the safe).
    CurrentItem,
};

// The toolbar switches: off at start and whenever a safe's menu bar comes.
struct ViewSwitches
{
    bool editing = false;
    bool showValues = false;
    bool notActualOnly = false;
};

// The views of the open safe: the category tree and the value list, their four context
// menus, the toolbar switches and the copy buffer. It follows the session: an opened safe
// fills the tree, a replaced document is shown again where the tree was, a closed one
// empties both views, and every one of them ends a cut. Everything the views show of a
// change goes through the rebuild and update functions below.
class SafeView : public QObject
{
    Q_OBJECT
public:
    // The views are made in `viewParent`; `window` owns their dialogs and menus.
    SafeView(SafeSession &session, SettingsRecord &settings, CommandRegistry &commands,
             QWidget *window, QWidget *viewParent);
    ~SafeView() override;

    [[nodiscard]] SafeSession &Session() const { return m_session; }
    [[nodiscard]] SettingsRecord &Settings() const { return m_settings; }
    // The window the views live in: the owner of their dialogs and message boxes.
    [[nodiscard]] QWidget *Window() const { return m_window; }
    [[nodiscard]] CommandRegistry &Commands() const { return m_commands; }
    [[nodiscard]] CategoryTree *Tree() const { return m_tree; }
    [[nodiscard]] ValueList *List() const { return m_list; }
    [[nodiscard]] QMenu *RootMenu() const { return m_rootMenu; }
    [[nodiscard]] QMenu *CategoryMenu() const { return m_categoryMenu; }
    [[nodiscard]] QMenu *CardMenu() const { return m_cardMenu; }
    [[nodiscard]] QMenu *ValueMenu() const { return m_valueMenu; }
    [[nodiscard]] ViewSwitches &Switches() { return m_switches; }
    [[nodiscard]] const ViewSwitches &Switches() const { return m_switches; }
    [[nodiscard]] FragmentBuffer &CopyBuffer() { return m_copyBuffer; }
    [[nodiscard]] const FragmentBuffer &CopyBuffer() const { return m_copyBuffer; }

    // The node of the tree's current item; null for the root and for no item.
    [[nodiscard]] NodeHandle CurrentNode() const;
    // The same when it is a card; null for anything else.
    [[nodiscard]] NodeHandle CurrentCard() const;
    // The filter the tree shows the safe under: the "Show Not Actual Passwords" switch.
    [[nodiscard]] Filter TreeFilter() const;
    // Empties the tree and fills it from the open safe under the switch: the one way the
    // tree is built from the whole safe.
    void ShowSafe(TreeKeep keep = TreeKeep::Nothing);
    // Refills the list for the tree's current item under the "Show Values" switch.
    void RefreshValueList();
    // Makes an item current and shows it, opening the categories above it; the value list
    // follows (refreshed also when the item already was current).
    void MakeItemCurrent(QTreeWidgetItem *item);
    // Puts items for nodes that now sit at the end of `target`'s node, and takes away the
    // items moved nodes had at their old place; categories get their whole subtree. Gives
    // the last new item.
    QTreeWidgetItem *PlaceItems(QTreeWidgetItem *target, const QList<NodeHandle> &nodes,
                                Placing placing);
    // Shows the items and rows of the cut nodes as cut, and every other one as usual.
    void ShowCut();
    // Ends a cut without moving anything (Esc); the copy buffer keeps what was cut as a copy.
    void CancelCut();
    // Empties both views, as for a closed or locked safe.
    void ClearViews();

    // The menu for the tree's current item (root, category or card); null without a safe.
    [[nodiscard]] QMenu *TreeMenu() const;
    // Gives the commands the keys they have in the menu: the root's Add Category also
    // takes Insert, and Add Card has it in a category's menu only.
    void ApplyMenuKeys(const QMenu *menu);
    // Shows the tree's or the list's menu at the position; the chosen action runs its
    // command itself, as it does from the Edit menu.
    void ShowTreeMenu(const QPoint &globalPosition);
    void ShowValueMenu(const QPoint &globalPosition);

    // Says in the window's status bar what a command did or why it could not act.
    void Note(const QString &text) { emit StatusNote(text); }

Q_SIGNALS:
    // The tree's current item or the list's selection changed, so the commands that can
    // run now may be others.
    void SelectionChanged();
    void StatusNote(const QString &text);

private:
    void BuildMenus();
    void FollowSession();

    SafeSession &m_session;
    SettingsRecord &m_settings;
    CommandRegistry &m_commands;
    QWidget *m_window;
    CategoryTree *m_tree;
    ValueList *m_list;
    QMenu *m_rootMenu = nullptr;
    QMenu *m_categoryMenu = nullptr;
    QMenu *m_cardMenu = nullptr;
    QMenu *m_valueMenu = nullptr;
    ViewSwitches m_switches;
    FragmentBuffer m_copyBuffer;
};
