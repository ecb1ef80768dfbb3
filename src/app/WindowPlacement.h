#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMainWindow;
class QMenu;
class QSplitter;
struct WindowRecord;

// What the main window keeps between runs: its size, place and split, and the safes opened
// last.

// Gives the window its remembered size, place and split; the first time, a desktop size in
// the middle of the screen and the split the splitter was made with.
void PlaceWindow(QMainWindow *window, QSplitter *splitter, const WindowRecord &record);
// Notes the window's size, place and split in the record.
void KeepPlacement(const QMainWindow *window, const QSplitter *splitter, WindowRecord &record);
// Fills "Open Recent" with one numbered item per path, each opening its safe; grayed when
// there is none.
void FillRecentSafesMenu(QMenu *menu, const QStringList &paths,
                         const std::function<void(const QString &)> &open);
