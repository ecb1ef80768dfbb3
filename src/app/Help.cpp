#include "app/Help.h"

#include "dialogs/HelpWindow.h"
#include "resources/Texts.h"
#include "session/Settings.h"

#include <QDir>
#include <QFileInfo>

void ShowHelp(QWidget *window)
{
    // A window of the program's own, so the page reads also where no browser is installed.
    HelpWindow::ShowFor(window, HelpPagePath());
}

QString HelpPagePath()
{
    const QString beside = ModuleDirectory() + Texts::kHelpPage;
    if (QFileInfo::exists(beside))
        return beside;
    // An installed program finds its page in the data folder next to its own folder.
    const QString installed
        = QDir(ModuleDirectory())
              .filePath(QStringLiteral(COFFREL_HELP_RELATIVE_DIR "/") + Texts::kHelpPage);
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    return beside;
}
