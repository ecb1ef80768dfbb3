// coffrel-bench-window-gui: the main window on a safe of 100,000 cards. Its open, from OK in
// the Open Safe dialog to the tree on screen, runs in turn with `coffrel-cli ls` of the same
// safe (median ratio at most 1.2); then the search field is typed into one key at a time, a
// card number narrowing the tree from every card to one and Backspace widening it again
// (each key at most 50 ms, from the key to the tree on screen); then a click on the Login
// header sorts every card (at most 200 ms), the safe keeping its order. Each figure is the
// median of a few rounds. It prints the figures and PASS or FAIL for each target, and exits
// 1 when one is missed.
#include "BenchGui.h"
#include "BenchProcess.h"
#include "BenchReport.h"

#include "views/CategoryTree.h"
#include "views/CategoryTreeItem.h"
#include "views/SearchField.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>

namespace {

constexpr int kCardCount = 100000;
constexpr int kPairs = 5;
constexpr int kRounds = 5;
constexpr double kOpenRatio = 1.2;
constexpr double kKeyMilliseconds = 50;
constexpr double kSortMilliseconds = 200;
// Every card's name holds "Card "; one card's number is 12345.
const QString kTyped = QStringLiteral("card 12345");

double Elapsed(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The tree on screen after a step: painted, and every event the step left handled.
void ShowTree(CategoryTree *tree)
{
    tree->viewport()->repaint();
    QCoreApplication::processEvents();
}

double ListWithTool(const BenchGui &gui)
{
    const ChildRun run
        = RunChild(QStringLiteral(COFFREL_CLI_PROGRAM), {QStringLiteral("ls"), gui.SafePath()},
                   (gui.Password() + QLatin1Char('\n')).toUtf8());
    if (!run.ok)
        qFatal("%s", qPrintable(run.error));
    return run.milliseconds;
}

double OpenInWindow(BenchGui &gui)
{
    QElapsedTimer timer;
    gui.QueueOpen([&timer] { timer.start(); });
    gui.Window().Dispatch(CommandId::Open);
    ShowTree(gui.State().views->Tree());
    const double milliseconds = Elapsed(timer);
    if (!gui.State().session.IsOpen() || gui.State().views->Tree()->RootItem()->childCount() == 0)
        qFatal("the safe did not open in the window");
    return milliseconds;
}

int ShownCards(CategoryTree *tree)
{
    int cards = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        cards += CategoryTree::KindOf(*it) == TreeItemKind::Card ? 1 : 0;
    return cards;
}

// One round: the focus put in the search field, the text typed, then taken back with
// Backspace; the time of each step in order.
QList<double> TypeAndErase(BenchGui &gui)
{
    auto *field = gui.Window().findChild<SearchField *>(QStringLiteral("searchField"));
    CategoryTree *tree = gui.State().views->Tree();
    // Taking the focus readies the search; it is measured but bound by no target.
    QElapsedTimer focus;
    focus.start();
    gui.Window().activateWindow();
    field->setFocus();
    QCoreApplication::processEvents();
    QList<double> times{Elapsed(focus)};
    if (!field->hasFocus())
        qFatal("the search field did not take the focus");
    for (const QChar character : kTyped) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, character.toLatin1());
        ShowTree(tree);
        times.append(Elapsed(timer));
    }
    if (ShownCards(tree) != 1)
        qFatal("the search shows %d cards, not the one it names", ShownCards(tree));
    for (qsizetype key = 0; key < kTyped.size(); ++key) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, Qt::Key_Backspace);
        ShowTree(tree);
        times.append(Elapsed(timer));
    }
    if (!field->text().isEmpty() || !tree->Search().IsEmpty())
        qFatal("the search did not end");
    return times;
}

// The step's label in the report: the key and the field's text after it.
QString StepLabel(qsizetype step)
{
    if (step == 0)
        return QStringLiteral("search field takes the focus");
    const qsizetype key = step - 1;
    if (key < kTyped.size())
        return QStringLiteral("type \"%1\"").arg(kTyped.left(key + 1));
    return QStringLiteral("Backspace to \"%1\"").arg(kTyped.left(2 * kTyped.size() - key - 1));
}

bool MeasureTyping(BenchGui &gui, BenchReport &report)
{
    QList<QList<double>> rounds;
    for (int round = 0; round < kRounds; ++round) {
        gui.OpenSafe();
        rounds.append(TypeAndErase(gui));
    }
    double slowest = 0;
    for (qsizetype step = 0; step < rounds.first().size(); ++step) {
        QList<double> times;
        for (const QList<double> &round : rounds)
            times.append(round.at(step));
        const double median = Median(times);
        report.Record(StepLabel(step), kCardCount, median);
        if (step > 0)
            slowest = std::max(slowest, median);
    }
    const bool pass = slowest <= kKeyMilliseconds;
    PrintLine(QStringLiteral("%1  each key of the search field at most %2 ms: slowest median %3 ms")
                  .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                  .arg(kKeyMilliseconds)
                  .arg(slowest, 0, 'f', 2));
    return pass;
}

void ExpandAll(CategoryTree *tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (CategoryTree::KindOf(*it) != TreeItemKind::Card)
            (*it)->setExpanded(true);
    }
    ShowTree(tree);
}

double ClickLoginHeader(CategoryTree *tree)
{
    QHeaderView *header = tree->header();
    const QPoint middle(header->sectionViewportPosition(kLoginColumn)
                            + header->sectionSize(kLoginColumn) / 2,
                        header->height() / 2);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    ShowTree(tree);
    return Elapsed(timer);
}

bool MeasureSort(BenchGui &gui, BenchReport &report)
{
    QList<double> times;
    for (int round = 0; round < kRounds; ++round) {
        gui.OpenSafe();
        CategoryTree *tree = gui.State().views->Tree();
        ExpandAll(tree);
        if (ShownCards(tree) != kCardCount)
            qFatal("the tree shows %d cards, not every one", ShownCards(tree));
        const QByteArray before = gui.State().session.Document().XmlUtf8();
        times.append(ClickLoginHeader(tree));
        if (tree->Sort().column != kLoginColumn)
            qFatal("the click did not sort by login");
        if (gui.State().session.Document().XmlUtf8() != before)
            qFatal("sorting changed the safe");
        // Down, then the safe's order again.
        ClickLoginHeader(tree);
        ClickLoginHeader(tree);
    }
    const double median = Median(times);
    report.Record(QStringLiteral("sort by login"), kCardCount, median);
    const bool pass = median <= kSortMilliseconds;
    PrintLine(QStringLiteral("%1  sort of every card by login at most %2 ms: median %3 ms")
                  .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                  .arg(kSortMilliseconds)
                  .arg(median, 0, 'f', 2));
    return pass;
}

} // namespace

int main(int argc, char **argv)
{
    BenchGui gui(argc, argv, kCardCount);
    gui.Window().resize(1280, 800);

    const PairedTimes open = Alternate(
        kPairs, [&] { return ListWithTool(gui); }, [&] { return OpenInWindow(gui); });
    BenchReport report({kCardCount});
    report.Record(QStringLiteral("open in the main window"), kCardCount, open.medianB);
    report.Record(QStringLiteral("coffrel-cli ls"), kCardCount, open.medianA);
    const bool typing = MeasureTyping(gui, report);
    const bool sorting = MeasureSort(gui, report);
    gui.CloseWindow();

    report.PrintTable(QStringLiteral("median"));
    BenchReport::CheckPairedRatio(
        QStringLiteral("window open within %1x of coffrel-cli ls, %2 pairs")
            .arg(kOpenRatio)
            .arg(kPairs),
        open, kOpenRatio);
    const bool opening = open.medianA > 0 && open.medianRatio <= kOpenRatio;
    return opening && typing && sorting ? 0 : 1;
}
