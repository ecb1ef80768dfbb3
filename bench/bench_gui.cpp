// coffrel-bench-gui: opens a safe of 10,000 cards in the main window, from OK in the Open
// Safe dialog to the tree on screen, against reading the same file and filling a tree
// with it alone. It prints the times and PASS or FAIL for the target, and exits 0.
#include "BenchReport.h"
#include "BenchSafes.h"

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ModalDialog.h"
#include "storage/SafeFile.h"
#include "views/CategoryTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("Bench Pässwort 1");
constexpr int kCardCount = 10000;
constexpr int kRepetitions = 5;
constexpr double kAllowedRatio = 1.3;

// The whole open as a person sees it: the clock starts when OK is pressed.
double OpenInWindow(MainWindow &window, AppState &state, const QString &path)
{
    QElapsedTimer timer;
    FileDialog::QueueFileName(path);
    ModalDialog::QueueScript([&timer](ModalDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("password"))->setText(kPassword);
        timer.start();
        dialog.accept();
    });
    window.Dispatch(CommandId::Open);
    state.tree->viewport()->repaint();
    QCoreApplication::processEvents();
    const double milliseconds = timer.nsecsElapsed() / 1e6;
    if (!state.safeOpen || state.tree->RootItem()->childCount() == 0)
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
    // The window writes its settings when it goes: keep them away from the user's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    MessageBox::SetTestMode(true);

    const QString path = home.filePath(QStringLiteral("safe.cfl"));
    SafeDocument document;
    if (SafeDocument::ParseUtf8(BenchSafes::SafeXml(kCardCount), &document) != DomCode::Ok
        || !SaveSafeFile(document, path, kPassword).Ok())
        qFatal("cannot write the safe to measure");

    auto state = std::make_unique<AppState>();
    auto window = std::make_unique<MainWindow>(*state);
    window->show();
    QCoreApplication::processEvents();

    const double inWindow = Best([&] { return OpenInWindow(*window, *state, path); });
    const double alone = Best([&] { return OpenAndFill(path); });
    window.reset();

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
