#pragma once

#include "app/Settings.h"
#include "document/FragmentBuffer.h"
#include "document/SafeDocument.h"

#include <QString>

class CategoryTree;
class QMainWindow;
class QMenu;
class QToolBar;
class ValueList;

// Everything that lives longer than one command: the windows and menus, the open safe,
// the toolbar switches, the copy buffer and the remembered settings.
struct AppState
{
    // Windows, created with the main window.
    QMainWindow *mainWindow = nullptr;
    QToolBar *menuBar = nullptr;
    CategoryTree *tree = nullptr;
    ValueList *list = nullptr;

    // The four context menus, built once at start-up.
    QMenu *rootMenu = nullptr;
    QMenu *categoryMenu = nullptr;
    QMenu *cardMenu = nullptr;
    QMenu *valueMenu = nullptr;

    // The open safe. The password is held in memory only, for the saves of this run.
    SafeDocument document;
    QString safePath;
    QString safePassword;
    bool changed = false;
    bool safeOpen = false;

    // The toolbar switches: off at start and whenever the safe menu bar is created.
    bool editingEnabled = false;
    bool showValues = false;
    bool notActualFilter = false;

    FragmentBuffer copyBuffer;

    // The remembered safe path lives in safePath; generator and code page here.
    SettingsRecord settings;

    CodePage SafeCodePage() const { return settings.EffectiveCodePage(); }
};
