#pragma once

#include <QString>

class QWidget;

// Opens the help page "Help.htm" that is delivered with the program; a missing page or
// browser shows nothing.
void ShowHelp(QWidget *window);
// The help page's path: beside the program, else in the installed data folder.
QString HelpPagePath();
// Asks the desktop to open a file with its associated program: 0 on success, else 1.
int OpenWithShell(QWidget *window, const QString &path);
