/*
 * Keeps the rows of the menus and toolbars as tables of command names and builds the menu bar from
 * them. FillMenuBar empties the bar, takes the tables of the kind from MenusOf and lets AddMenu
 * look up the registry's action for a name, so both kinds of bar share the same actions.
 * WithMnemonic picks the Alt letters, with one set of used letters for the bar's titles and a new
 * one for each menu's rows.
 */
#include "app/MenuBar.h"

#include "dialogs/MenuAccessibility.h"
#include "resources/CommandRegistry.h"
#include "resources/Texts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

const char *const kSafeFileRows[] = {
    "new",    "open",     "openRecent",         "save",     "mergeSafe", kSeparator, "import",
    "export", kSeparator, "changeSafePassword", "lockSafe", kSeparator,  "exit",
};
const char *const kNoSafeFileRows[] = {
    "new", "open", "openRecent", kSeparator, "import", kSeparator, "exit",
};
// The current view's commands, its Cut, Copy and Paste first, go behind the separator.
const char *const kEditRows[] = {
    "undo", "redo", kSeparator, "find", "findNext", "searchCards",
};
// Used twice, as the rows of the View menu and as the buttons from ToolButtonsOf, so a change here
// shows in both.
const char *const kSwitches[] = {
    "enableEditing",
    "showValues",
    "showNotActual",
};
const char *const kCommandButtons[] = {
    "save",      "lockSafe",     kSeparator, "addCard",
    "copyLogin", "copyPassword", kSeparator, "generatePassword",
};
const char *const kSafeToolsRows[] = {
    "generatePassword", "changeAllPasswords", "passwordReport", kSeparator, "options",
};
const char *const kNoSafeToolsRows[] = {
    "generatePassword",
    kSeparator,
    "options",
};
const char *const kHelpRows[] = {"about", "contents"};

const DropDown kSafeMenus[] = {
    {&Texts::kFileMenu, "file", kSafeFileRows}, {&Texts::kEditMenu, "edit", kEditRows},
    {&Texts::kViewMenu, "view", kSwitches},     {&Texts::kToolsMenu, "tools", kSafeToolsRows},
    {&Texts::kHelpMenu, "help", kHelpRows},
};
const DropDown kNoSafeMenus[] = {
    {&Texts::kFileMenu, "file", kNoSafeFileRows},
    {&Texts::kToolsMenu, "tools", kNoSafeToolsRows},
    {&Texts::kHelpMenu, "help", kHelpRows},
};

QMenu *AddMenu(QMenuBar *bar, const DropDown &dropDown, QString &usedTitles,
               const CommandRegistry &commands)
{
    QMenu *menu = bar->addMenu(WithMnemonic(*dropDown.caption, usedTitles));
    menu->setObjectName(QString::fromLatin1(dropDown.name) + QStringLiteral("Menu"));
    FollowSharedActions(menu);
    QString used;
    for (const char *row : dropDown.rows) {
        if (IsSeparator(row)) {
            menu->addSeparator();
            continue;
        }
        const CommandId command = commands.Named(row);
        QAction *action = commands.Action(command);
        if (!action)
            continue;
        // The text comes from the command's row, not from the action, so an '&' set by an earlier
        // fill does not pile up.
        action->setText(WithMnemonic(*commands.Row(command)->text, used));
        menu->addAction(action);
    }
    return menu;
}

} // namespace

std::span<const DropDown> MenusOf(MenuBarKind kind)
{
    return kind == MenuBarKind::SafeOpen ? std::span<const DropDown>(kSafeMenus)
                                         : std::span<const DropDown>(kNoSafeMenus);
}

CommandNames ToolButtonsOf(MenuBarKind kind)
{
    if (kind == MenuBarKind::SafeOpen)
        return kSwitches;
    return {};
}

CommandNames CommandButtons()
{
    return kCommandButtons;
}

// With "s" used, "Save Safe" has no free word start, so the second pass takes the "a": the result
// is "S&ave Safe" and `used` becomes "sa". When no letter is free, the text comes back without an
// Alt key.
QString WithMnemonic(const QString &text, QString &used)
{
    const QString escaped = QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto free = [&used](QChar c) {
        return c.isLetter() && !used.contains(c.toLower());
    };
    qsizetype chosen = -1;
    for (qsizetype index = 0; index < escaped.size() && chosen < 0; ++index) {
        const bool wordStart = index == 0 || escaped.at(index - 1).isSpace();
        if (wordStart && free(escaped.at(index)))
            chosen = index;
    }
    for (qsizetype index = 0; index < escaped.size() && chosen < 0; ++index) {
        // A letter right behind a doubled '&' is passed over, as a third '&' there would break the
        // pair that stands for a plain one.
        if (free(escaped.at(index)) && (index == 0 || escaped.at(index - 1) != QLatin1Char('&')))
            chosen = index;
    }
    if (chosen < 0)
        return escaped;
    used.append(escaped.at(chosen).toLower());
    return QString(escaped).insert(chosen, QLatin1Char('&'));
}

void FillMenuBar(QMenuBar *bar, MenuBarKind kind, const CommandRegistry &commands)
{
    // The commands' actions stay; the menus and their separators go.
    for (QAction *action : bar->actions()) {
        if (QMenu *menu = action->menu()) {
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
    // Clearing waits until the loop is done, because the old menus are found through the bar's
    // actions.
    bar->clear();
    QString usedTitles;
    for (const DropDown &dropDown : MenusOf(kind))
        AddMenu(bar, dropDown, usedTitles, commands);
}
