#include "dialogs/DialogMenuBar.h"

#include "resources/CommandRegistry.h"
#include "resources/Texts.h"

#include <QWidget>

namespace {

constexpr CommandId kSeparator = CommandId::None;

const CommandId kEditWithPasswordRows[] = {
    CommandId::DialogCopy,    CommandId::DialogPaste, CommandId::DialogPastePassword, kSeparator,
    CommandId::DialogOptions,
};
const CommandId kEditRows[] = {CommandId::DialogCopy, CommandId::DialogPaste};

const CommandId kEditWithPasswordButtons[]
    = {CommandId::DialogCopy, CommandId::DialogPaste, CommandId::DialogPastePassword};
const CommandId kEditButtons[] = {CommandId::DialogCopy, CommandId::DialogPaste};

const DropDown kEditWithPasswordDropDowns[] = {
    {&Texts::kEditMenu, "edit", kEditWithPasswordRows},
};
const DropDown kEditDropDowns[] = {{&Texts::kEditMenu, "edit", kEditRows}};

BarLayout LayoutOf(DialogBarKind kind)
{
    switch (kind) {
    case DialogBarKind::EditWithPassword:
        return {kEditWithPasswordDropDowns, kEditWithPasswordButtons};
    case DialogBarKind::Edit:
        return {kEditDropDowns, kEditButtons};
    }
    return {};
}

} // namespace

QToolBar *CreateDialogMenuBar(QWidget *owner, DialogBarKind kind, const CommandDispatch &dispatch)
{
    if (!owner)
        return nullptr;
    const BarLayout layout = LayoutOf(kind);
    // The dialog's own commands, made once for its life.
    auto *commands = new CommandRegistry(owner, DialogCommandTable(), CommandsOf(layout));
    QObject::connect(commands, &CommandRegistry::Triggered, owner, [dispatch](CommandId command) {
        if (dispatch)
            dispatch(command);
    });
    return BuildMenuBar(owner, layout, *commands);
}
