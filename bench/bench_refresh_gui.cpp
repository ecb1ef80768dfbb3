// coffrel-bench-refresh-gui: "Change All Passwords..." on a safe of 10,000 cards in the
// main window, from Yes to the report, with the value list refreshed once. It prints the
// time and PASS or FAIL for the target of one second, and exits 0.
#include "BenchReport.h"
#include "BenchSafes.h"

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ModalDialog.h"
#include "storage/SafeFile.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("Bench Pässwort 1");
constexpr int kCardCount = 10000;
constexpr int kRepetitions = 3;
constexpr double kTargetMilliseconds = 1000.0;

void OpenInWindow(MainWindow &window, AppState &state, const QString &path)
{
    state.changed = false;
    FileDialog::QueueFileName(path);
    ModalDialog::QueueScript([](ModalDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("password"))->setText(kPassword);
        dialog.accept();
    });
    window.Dispatch(CommandId::Open);
    if (!state.safeOpen || state.tree->RootItem()->childCount() == 0)
        qFatal("the safe did not open in the window");
}

// A card deep in the safe is current and its values are shown, so the refresh has work.
void ShowLastCard(MainWindow &window, AppState &state)
{
    QTreeWidgetItem *item = state.tree->RootItem();
    while (item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    state.tree->setCurrentItem(item);
    window.Dispatch(CommandId::ShowValues);
}

struct Run
{
    double milliseconds = 0;
    int refreshes = 0;
};

// A freshly opened safe each time, as every pass adds a history value to its cards.
Run ChangeAll(MainWindow &window, AppState &state, const QString &path)
{
    OpenInWindow(window, state, path);
    ShowLastCard(window, state);
    Run run;
    const QMetaObject::Connection counting = QObject::connect(
        state.list->model(), &QAbstractItemModel::modelReset, [&run] { ++run.refreshes; });
    MessageBox::QueueAnswer(MessageBox::Answer::Yes);
    QElapsedTimer timer;
    timer.start();
    window.Dispatch(CommandId::ChangeAllPasswords);
    state.list->viewport()->repaint();
    QCoreApplication::processEvents();
    run.milliseconds = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(counting);
    const QList<MessageBox::Shown> shown = MessageBox::TakeShown();
    if (!state.changed || shown.size() != 2)
        qFatal("Change All Passwords did not run");
    return run;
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

    Run best = ChangeAll(*window, *state, path);
    for (int repetition = 1; repetition < kRepetitions; ++repetition) {
        const Run run = ChangeAll(*window, *state, path);
        best.refreshes = std::max(best.refreshes, run.refreshes);
        best.milliseconds = std::min(best.milliseconds, run.milliseconds);
    }
    // The answer to the save question when the window goes: the changes are not kept.
    state->changed = false;
    window.reset();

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
