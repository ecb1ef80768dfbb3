// coffrel-bench-undo-gui: undo and redo of "Change All Passwords..." on a safe of 10,000
// cards in the main window, from the Undo command to the repainted value list, and, to
// compare, undo of deleting a category (which rebuilds the tree). It prints the times and
// PASS or FAIL for the target of 200 ms for the undo of Change All Passwords, and exits 0.
#include "BenchGui.h"
#include "BenchReport.h"

#include "dialogs/MessageBox.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

constexpr int kCardCount = BenchGui::kCardCount;
constexpr int kRepetitions = 3;
constexpr double kTargetMilliseconds = 200.0;

// The time of one command up to the painted views.
double Timed(MainWindow &window, AppState &state, CommandId command)
{
    QElapsedTimer timer;
    timer.start();
    window.Dispatch(command);
    state.views->Tree()->viewport()->repaint();
    state.views->List()->viewport()->repaint();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

struct Run
{
    double undoChangeAll = 0;
    double redoChangeAll = 0;
    double undoDeleteCategory = 0;
};

Run Measure(BenchGui &gui)
{
    MainWindow &window = gui.Window();
    AppState &state = gui.State();
    gui.OpenSafe(BenchGui::Editing::On);
    gui.ShowLastCard();
    MessageBox::QueueAnswer(MessageBox::Answer::Yes);
    window.Dispatch(CommandId::ChangeAllPasswords);
    const QByteArray changed = state.session.Document().XmlUtf8();
    Run run;
    run.undoChangeAll = Timed(window, state, CommandId::Undo);
    if (!state.session.History().CanRedo() || state.session.IsChanged())
        qFatal("Change All Passwords was not undone");
    run.redoChangeAll = Timed(window, state, CommandId::Redo);
    if (state.session.Document().XmlUtf8() != changed)
        qFatal("Change All Passwords was not redone");
    state.views->Tree()->setCurrentItem(state.views->Tree()->RootItem()->child(0));
    MessageBox::QueueAnswer(MessageBox::Answer::Yes);
    state.views->TreeItems().DeleteTreeItem();
    run.undoDeleteCategory = Timed(window, state, CommandId::Undo);
    (void)MessageBox::TakeShown();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    BenchGui gui(argc, argv);

    Run best = Measure(gui);
    for (int repetition = 1; repetition < kRepetitions; ++repetition) {
        const Run run = Measure(gui);
        best.undoChangeAll = std::min(best.undoChangeAll, run.undoChangeAll);
        best.redoChangeAll = std::min(best.redoChangeAll, run.redoChangeAll);
        best.undoDeleteCategory = std::min(best.undoDeleteCategory, run.undoDeleteCategory);
    }
    gui.CloseWindow();

    BenchReport report({kCardCount});
    report.Record(QStringLiteral("Undo Change All Passwords"), kCardCount, best.undoChangeAll);
    report.Record(QStringLiteral("Redo Change All Passwords"), kCardCount, best.redoChangeAll);
    report.Record(QStringLiteral("Undo Delete of a category (tree rebuilt)"), kCardCount,
                  best.undoDeleteCategory);
    report.PrintTable();
    report.CheckRatio(QStringLiteral("Undo Change All Passwords under 200 ms"), best.undoChangeAll,
                      kTargetMilliseconds, 1.0);
    return 0;
}
