#include "app/MenuBar.h"

#include "dialogs/MenuAccessibility.h"
#include "resources/CommandRegistry.h"
#include "resources/Texts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr CommandId kSeparator = CommandId::None;

const CommandId kSafeFileRows[] = {
    CommandId::New,
    CommandId::Open,
    CommandId::OpenRecent,
    CommandId::Save,
    CommandId::MergeSafe,
    kSeparator,
    CommandId::Import,
    CommandId::Export,
    kSeparator,
    CommandId::ChangeSafePassword,
    CommandId::LockSafe,
    kSeparator,
    CommandId::Exit,
};
const CommandId kNoSafeFileRows[] = {
    CommandId::New,    CommandId::Open, CommandId::OpenRecent, kSeparator,
    CommandId::Import, kSeparator,      CommandId::Exit,
};
// The current view's commands, its Cut, Copy and Paste first, go behind the separator.
const CommandId kEditRows[] = {
    CommandId::Undo, CommandId::Redo,     kSeparator,
    CommandId::Find, CommandId::FindNext, CommandId::SearchCards,
};
const CommandId kSwitches[] = {
    CommandId::EnableEditing,
    CommandId::ShowValues,
    CommandId::ShowNotActual,
};
const CommandId kCommandButtons[] = {
    CommandId::Save,      CommandId::LockSafe,     kSeparator, CommandId::AddCard,
    CommandId::CopyLogin, CommandId::CopyPassword, kSeparator, CommandId::GeneratePassword,
};
const CommandId kSafeToolsRows[] = {
    CommandId::GeneratePassword, CommandId::ChangeAllPasswords,
    CommandId::PasswordReport,   kSeparator,
    CommandId::Options,
};
const CommandId kNoSafeToolsRows[] = {
    CommandId::GeneratePassword,
    kSeparator,
    CommandId::Options,
};
const CommandId kHelpRows[] = {CommandId::About, CommandId::Contents};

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
    for (CommandId command : dropDown.rows) {
        QAction *action = commands.Action(command);
        if (!action) {
            menu->addSeparator();
            continue;
        }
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

std::span<const CommandId> ToolButtonsOf(MenuBarKind kind)
{
    if (kind == MenuBarKind::SafeOpen)
        return kSwitches;
    return {};
}

std::span<const CommandId> CommandButtons()
{
    return kCommandButtons;
}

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
    bar->clear();
    QString usedTitles;
    for (const DropDown &dropDown : MenusOf(kind))
        AddMenu(bar, dropDown, usedTitles, commands);
}
