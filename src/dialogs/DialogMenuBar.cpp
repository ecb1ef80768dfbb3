/*
 * Builds a dialog's Edit bar from fixed tables of command names. LayoutOf picks the menu and
 * buttons for the kind, a registry is made for the commands in that layout, and each command
 * triggered goes to the caller's dispatch function.
 */
#include "dialogs/DialogMenuBar.h"

#include "resources/CommandRegistry.h"
#include "resources/Texts.h"

#include <QWidget>

namespace {

const char *const kEditWithPasswordRows[] = {
    "dialogCopy", "dialogPaste", "dialogPastePassword", kSeparator, "dialogOptions",
};
const char *const kEditRows[] = {"dialogCopy", "dialogPaste"};

const char *const kEditWithPasswordButtons[] = {"dialogCopy", "dialogPaste", "dialogPastePassword"};
const char *const kEditButtons[] = {"dialogCopy", "dialogPaste"};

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
    // Reached only with a value outside the enum, as both kinds return above.
    return {};
}

} // namespace

QToolBar *CreateDialogMenuBar(QWidget *owner, DialogBarKind kind, const CommandDispatch &dispatch)
{
    if (!owner)
        return nullptr;
    const BarLayout layout = LayoutOf(kind);
    // The dialog's own commands, made once for its life.
    auto *commands = new CommandRegistry(owner, DialogCommandTable(),
                                         CommandsOf(layout, DialogCommandTable()));
    // The lambda keeps its own copy of dispatch, since the caller's object may be gone when a
    // command is triggered. With the owner as context the connection ends when the dialog does.
    QObject::connect(commands, &CommandRegistry::Triggered, owner, [dispatch](CommandId command) {
        if (dispatch)
            dispatch(command);
    });
    return BuildMenuBar(owner, layout, *commands);
}
