#pragma once

#include "dialogs/ModalDialog.h"
#include "generator/GeneratorSettings.h"
#include "resources/CommandIds.h"

class QToolBar;

// A dialog with the Edit menu bar: Copy, Paste and, for the text-entry dialogs, Paste
// Password and Options... on its text field (or the focused field).
class EditingDialog : public ModalDialog
{
    Q_OBJECT
public:
    enum class Bar { EditWithPassword, Edit };
    EditingDialog(QWidget *owner, GeneratorSettings &settings, Bar bar);

protected:
    // The field the Edit commands work on; the default is the focused text field.
    virtual QWidget *EditTarget() const;
    GeneratorSettings &Settings() const { return m_settings; }
    QToolBar *MenuBar() const { return m_menuBar; }

private:
    void RunCommand(CommandId command);

    GeneratorSettings &m_settings;
    QToolBar *m_menuBar;
};
