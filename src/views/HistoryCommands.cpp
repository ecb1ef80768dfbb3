#include "views/HistoryCommands.h"

#include "document/EditStep.h"
#include "document/Schema.h"
#include "session/SafeSession.h"
#include "views/CategoryTree.h"
#include "views/SafeView.h"
#include "views/ValueList.h"

namespace {

// The item that shows the node or, for a value or a node the tree does not show, the
// nearest element above it that has one; the root for anything else.
QTreeWidgetItem *ItemShowing(const SafeView &views, const NodeHandle &node, NodeHandle *value)
{
    for (NodeHandle current = node; !current.IsNull(); current = current.Parent()) {
        if (current.HasName(Schema::kValueElement)) {
            *value = current;
            continue;
        }
        if (QTreeWidgetItem *item = views.Tree()->ItemOf(current))
            return item;
    }
    return views.Tree()->RootItem();
}

void ShowNode(SafeView &views, const NodeHandle &focus)
{
    NodeHandle value;
    QTreeWidgetItem *item = ItemShowing(views, focus, &value);
    if (!item)
        return;
    views.MakeItemCurrent(item);
    if (!value.IsNull())
        views.List()->SelectValue(value);
}

} // namespace

void HistoryCommands::Undo()
{
    if (!m_view.Switches().editing || !m_view.Session().History().CanUndo())
        return;
    ShowReplayedStep(m_view.Session().Undo());
}

void HistoryCommands::Redo()
{
    if (!m_view.Switches().editing || !m_view.Session().History().CanRedo())
        return;
    ShowReplayedStep(m_view.Session().Redo());
}

void HistoryCommands::ShowReplayedStep(const EditStep *step)
{
    if (!step)
        return;
    // Values do not show in the tree, unless the filter shows cards by their password.
    if (!step->TouchesOnlyValues() || m_view.Switches().notActualOnly)
        m_view.ShowSafe(TreeKeep::OpenCategories);
    ShowNode(m_view, step->FocusNode());
    m_view.ShowCut();
}
