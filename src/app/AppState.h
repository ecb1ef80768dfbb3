#pragma once

#include "session/SafeSession.h"
#include "session/Settings.h"

class ImportReader;
class QMainWindow;
class ViewController;
class QMenuBar;

// Everything that lives longer than one command: the open safe, the remembered settings,
// the main window with its views with its menu bar.
struct AppState
{
    SafeSession session;
    // While no safe is open, the one the program offers to open: named at start, or the
    // last one chosen or refused. Forgotten when a safe opens.
    QString offeredSafe;
    // The generator, the code page and the safe remembered between runs.
    SettingsRecord settings;
    // The window's size and place, its splitter, and the safes opened last.
    WindowRecord window;

    // Created with the main window.
    QMainWindow *mainWindow = nullptr;
    QMenuBar *menuBar = nullptr;
    // The views of the safe, made with the main window and gone before it.
    ViewController *views = nullptr;
    // Reads the file of File > Import... off the window's thread; made with the main window.
    ImportReader *imports = nullptr;

    CodePage SafeCodePage() const { return settings.EffectiveCodePage(); }
    // The open safe's file, or with none open the one offered.
    const QString &SafePath() const { return session.IsOpen() ? session.Path() : offeredSafe; }
};
