/*
 * Restores and records the main window's placement through a WindowRecord and fills the recent
 * safes menu. PlaceWindow sets a fallback size first, so a missing or unusable record still leaves
 * a sensible window.
 */
#include "app/WindowPlacement.h"

#include "session/Settings.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSplitter>

namespace {

// A desktop window's first size, before the user chose one.
constexpr int kStartWidth = 760;
constexpr int kStartHeight = 560;

} // namespace

void PlaceWindow(QMainWindow *window, QSplitter *splitter, const WindowRecord &record)
{
    const QScreen *shown = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect room = shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
    // At most nine tenths of the free screen area: 800 x 600 gives 720 x 540, while 1024 x 768
    // leaves the full 760 x 560.
    window->resize(std::min(kStartWidth, room.width() * 9 / 10),
                   std::min(kStartHeight, room.height() * 9 / 10));
    // An empty record and one Qt rejects both end in the middle of the screen.
    if (record.geometry.isEmpty() || !window->restoreGeometry(record.geometry))
        window->move(room.center() - window->rect().center());
    if (!record.splitter.isEmpty())
        splitter->restoreState(record.splitter);
}

void KeepPlacement(const QMainWindow *window, const QSplitter *splitter, WindowRecord &record)
{
    record.geometry = window->saveGeometry();
    record.splitter = splitter->saveState();
}

void FillRecentSafesMenu(QMenu *menu, const QStringList &paths,
                         const std::function<void(const QString &)> &open)
{
    menu->clear();
    for (const QString &path : paths) {
        // The path is filled in last, so a "%1" inside it is not taken for a placeholder.
        const QString text = QStringLiteral("&%1 %2").arg(menu->actions().size() + 1).arg(path);
        QAction *action = menu->addAction(text);
        action->setToolTip(path);
        // Copies of open and path are captured, since the references end with this call.
        QObject::connect(action, &QAction::triggered, menu, [open, path] { open(path); });
    }
    menu->setEnabled(!paths.isEmpty());
    menu->menuAction()->setEnabled(!paths.isEmpty());
}
