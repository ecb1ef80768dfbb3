// coffrel-bench-gui: opens a safe of 10,000 cards in the main window, from OK in the Open
// Safe dialog to the tree on screen, against reading the same file and filling a tree
// with it alone. It prints the times and PASS or FAIL for the target, and exits 0.
#include "BenchGui.h"
#include "BenchReport.h"

#include "storage/SafeFile.h"
#include "views/CategoryTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

const QString kPassword = QStringLiteral("Bench Pässwort 1");
constexpr int kCardCount = 10000;
constexpr int kRepetitions = 5;
constexpr double kAllowedRatio = 1.3;

// The whole open as a person sees it: the clock starts when OK is pressed.
double OpenInWindow(BenchGui &gui)
{
    AppState &state = gui.State();
    QElapsedTimer timer;
    gui.QueueOpen([&timer] { timer.start(); });
    gui.Window().Dispatch(CommandId::Open);
    state.views.tree->viewport()->repaint();
    QCoreApplication::processEvents();
    const double milliseconds = timer.nsecsElapsed() / 1e6;
    if (!state.session.IsOpen() || state.views.tree->RootItem()->childCount() == 0)
        qFatal("the safe did not open in the window");
    return milliseconds;
}

// The same work without the window: read the file, fill a shown tree, paint it.
double OpenAndFill(const QString &path)
{
    CategoryTree tree;
    tree.resize(360, 300);
    tree.show();
    QElapsedTimer timer;
    timer.start();
    const OpenResult result = OpenSafeFile(path, kPassword);
    tree.RebuildTree(result.document, Filter::All);
    tree.viewport()->repaint();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

double Best(const std::function<double()> &run)
{
    double best = run();
    for (int repetition = 1; repetition < kRepetitions; ++repetition)
        best = std::min(best, run());
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    BenchGui gui(argc, argv, kCardCount, kPassword);

    const double inWindow = Best([&] { return OpenInWindow(gui); });
    const double alone = Best([&] { return OpenAndFill(gui.SafePath()); });
    gui.CloseWindow();

    BenchReport report({kCardCount});
    const QString windowStep = QStringLiteral("open in the main window (OK to tree shown)");
    const QString aloneStep = QStringLiteral("OpenSafeFile + RebuildTree alone");
    report.Record(windowStep, kCardCount, inWindow);
    report.Record(aloneStep, kCardCount, alone);
    report.PrintTable();
    report.CheckRatio(QStringLiteral("window open within %1x of open + fill").arg(kAllowedRatio),
                      inWindow, alone, kAllowedRatio);
    return 0;
}
