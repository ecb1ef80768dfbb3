/*
 * Describes the Edit bars of the dialogs as constant tables and has BuildMenuBar turn the set
 * chosen by kind into a toolbar. Each kind has a menu table and a separate button table, so a
 * command added to one does not appear in the other.
 */
#include "dialogs/DialogMenuBar.h"

#include "resources/Texts.h"

namespace {

// Options is offered in this menu only; the matching button table leaves it out.
const PopupRow kEditWithPasswordRows[] = {
    {&Texts::kCopyItem, CommandId::DialogCopy},
    {&Texts::kPasteItem, CommandId::DialogPaste},
    {&Texts::kPastePasswordItem, CommandId::DialogPastePassword},
    kPopupSeparator,
    {&Texts::kOptionsItem, CommandId::DialogOptions},
};
const PopupRow kEditRows[] = {
    {&Texts::kCopyItem, CommandId::DialogCopy},
    {&Texts::kPasteItem, CommandId::DialogPaste},
};

const ToolButton kCopyButton{ToolbarPicture::Copy, CommandId::DialogCopy, &Texts::kCopyItem, false};
const ToolButton kPasteButton{ToolbarPicture::Paste, CommandId::DialogPaste, &Texts::kPasteItem,
                              false};
const ToolButton kPastePasswordButton{ToolbarPicture::PastePassword, CommandId::DialogPastePassword,
                                      &Texts::kPastePasswordItem, false};

// Refers to the row table above, which therefore has to be declared first.
const DropDown kEditWithPasswordDropDowns[] = {
    {&Texts::kEditMenu, "edit", kEditWithPasswordRows},
};
const ToolButton kEditWithPasswordButtons[] = {kCopyButton, kPasteButton, kPastePasswordButton};
const DropDown kEditDropDowns[] = {{&Texts::kEditMenu, "edit", kEditRows}};
const ToolButton kEditButtons[] = {kCopyButton, kPasteButton};

// A new kind needs its own case here, or it falls through to the empty layout at the end.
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
    return BuildMenuBar(owner, LayoutOf(kind), nullptr, dispatch);
}
