#include "app/MenuBar.h"

#include "resources/Icons.h"
#include "resources/Texts.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <span>

namespace {

// One popup row; a null text is a separator.
struct PopupRow
{
    const QString *text;
    CommandId command;
};

// A drop-down button of the bar and the popup it opens.
struct DropDown
{
    const QString *caption;
    const char *name;
    std::span<const PopupRow> rows;
    bool hidden = false;
};

// A picture button after the drop-down buttons.
struct ToolButton
{
    ToolbarPicture picture;
    CommandId command;
    const QString *tip;
    bool checkable;
};

constexpr PopupRow kSeparator{nullptr, CommandId::None};

const PopupRow kSafeFileRows[] = {
    {&Texts::kNewItem, CommandId::New},
    {&Texts::kOpenItem, CommandId::Open},
    {&Texts::kSaveItem, CommandId::Save},
    kSeparator,
    {&Texts::kChangeSafePasswordItem, CommandId::ChangeSafePassword},
    kSeparator,
    {&Texts::kExitItem, CommandId::Exit},
};
const PopupRow kNoSafeFileRows[] = {
    {&Texts::kNewItem, CommandId::New},
    {&Texts::kOpenItem, CommandId::Open},
    kSeparator,
    {&Texts::kExitItem, CommandId::Exit},
};
const PopupRow kFindRows[] = {{&Texts::kFindItem, CommandId::Find}};
const PopupRow kSafeToolsRows[] = {
    {&Texts::kGeneratePasswordItem, CommandId::GeneratePassword},
    {&Texts::kChangeAllPasswordsItem, CommandId::ChangeAllPasswords},
    kSeparator,
    {&Texts::kOptionsItem, CommandId::Options},
};
const PopupRow kNoSafeToolsRows[] = {
    {&Texts::kGeneratePasswordItem, CommandId::GeneratePassword},
    kSeparator,
    {&Texts::kOptionsItem, CommandId::Options},
};
const PopupRow kHelpRows[] = {
    {&Texts::kAboutItem, CommandId::About},
    {&Texts::kContentsItem, CommandId::Contents},
};
const PopupRow kDialogEditWithPasswordRows[] = {
    {&Texts::kCopyItem, CommandId::DialogCopy},
    {&Texts::kPasteItem, CommandId::DialogPaste},
    {&Texts::kPastePasswordItem, CommandId::DialogPastePassword},
    kSeparator,
    {&Texts::kOptionsItem, CommandId::DialogOptions},
};
const PopupRow kDialogEditRows[] = {
    {&Texts::kCopyItem, CommandId::DialogCopy},
    {&Texts::kPasteItem, CommandId::DialogPaste},
};

const ToolButton kCopyButton{ToolbarPicture::Copy, CommandId::DialogCopy, &Texts::kCopyItem, false};
const ToolButton kPasteButton{ToolbarPicture::Paste, CommandId::DialogPaste, &Texts::kPasteItem,
                              false};
const ToolButton kPastePasswordButton{ToolbarPicture::PastePassword, CommandId::DialogPastePassword,
                                      &Texts::kPastePasswordItem, false};

const DropDown kSafeDropDowns[] = {
    {&Texts::kFileMenu, "file", kSafeFileRows},
    {&Texts::kEditMenu, "edit", kFindRows, true},
    {&Texts::kToolsMenu, "tools", kSafeToolsRows},
    {&Texts::kHelpMenu, "help", kHelpRows},
};
const ToolButton kSafeToolButtons[] = {
    {ToolbarPicture::EnableEditing, CommandId::EnableEditing, &Texts::kEnableEditing, true},
    {ToolbarPicture::ShowValues, CommandId::ShowValues, &Texts::kShowValues, true},
    {ToolbarPicture::ShowNotActual, CommandId::ShowNotActual, &Texts::kShowNotActual, true},
};
const DropDown kNoSafeDropDowns[] = {
    {&Texts::kFileMenu, "file", kNoSafeFileRows},
    {&Texts::kToolsMenu, "tools", kNoSafeToolsRows},
    {&Texts::kHelpMenu, "help", kHelpRows},
};
const DropDown kDialogEditWithPasswordDropDowns[] = {
    {&Texts::kEditMenu, "edit", kDialogEditWithPasswordRows},
};
const ToolButton kDialogEditWithPasswordButtons[]
    = {kCopyButton, kPasteButton, kPastePasswordButton};
const DropDown kDialogEditDropDowns[] = {{&Texts::kEditMenu, "edit", kDialogEditRows}};
const ToolButton kDialogEditButtons[] = {kCopyButton, kPasteButton};

struct BarLayout
{
    std::span<const DropDown> dropDowns;
    std::span<const ToolButton> toolButtons;
};

BarLayout LayoutOf(MenuBarKind kind)
{
    switch (kind) {
    case MenuBarKind::SafeOpen:
        return {kSafeDropDowns, kSafeToolButtons};
    case MenuBarKind::NoSafe:
        return {kNoSafeDropDowns, {}};
    case MenuBarKind::DialogEditWithPassword:
        return {kDialogEditWithPasswordDropDowns, kDialogEditWithPasswordButtons};
    case MenuBarKind::DialogEdit:
        return {kDialogEditDropDowns, kDialogEditButtons};
    }
    return {};
}

// The keys desktop users expect on the main bars; dialogs have none.
QKeySequence ShortcutOf(CommandId command)
{
    switch (command) {
    case CommandId::About:
        return QKeySequence(Qt::CTRL | Qt::Key_A);
    case CommandId::Exit:
        return QKeySequence(Qt::CTRL | Qt::Key_Q);
    case CommandId::Find:
        return QKeySequence(Qt::CTRL | Qt::Key_F);
    default:
        return {};
    }
}

QAction *MakeAction(QObject *parent, const QString &text, CommandId command,
                    const std::function<void(CommandId)> &dispatch)
{
    auto *action = new QAction(text, parent);
    action->setData(static_cast<int>(command));
    action->setObjectName(QStringLiteral("action%1").arg(static_cast<int>(command)));
    QObject::connect(action, &QAction::triggered, parent, [dispatch, command] {
        if (dispatch)
            dispatch(command);
    });
    return action;
}

void AddDropDown(QToolBar *bar, QWidget *owner, const DropDown &dropDown, bool mainBar,
                 const std::function<void(CommandId)> &dispatch)
{
    const QString name = QString::fromLatin1(dropDown.name);
    auto *menu = new QMenu(bar);
    menu->setObjectName(name + QStringLiteral("Menu"));
    for (const PopupRow &row : dropDown.rows) {
        if (!row.text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = MakeAction(menu, *row.text, row.command, dispatch);
        menu->addAction(action);
        const QKeySequence shortcut = mainBar ? ShortcutOf(row.command) : QKeySequence();
        if (shortcut.isEmpty())
            continue;
        // The popup is not on screen while the key is pressed (and the Edit button is never
        // shown), so the owner window carries the action for its shortcut to fire.
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        owner->addAction(action);
    }

    auto *button = new QToolButton(bar);
    button->setObjectName(name + QStringLiteral("Button"));
    button->setText(*dropDown.caption);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *place = bar->addWidget(button);
    place->setObjectName(name + QStringLiteral("Place"));
    place->setVisible(!dropDown.hidden);
}

void AddToolButton(QToolBar *bar, const ToolButton &tool,
                   const std::function<void(CommandId)> &dispatch)
{
    QAction *action = MakeAction(bar, *tool.tip, tool.command, dispatch);
    action->setIcon(ToolbarIcon(tool.picture));
    action->setToolTip(*tool.tip);
    action->setCheckable(tool.checkable);
    action->setChecked(false);
    bar->addAction(action);
}

} // namespace

QToolBar *CreateMenuBar(QWidget *owner, MenuBarKind kind,
                        const std::function<void(CommandId)> &dispatch)
{
    const BarLayout layout = LayoutOf(kind);
    if (!owner || layout.dropDowns.empty())
        return nullptr;
    const bool mainBar = kind == MenuBarKind::SafeOpen || kind == MenuBarKind::NoSafe;
    auto *bar = new QToolBar(owner);
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    // A right click on the bar would otherwise offer to hide it.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);

    for (const DropDown &dropDown : layout.dropDowns)
        AddDropDown(bar, owner, dropDown, mainBar, dispatch);
    for (const ToolButton &tool : layout.toolButtons)
        AddToolButton(bar, tool, dispatch);

    if (auto *window = qobject_cast<QMainWindow *>(owner))
        window->addToolBar(Qt::BottomToolBarArea, bar);
    return bar;
}
