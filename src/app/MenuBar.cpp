#include "app/MenuBar.h"

#include "dialogs/DialogMenuBar.h"
#include "resources/Texts.h"

namespace {

const PopupRow kSafeFileRows[] = {
    {&Texts::kNewItem, CommandId::New},
    {&Texts::kOpenItem, CommandId::Open},
    {&Texts::kSaveItem, CommandId::Save},
    kPopupSeparator,
    {&Texts::kChangeSafePasswordItem, CommandId::ChangeSafePassword},
    kPopupSeparator,
    {&Texts::kExitItem, CommandId::Exit},
};
const PopupRow kNoSafeFileRows[] = {
    {&Texts::kNewItem, CommandId::New},
    {&Texts::kOpenItem, CommandId::Open},
    kPopupSeparator,
    {&Texts::kExitItem, CommandId::Exit},
};
const PopupRow kFindRows[] = {{&Texts::kFindItem, CommandId::Find}};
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

} // namespace

QToolBar *CreateMenuBar(QWidget *owner, MenuBarKind kind, const CommandDispatch &dispatch)
{
    switch (kind) {
    case MenuBarKind::SafeOpen:
        return BuildMenuBar(owner, {kSafeDropDowns, kSafeToolButtons}, ShortcutOf, dispatch);
    case MenuBarKind::NoSafe:
        return BuildMenuBar(owner, {kNoSafeDropDowns, {}}, ShortcutOf, dispatch);
    case MenuBarKind::DialogEditWithPassword:
        return CreateDialogMenuBar(owner, DialogBarKind::EditWithPassword, dispatch);
    case MenuBarKind::DialogEdit:
        return CreateDialogMenuBar(owner, DialogBarKind::Edit, dispatch);
    }
    return nullptr;
}
