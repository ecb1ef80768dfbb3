/*
 * Gives a dialog an Edit bar and carries out its commands. The constructor hands the bar a
 * callback into RunCommand, which asks EditTarget for the field at the time of each command, so a
 * subclass can name a fixed field by overriding it. The settings are held by reference and must
 * outlive the dialog; the options dialog and the password command share them.
 */
#include "dialogs/EditingDialog.h"

#include "dialogs/DialogMenuBar.h"
#include "dialogs/EditFieldCommands.h"
#include "dialogs/OptionsDialog.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace {

DialogBarKind KindOf(EditingDialog::Bar bar)
{
    return bar == EditingDialog::Bar::EditWithPassword ? DialogBarKind::EditWithPassword
                                                       : DialogBarKind::Edit;
}

} // namespace

EditingDialog::EditingDialog(QWidget *owner, GeneratorSettings &settings, Bar bar)
    : ModalDialog(owner)
    , m_settings(settings)
    , m_menuBar(CreateDialogMenuBar(this, KindOf(bar),
                                    [this](CommandId command) { RunCommand(command); }))
{
    // At the top, where a desktop window has its menu; Tab reaches it after the buttons.
    Frame()->setMenuBar(m_menuBar);
}

QWidget *EditingDialog::EditTarget() const
{
    QWidget *focused = focusWidget();
    // Null when a button or a list has the focus; the field commands then do nothing.
    return IsTextField(focused) ? focused : nullptr;
}

void EditingDialog::RunCommand(CommandId command)
{
    switch (command) {
    case CommandId::DialogCopy:
        CopySelectionToClipboard(EditTarget());
        return;
    case CommandId::DialogPaste:
        PasteFromClipboard(EditTarget());
        return;
    case CommandId::DialogPastePassword:
        PasteGeneratedPassword(EditTarget(), m_settings);
        return;
    case CommandId::DialogOptions: {
        OptionsDialog options(this, m_settings);
        options.exec();
        return;
    }
    default:
        return;
    }
}
