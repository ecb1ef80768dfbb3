#include "app/CommandRules.h"

#include "app/AppState.h"
#include "app/MenuBar.h"
#include "document/EditHistory.h"
#include "resources/CommandRegistry.h"
#include "resources/Texts.h"
#include "views/ContextMenus.h"
#include "views/SafeView.h"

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

bool IsCommandEnabled(const AppState &state, CommandId command)
{
    const bool editing = state.views->Switches().editing;
    const SafeSession &session = state.session;
    switch (command) {
    case CommandId::Undo:
        return editing && session.History().CanUndo();
    case CommandId::Redo:
        return editing && session.History().CanRedo();
    case CommandId::Cut:
    case CommandId::Copy:
    case CommandId::Paste:
        return editing;
    case CommandId::EnableEditing:
    case CommandId::ShowValues:
    case CommandId::ShowNotActual:
        return session.IsOpen() && !session.IsLocked();
    case CommandId::Import:
        return !session.IsLocked();
    case CommandId::Export:
    case CommandId::PasswordReport:
        return session.IsOpen() && !session.IsLocked();
    case CommandId::OpenRecent:
        return !state.window.recentSafes.isEmpty();
    default:
        break;
    }
    const CommandRow *row = RowOf(command);
    if (row && (row->places & kViewMenuPlaces))
        return ViewCommandEnabled(*state.views, command);
    return true;
}

void NameHistorySteps(const CommandRegistry &commands, const EditHistory &history)
{
    if (QAction *undo = commands.Action(CommandId::Undo))
        undo->setText(StepItemText(Texts::kUndoItem, Texts::kUndoStepItem, history.UndoName()));
    if (QAction *redo = commands.Action(CommandId::Redo))
        redo->setText(StepItemText(Texts::kRedoItem, Texts::kRedoStepItem, history.RedoName()));
}
