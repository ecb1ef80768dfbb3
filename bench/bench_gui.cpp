// coffrel-bench-gui: opens a safe of 10,000 cards in the main window, from OK in the Open
// Safe dialog to the tree on screen, against reading the same file and filling a tree
// with it alone. The two run in turn, so a busy machine slows both alike; it prints the
// medians and PASS or FAIL for the median ratio, and exits 0.
#include "BenchGui.h"
#include "BenchReport.h"

#include "storage/SafeFile.h"
#include "views/CategoryTree.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

constexpr int kCardCount = BenchGui::kCardCount;
constexpr int kPairs = 7;
constexpr double kAllowedRatio = 1.3;

// The whole open as a person sees it: the clock starts when OK is pressed.
double OpenInWindow(BenchGui &gui)
{
    AppState &state = gui.State();
    QElapsedTimer timer;
    gui.QueueOpen([&timer] { timer.start(); });
    gui.Window().Dispatch(CommandId::Open);
    state.views->Tree()->viewport()->repaint();
    QCoreApplication::processEvents();
    const double milliseconds = timer.nsecsElapsed() / 1e6;
    if (!state.session.IsOpen() || state.views->Tree()->RootItem()->childCount() == 0)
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
    const OpenResult result = OpenSafeFile(path, BenchGui::kPassword);
    tree.RebuildTree(result.document, Filter::All);
    tree.viewport()->repaint();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    BenchGui gui(argc, argv);

    const PairedTimes times = Alternate(
        kPairs, [&] { return OpenAndFill(gui.SafePath()); }, [&] { return OpenInWindow(gui); });
    gui.CloseWindow();

    BenchReport report({kCardCount});
    report.Record(QStringLiteral("open in the main window"), kCardCount, times.medianB);
    report.Record(QStringLiteral("OpenSafeFile + RebuildTree"), kCardCount, times.medianA);
    report.PrintTable(QStringLiteral("median"));
    BenchReport::CheckPairedRatio(QStringLiteral("window open within %1x of open + fill, %2 pairs")
                                      .arg(kAllowedRatio)
                                      .arg(kPairs),
                                  times, kAllowedRatio);
    return 0;
}
