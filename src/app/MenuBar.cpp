/*
 * Builds the menu bar from constant tables, with one set of menus for an open safe and one for
 * none. FillMenuBar drops the old menus, takes the tables from MenusOf and lets AddMenu turn each
 * row into a separator, the recent submenu, an action lent by the window or a new action that
 * calls the dispatch. A new action carries its command number as data, by which other code finds
 * it again. WithMnemonic hands out the Alt letters so that they do not repeat within a menu or
 * along the bar.
 */
#include "app/MenuBar.h"

#include "resources/Texts.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// A row with null text becomes a separator and the OpenRecent row a submenu; AddMenu tells them
// apart. Earlier rows also get the first choice of Alt letter.
const PopupRow kSafeFileRows[] = {
    {&Texts::kNewItem, CommandId::New},
    {&Texts::kOpenItem, CommandId::Open},
    {&Texts::kOpenRecentItem, CommandId::OpenRecent},
    {&Texts::kSaveItem, CommandId::Save},
    {&Texts::kMergeSafeItem, CommandId::MergeSafe},
    kPopupSeparator,
    {&Texts::kChangeSafePasswordItem, CommandId::ChangeSafePassword},
    {&Texts::kLockSafeItem, CommandId::LockSafe},
    kPopupSeparator,
    {&Texts::kExitItem, CommandId::Exit},
};
// Leaves out saving, merging, locking and changing the password, which act on an open safe.
const PopupRow kNoSafeFileRows[] = {
    {&Texts::kNewItem, CommandId::New},
    {&Texts::kOpenItem, CommandId::Open},
    {&Texts::kOpenRecentItem, CommandId::OpenRecent},
    kPopupSeparator,
    {&Texts::kExitItem, CommandId::Exit},
};
// Cut, Copy and Paste act on whichever view has the focus; they carry no keys, which the
// current view's own commands (put above Find by the window) take. Find comes last.
const PopupRow kEditRows[] = {
    {&Texts::kUndoItem, CommandId::Undo},
    {&Texts::kRedoItem, CommandId::Redo},
    kPopupSeparator,
    {&Texts::kCutItem, CommandId::Cut},
    {&Texts::kCopyItem, CommandId::Copy},
    {&Texts::kPasteItem, CommandId::Paste},
    kPopupSeparator,
    {&Texts::kFindItem, CommandId::Find},
};
// The same three commands stand in kSafeToolButtons, so a switch added to one table has to be
// considered for the other.
const PopupRow kViewRows[] = {
    {&Texts::kEnableEditing, CommandId::EnableEditing},
    {&Texts::kShowValues, CommandId::ShowValues},
    {&Texts::kShowNotActual, CommandId::ShowNotActual},
};
const PopupRow kSafeToolsRows[] = {
    {&Texts::kGeneratePasswordItem, CommandId::GeneratePassword},
    {&Texts::kChangeAllPasswordsItem, CommandId::ChangeAllPasswords},
    kPopupSeparator,
    {&Texts::kOptionsItem, CommandId::Options},
};
const PopupRow kNoSafeToolsRows[] = {
    {&Texts::kGeneratePasswordItem, CommandId::GeneratePassword},
    kPopupSeparator,
    {&Texts::kOptionsItem, CommandId::Options},
};
const PopupRow kHelpRows[] = {
    {&Texts::kAboutItem, CommandId::About},
    {&Texts::kContentsItem, CommandId::Contents},
};

// The short name becomes part of the object name: "file" gives "fileMenu".
const DropDown kSafeMenus[] = {
    {&Texts::kFileMenu, "file", kSafeFileRows}, {&Texts::kEditMenu, "edit", kEditRows},
    {&Texts::kViewMenu, "view", kViewRows},     {&Texts::kToolsMenu, "tools", kSafeToolsRows},
    {&Texts::kHelpMenu, "help", kHelpRows},
};
const ToolButton kSafeToolButtons[] = {
    {ToolbarPicture::EnableEditing, CommandId::EnableEditing, &Texts::kEnableEditing, true},
    {ToolbarPicture::ShowValues, CommandId::ShowValues, &Texts::kShowValues, true},
    {ToolbarPicture::ShowNotActual, CommandId::ShowNotActual, &Texts::kShowNotActual, true},
};
const DropDown kNoSafeMenus[] = {
    {&Texts::kFileMenu, "file", kNoSafeFileRows},
    {&Texts::kToolsMenu, "tools", kNoSafeToolsRows},
    {&Texts::kHelpMenu, "help", kHelpRows},
};

// The platform's own key wins and the fallback serves where it defines none: Quit has no standard
// key on Windows, so Exit gets Ctrl+Q there.
QKeySequence Key(QKeySequence::StandardKey key, QKeyCombination fallback)
{
    const QKeySequence sequence(key);
    return sequence.isEmpty() ? QKeySequence(fallback) : sequence;
}

// The action is a child of the menu and is deleted with it when the bar is filled again. The
// lambda keeps its own copy of the dispatch, because the MenuBarParts may be gone by the time the
// action is chosen.
QAction *MakeAction(QMenu *menu, const QString &text, CommandId command,
                    const CommandDispatch &dispatch)
{
    auto *action = new QAction(text, menu);
    // UpdateEditActions recognises Undo, Redo, Cut, Copy and Paste by this number.
    action->setData(static_cast<int>(command));
    action->setObjectName(QStringLiteral("action%1").arg(static_cast<int>(command)));
    action->setShortcuts(ShortcutsOf(command));
    QObject::connect(action, &QAction::triggered, menu, [dispatch, command] {
        if (dispatch)
            dispatch(command);
    });
    return action;
}

void AddRecentMenu(QMenu *menu, const QString &text, const MenuBarParts &parts)
{
    auto *recent = menu->addMenu(text);
    recent->setObjectName(QStringLiteral("recentMenu"));
    // A submenu appears in its parent through its menuAction, so number and object name go there.
    // It gets no dispatch, as fillRecent supplies the entries.
    recent->menuAction()->setData(static_cast<int>(CommandId::OpenRecent));
    recent->menuAction()->setObjectName(
        QStringLiteral("action%1").arg(static_cast<int>(CommandId::OpenRecent)));
    if (parts.fillRecent) {
        const auto fill = parts.fillRecent;
        QObject::connect(recent, &QMenu::aboutToShow, recent, [fill, recent] { fill(recent); });
        // Filled once at creation as well, so the submenu has its entries before it first opens.
        fill(recent);
    }
}

QMenu *AddMenu(QMenuBar *bar, const DropDown &dropDown, QString &usedTitles,
               const MenuBarParts &parts)
{
    QMenu *menu = bar->addMenu(WithMnemonic(*dropDown.caption, usedTitles));
    menu->setObjectName(QString::fromLatin1(dropDown.name) + QStringLiteral("Menu"));
    // Alt letters need to differ only within one menu, so each menu starts with an empty set,
    // while usedTitles is shared along the bar.
    QString used;
    for (const PopupRow &row : dropDown.rows) {
        if (!row.text) {
            menu->addSeparator();
            continue;
        }
        const QString text = WithMnemonic(*row.text, used);
        if (row.command == CommandId::OpenRecent) {
            AddRecentMenu(menu, text, parts);
            continue;
        }
        // A lent action keeps its parent, data and connections; only its text is set here, and the
        // dispatch is not connected to it.
        QAction *own = parts.ownAction ? parts.ownAction(row.command) : nullptr;
        if (own) {
            own->setText(text);
            menu->addAction(own);
            continue;
        }
        menu->addAction(MakeAction(menu, text, row.command, parts.dispatch));
    }
    return menu;
}

} // namespace

// The spans point into the constant tables, which last as long as the program, so a caller may
// keep them.
std::span<const DropDown> MenusOf(MenuBarKind kind)
{
    return kind == MenuBarKind::SafeOpen ? std::span<const DropDown>(kSafeMenus)
                                         : std::span<const DropDown>(kNoSafeMenus);
}

std::span<const ToolButton> ToolButtonsOf(MenuBarKind kind)
{
    if (kind == MenuBarKind::SafeOpen)
        return kSafeToolButtons;
    return {};
}

QList<QKeySequence> ShortcutsOf(CommandId command)
{
    switch (command) {
    case CommandId::New:
        return {Key(QKeySequence::New, Qt::CTRL | Qt::Key_N)};
    case CommandId::Open:
        return {Key(QKeySequence::Open, Qt::CTRL | Qt::Key_O)};
    case CommandId::Save:
        return {Key(QKeySequence::Save, Qt::CTRL | Qt::Key_S)};
    case CommandId::Exit:
        return {Key(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q)};
    case CommandId::Find:
        return {Key(QKeySequence::Find, Qt::CTRL | Qt::Key_F)};
    case CommandId::Contents:
        return {Key(QKeySequence::HelpContents, QKeyCombination(Qt::Key_F1))};
    case CommandId::About:
        return {QKeySequence(Qt::CTRL | Qt::Key_A)};
    case CommandId::EnableEditing:
        return {QKeySequence(Qt::CTRL | Qt::Key_E)};
    case CommandId::ShowValues:
        return {QKeySequence(Qt::CTRL | Qt::Key_H)};
    case CommandId::ShowNotActual:
        return {QKeySequence(Qt::CTRL | Qt::Key_T)};
    case CommandId::Undo:
        return {Key(QKeySequence::Undo, Qt::CTRL | Qt::Key_Z)};
    // Both keys desktops use for Redo, whichever the desktop style names first.
    case CommandId::Redo:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
    case CommandId::LockSafe:
        return {QKeySequence(Qt::CTRL | Qt::Key_L)};
    // Commands such as Options and MergeSafe have no key; the empty list leaves their actions
    // without a shortcut.
    default:
        return {};
    }
}

QString WithMnemonic(const QString &text, QString &used)
{
    // Ampersands are doubled first, so that Qt shows them instead of reading an Alt key: "R&D"
    // becomes "R&&D".
    const QString escaped = QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Letters are compared in lower case, so what a caller puts into used must be lower case too.
    auto free = [&used](QChar c) {
        return c.isLetter() && !used.contains(c.toLower());
    };
    qsizetype chosen = -1;
    // Word starts come first: with s taken, "Save As" becomes "Save &As".
    for (qsizetype index = 0; index < escaped.size() && chosen < 0; ++index) {
        const bool wordStart = index == 0 || escaped.at(index - 1).isSpace();
        if (wordStart && free(escaped.at(index)))
            chosen = index;
    }
    // Then any free letter will do: with c taken, "Copy" becomes "C&opy". A letter right after an
    // ampersand is passed over, so "R&&D" with r taken gets no Alt key.
    for (qsizetype index = 0; index < escaped.size() && chosen < 0; ++index) {
        if (free(escaped.at(index)) && (index == 0 || escaped.at(index - 1) != QLatin1Char('&')))
            chosen = index;
    }
    // With no free letter the text goes back without an Alt key and used stays unchanged.
    if (chosen < 0)
        return escaped;
    used.append(escaped.at(chosen).toLower());
    return QString(escaped).insert(chosen, QLatin1Char('&'));
}

void FillMenuBar(QMenuBar *bar, MenuBarKind kind, const MenuBarParts &parts)
{
    // The window's own actions stay; the menus and their actions go.
    for (QAction *action : bar->actions()) {
        if (QMenu *menu = action->menu()) {
            // actions() returns a copy of the list, so removing an item does not disturb the loop.
            // Items with another parent, such as lent actions, are taken out; those made by
            // MakeAction go with the menu.
            for (QAction *item : menu->actions()) {
                if (item->parent() != menu)
                    menu->removeAction(item);
            }
            // Not found among the bar's menus any more, and gone once the command that
            // chose from it has returned.
            menu->setParent(nullptr, menu->windowFlags());
            menu->deleteLater();
        }
    }
    bar->clear();
    QString usedTitles;
    for (const DropDown &dropDown : MenusOf(kind))
        AddMenu(bar, dropDown, usedTitles, parts);
}
