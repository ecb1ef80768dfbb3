// coffrel-bench-paste-gui: pastes a copied category of 500 cards into a safe of 10,000
// cards in the main window, from the command to the tree on screen, with a screen reader
// listening: the platform's accessibility bridge when one is on (bench/run-with-
// accessibility), else a stand-in that asks for every changed row as a bridge does. It
// prints the time and the accessibility events, and PASS or FAIL for the target of one
// second, and exits 0.
#include "BenchGui.h"
#include "BenchReport.h"

#include "document/DocumentAccess.h"
#include "views/CategoryTree.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

constexpr int kCardCount = BenchGui::kCardCount;
constexpr int kPastedCards = 500;
constexpr int kRepetitions = 3;
constexpr double kTargetMilliseconds = 1000.0;

// A category of cards with a login, a password and a note each, as a person copies one.
QString PastedCategoryXml()
{
    QString cards;
    for (int card = 0; card < kPastedCards; ++card) {
        cards += QStringLiteral("<Card Name=\"Pasted %1\"><Value Name=\"Login\">user%1</Value>"
                                "<Value Name=\"Password\">pw-%1</Value>"
                                "<Value Name=\"Note\">copied</Value></Card>")
                     .arg(card);
    }
    return QStringLiteral("<Wallet Version=\"1.0\"><Cards><Category Name=\"Copied\">%1"
                          "</Category></Cards></Wallet>")
        .arg(cards);
}

int &EventCount()
{
    static int count = 0;
    return count;
}

// What a screen reader's bridge does with each event: it reads the object the event is
// about, and for rows that came or went, every one of those rows.
void ListenLikeAScreenReader(QAccessibleEvent *event)
{
    ++EventCount();
    QAccessibleInterface *face = event->accessibleInterface();
    if (!face)
        return;
    static_cast<void>(face->text(QAccessible::Name));
    if (event->type() != QAccessible::TableModelChanged || !face->tableInterface())
        return;
    const auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
    for (int row = change->firstRow(); row >= 0 && row <= change->lastRow(); ++row) {
        if (QAccessibleInterface *cell = face->tableInterface()->cellAt(row, 0))
            static_cast<void>(cell->text(QAccessible::Name));
    }
}

double PasteOnce(BenchGui &gui, const SafeDocument &source)
{
    AppState &state = gui.State();
    gui.OpenSafe(BenchGui::Editing::On);
    const NodeHandle category = CardsElement(source).FirstChild();
    if (!state.views->CopyBuffer().CopyNodes(category, FragmentKind::Category))
        qFatal("the category was not copied");
    state.views->Tree()->setCurrentItem(state.views->Tree()->RootItem());
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    EventCount() = 0;
    timer.start();
    state.views->Moves().PasteIntoCategory();
    state.views->Tree()->viewport()->repaint();
    QCoreApplication::processEvents();
    if (state.views->Tree()->currentItem()->childCount() != kPastedCards)
        qFatal("the category was not pasted");
    // The person then opens the pasted category to look at its cards.
    state.views->Tree()->currentItem()->setExpanded(true);
    state.views->Tree()->viewport()->repaint();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    BenchGui gui(argc, argv);
    // The bridge finds the accessibility bus in the background once the loop runs.
    QElapsedTimer waiting;
    waiting.start();
    while (!QAccessible::isActive() && waiting.elapsed() < 5000
           && qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool bridge = QAccessible::isActive();
    if (!bridge) {
        QAccessible::installUpdateHandler(ListenLikeAScreenReader);
        QAccessible::setActive(true);
    }
    SafeDocument source;
    if (SafeDocument::Parse(PastedCategoryXml(), &source) != DomCode::Ok)
        qFatal("the category to paste is not well-formed");

    double best = PasteOnce(gui, source);
    for (int repetition = 1; repetition < kRepetitions; ++repetition)
        best = std::min(best, PasteOnce(gui, source));
    const int events = EventCount();
    gui.CloseWindow();

    BenchReport report({kCardCount});
    report.Record(QStringLiteral("paste a category of %1 cards and open it").arg(kPastedCards),
                  kCardCount, best);
    report.PrintTable();
    PrintLine(bridge ? QStringLiteral("listening: the platform's accessibility bridge")
                     : QStringLiteral("listening: the screen reader stand-in (%1 events in the "
                                      "last paste)")
                           .arg(events));
    report.CheckRatio(QStringLiteral("paste under a second"), best, kTargetMilliseconds, 1.0);
    return 0;
}
