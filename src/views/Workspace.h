#pragma once

#include "document/FragmentBuffer.h"

#include <functional>

class CategoryTree;
class CommandRegistry;
class QMenu;
class QWidget;
class SafeSession;
struct SettingsRecord;
class ValueList;

// What the views and their commands work with: the two views and their menus, the
// toolbar switches, the copy buffer, and the open safe and the settings they edit.
struct Workspace
{
    Workspace(SafeSession &safe, SettingsRecord &record)
        : session(safe)
        , settings(record)
    {}
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    SafeSession &session;
    SettingsRecord &settings;

    // The window the views live in: the owner of their dialogs and message boxes.
    QWidget *window = nullptr;
    CategoryTree *tree = nullptr;
    ValueList *list = nullptr;

    // Says in the window's status bar what a command did or why it could not act.
    std::function<void(const QString &)> showStatus;

    // The window's commands, whose actions the context menus show.
    CommandRegistry *commands = nullptr;
    // The four context menus, built once at start-up.
    QMenu *rootMenu = nullptr;
    QMenu *categoryMenu = nullptr;
    QMenu *cardMenu = nullptr;
    QMenu *valueMenu = nullptr;

    // The toolbar switches: off at start and whenever the safe menu bar is created.
    bool editingEnabled = false;
    bool showValues = false;
    bool notActualFilter = false;

    FragmentBuffer copyBuffer;
};
