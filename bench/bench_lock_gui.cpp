// coffrel-bench-lock-gui: locks and unlocks a safe of 10,000 cards with an unsaved change in
// the main window, from the command to the lock view and from the password to the tree on
// screen. It prints the times and PASS or FAIL for the targets, and exits 0.
#include "BenchGui.h"
#include "BenchReport.h"

#include "app/WindowLock.h"
#include "document/DocumentAccess.h"
#include "views/CategoryTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr int kCardCount = BenchGui::kCardCount;
constexpr int kRepetitions = 5;
constexpr double kMostMilliseconds = 200;

struct LockTimes
{
    double lock = 0;
    double unlock = 0;
};

LockTimes LockAndUnlock(BenchGui &gui)
{
    AppState &state = gui.State();
    QElapsedTimer timer;
    timer.start();
    gui.Window().Dispatch(CommandId::LockSafe);
    gui.Window().repaint();
    QCoreApplication::processEvents();
    LockTimes times;
    times.lock = timer.nsecsElapsed() / 1e6;
    if (!state.session.IsLocked())
        qFatal("the safe did not lock");

    auto *field = gui.Window().findChild<QLineEdit *>(QStringLiteral("unlockPassword"));
    field->setText(gui.Password());
    timer.restart();
    QTest::keyClick(field, Qt::Key_Return);
    state.views->Tree()->viewport()->repaint();
    QCoreApplication::processEvents();
    times.unlock = timer.nsecsElapsed() / 1e6;
    if (state.session.IsLocked() || !state.session.IsChanged())
        qFatal("the safe did not come back with its change");
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    BenchGui gui(argc, argv);
    gui.OpenSafe();
    AppState &state = gui.State();
    // An unsaved change, which the lock must keep.
    NodeHandle first = CardsElement(state.session.Document()).Children().Item(0);
    static_cast<void>(SetAttributeText(first, QStringLiteral("Name"), QStringLiteral("Changed")));
    state.session.MarkChanged();

    LockTimes best{1e9, 1e9};
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        const LockTimes times = LockAndUnlock(gui);
        best.lock = std::min(best.lock, times.lock);
        best.unlock = std::min(best.unlock, times.unlock);
    }
    gui.CloseWindow();

    BenchReport report({kCardCount});
    report.Record(QStringLiteral("lock (command to lock view)"), kCardCount, best.lock);
    report.Record(QStringLiteral("unlock (Enter to tree shown)"), kCardCount, best.unlock);
    report.PrintTable();
    report.CheckRatio(QStringLiteral("lock within %1 ms").arg(kMostMilliseconds), best.lock,
                      kMostMilliseconds, 1.0);
    report.CheckRatio(QStringLiteral("unlock within %1 ms").arg(kMostMilliseconds), best.unlock,
                      kMostMilliseconds, 1.0);
    return 0;
}
