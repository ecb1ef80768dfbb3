#include "dialogs/EditingDialog.h"

#include "dialogs/DialogMenuBar.h"
#include "dialogs/EditFieldCommands.h"
#include "dialogs/OptionsDialog.h"

#include <QLineEdit>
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
    Frame()->addWidget(m_menuBar);
}

QLineEdit *EditingDialog::EditTarget() const
{
    return qobject_cast<QLineEdit *>(focusWidget());
}

void EditingDialog::setVisible(bool visible)
{
    // The bar is made before the dialog's fields, so its Edit button comes first in the
    // Tab order and would take the focus that the first field should have when the dialog
    // comes up. The field gets it; Tab still reaches the button after the dialog's buttons.
    if (visible && !focusWidget()) {
        QWidget *first = nextInFocusChain();
        while (first != this
               && (m_menuBar->isAncestorOf(first) || !(first->focusPolicy() & Qt::TabFocus)))
            first = first->nextInFocusChain();
        if (first != this)
            first->setFocus();
    }
    ModalDialog::setVisible(visible);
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
        options.Show();
        return;
    }
    default:
        return;
    }
}
