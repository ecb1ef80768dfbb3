#pragma once

#include "session/SafeSession.h"
#include "session/Settings.h"

class QMainWindow;
class ViewController;
class QMenuBar;

// Everything that lives longer than one command: the open safe, the remembered settings,
// the main window with its views with its menu bar.
struct AppState
{
    SafeSession session;
    // The remembered safe path lives in the session; generator and code page here.
    SettingsRecord settings;
    // The window's size and place, its splitter, and the safes opened last.
    WindowRecord window;

    // Created with the main window.
    QMainWindow *mainWindow = nullptr;
    QMenuBar *menuBar = nullptr;
    // The views of the safe, made with the main window and gone before it.
    ViewController *views = nullptr;

    CodePage SafeCodePage() const { return settings.EffectiveCodePage(); }
};
