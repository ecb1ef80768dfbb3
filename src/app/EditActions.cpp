#include "app/EditActions.h"

#include "app/MenuBar.h"
#include "document/EditHistory.h"
#include "resources/CommandIds.h"
#include "resources/Texts.h"

#include <QAction>
#include <QWidget>

namespace {

// "Undo" alone, or "Undo Delete" naming the step it would take; its Alt key stays the
// first letter, as the menu bar gave it.
QString StepItemText(const QString &plain, const QString &named, const QString &step)
{
    QString used;
    return WithMnemonic(step.isEmpty() ? plain : named.arg(step), used);
}

} // namespace

void UpdateEditActions(QWidget *window, const EditHistory &history, bool editingEnabled)
{
    if (!window)
        return;
    // Found by their command numbers, wherever the menu bar put them.
    for (QAction *action : window->findChildren<QAction *>()) {
        switch (static_cast<CommandId>(action->data().toInt())) {
        case CommandId::Undo:
            action->setText(
                StepItemText(Texts::kUndoItem, Texts::kUndoStepItem, history.UndoName()));
            action->setEnabled(editingEnabled && history.CanUndo());
            break;
        case CommandId::Redo:
            action->setText(
                StepItemText(Texts::kRedoItem, Texts::kRedoStepItem, history.RedoName()));
            action->setEnabled(editingEnabled && history.CanRedo());
            break;
        case CommandId::Cut:
        case CommandId::Copy:
        case CommandId::Paste:
            action->setEnabled(editingEnabled);
            break;
        default:
            break;
        }
    }
}
