#pragma once

#include <QString>

class QWidget;

// Shows the help page "Help.htm" that is delivered with the program in the window's own
// help window; a missing page is named there.
void ShowHelp(QWidget *window);
// The help page's path: beside the program, else in the installed data folder.
QString HelpPagePath();
