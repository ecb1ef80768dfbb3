#include "app/CommandRules.h"

#include "app/MenuBar.h"

#include "document/EditHistory.h"
#include "resources/CommandRegistry.h"
#include "resources/Texts.h"

#include <QAction>

namespace {

// "Undo" alone, or "Undo Delete" naming the step it would take; its Alt key stays the
// first letter, as the menu bar gave it.
QString StepItemText(const QString &plain, const QString &named, const QString &step)
{
    QString used;
    return WithMnemonic(step.isEmpty() ? plain : named.arg(step), used);
}

} // namespace

void NameHistorySteps(const CommandRegistry &commands, const EditHistory &history)
{
    if (QAction *undo = commands.Action(CommandId::Undo))
        undo->setText(StepItemText(Texts::kUndoItem, Texts::kUndoStepItem, history.UndoName()));
    if (QAction *redo = commands.Action(CommandId::Redo))
        redo->setText(StepItemText(Texts::kRedoItem, Texts::kRedoStepItem, history.RedoName()));
}
