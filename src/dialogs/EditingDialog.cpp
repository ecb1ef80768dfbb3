#include "dialogs/EditingDialog.h"

#include "app/MenuBar.h"
#include "dialogs/EditFieldCommands.h"
#include "dialogs/OptionsDialog.h"

#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

MenuBarKind KindOf(EditingDialog::Bar bar)
{
    return bar == EditingDialog::Bar::EditWithPassword ? MenuBarKind::DialogEditWithPassword
                                                       : MenuBarKind::DialogEdit;
}

} // namespace

EditingDialog::EditingDialog(QWidget *owner, GeneratorSettings &settings, Bar bar)
    : ModalDialog(owner)
    , m_settings(settings)
    , m_menuBar(
          CreateMenuBar(this, KindOf(bar), [this](CommandId command) { RunCommand(command); }))
{
    Frame()->addWidget(m_menuBar);
}

QLineEdit *EditingDialog::EditTarget() const
{
    return qobject_cast<QLineEdit *>(focusWidget());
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
