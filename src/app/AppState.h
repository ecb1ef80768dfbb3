#pragma once

#include "session/SafeSession.h"
#include "session/Settings.h"
#include "views/Workspace.h"

class QMainWindow;
class QMenuBar;

// Everything that lives longer than one command: the open safe, the remembered settings,
// the views' workspace, and the main window with its menu bar.
struct AppState
{
    SafeSession session;
    // The remembered safe path lives in the session; generator and code page here.
    SettingsRecord settings;
    // The window's size and place, its splitter, and the safes opened last.
    WindowRecord window;
    Workspace views{session, settings};

    // Created with the main window.
    QMainWindow *mainWindow = nullptr;
    QMenuBar *menuBar = nullptr;

    CodePage SafeCodePage() const { return settings.EffectiveCodePage(); }
};
