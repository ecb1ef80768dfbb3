// coffrel-bench-refresh-gui: "Change All Passwords..." on a safe of 10,000 cards in the
// main window, from Yes to the report, with the value list refreshed once. It prints the
// time and PASS or FAIL for the target of one second, and exits 0.
#include "BenchGui.h"
#include "BenchReport.h"

#include "dialogs/MessageBox.h"
#include "views/ValueList.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

constexpr int kCardCount = BenchGui::kCardCount;
constexpr int kRepetitions = 3;
constexpr double kTargetMilliseconds = 1000.0;

struct Run
{
    double milliseconds = 0;
    int refreshes = 0;
};

// A freshly opened safe each time, as every pass adds a history value to its cards.
Run ChangeAll(BenchGui &gui)
{
    MainWindow &window = gui.Window();
    AppState &state = gui.State();
    gui.OpenSafe();
    gui.ShowLastCard();
    Run run;
    const QMetaObject::Connection counting = QObject::connect(
        state.views->List()->model(), &QAbstractItemModel::modelReset, [&run] { ++run.refreshes; });
    MessageBox::QueueAnswer(MessageBox::Answer::Yes);
    QElapsedTimer timer;
    timer.start();
    window.Dispatch(CommandId::ChangeAllPasswords);
    state.views->List()->viewport()->repaint();
    QCoreApplication::processEvents();
    run.milliseconds = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(counting);
    const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
    if (!state.session.IsChanged() || shown.size() != 2)
        qFatal("Change All Passwords did not run");
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    BenchGui gui(argc, argv);

    Run best = ChangeAll(gui);
    for (int repetition = 1; repetition < kRepetitions; ++repetition) {
        const Run run = ChangeAll(gui);
        best.refreshes = std::max(best.refreshes, run.refreshes);
        best.milliseconds = std::min(best.milliseconds, run.milliseconds);
    }
    gui.CloseWindow();

    BenchReport report({kCardCount});
    report.Record(QStringLiteral("Change All Passwords in the main window"), kCardCount,
                  best.milliseconds);
    report.PrintTable();
    PrintLine(QStringLiteral("value list refreshed %1 time(s) per pass").arg(best.refreshes));
    report.CheckRatio(QStringLiteral("Change All Passwords under a second"), best.milliseconds,
                      kTargetMilliseconds, 1.0);
    if (best.refreshes != 1)
        PrintLine(QStringLiteral("FAIL: the value list must be refreshed once per pass"));
    return 0;
}
