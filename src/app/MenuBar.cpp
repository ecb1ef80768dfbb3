#include "app/MenuBar.h"

#include "dialogs/DialogMenuBar.h"
#include "resources/Texts.h"

namespace {

const PopupRow kSafeFileRows[] = {
    {&Texts::kNewItem, CommandId::New},
    {&Texts::kOpenItem, CommandId::Open},
    {&Texts::kSaveItem, CommandId::Save},
    {&Texts::kMergeSafeItem, CommandId::MergeSafe},
    kPopupSeparator,
    {&Texts::kChangeSafePasswordItem, CommandId::ChangeSafePassword},
    {&Texts::kLockSafeItem, CommandId::LockSafe},
    kPopupSeparator,
    {&Texts::kExitItem, CommandId::Exit},
};
const PopupRow kNoSafeFileRows[] = {
    {&Texts::kNewItem, CommandId::New},
    {&Texts::kOpenItem, CommandId::Open},
    kPopupSeparator,
    {&Texts::kExitItem, CommandId::Exit},
};
const PopupRow kSafeEditRows[] = {
    {&Texts::kUndoItem, CommandId::Undo},
    {&Texts::kRedoItem, CommandId::Redo},
    kPopupSeparator,
    {&Texts::kCutItem, CommandId::Cut},
    {&Texts::kCopyItem, CommandId::Copy},
    {&Texts::kPasteItem, CommandId::Paste},
    kPopupSeparator,
    {&Texts::kFindItem, CommandId::Find},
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

const DropDown kSafeDropDowns[] = {
    {&Texts::kFileMenu, "file", kSafeFileRows},
    {&Texts::kEditMenu, "edit", kSafeEditRows},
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
    case CommandId::Undo:
        return QKeySequence(QKeySequence::Undo);
    case CommandId::Redo:
        return QKeySequence(QKeySequence::Redo);
    case CommandId::Cut:
        return QKeySequence(QKeySequence::Cut);
    case CommandId::Copy:
        return QKeySequence(QKeySequence::Copy);
    case CommandId::Paste:
        return QKeySequence(QKeySequence::Paste);
    case CommandId::LockSafe:
        return QKeySequence(Qt::CTRL | Qt::Key_L);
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
