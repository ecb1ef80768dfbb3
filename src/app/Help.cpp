#include "app/Help.h"

#include "resources/Texts.h"
#include "session/Settings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

void ShowHelp(QWidget *window)
{
    // Like the shell, the program says nothing when the page or a browser is missing.
    static_cast<void>(OpenWithShell(window, HelpPagePath()));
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

int OpenWithShell(QWidget *window, const QString &path)
{
    Q_UNUSED(window);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? 0 : 1;
}
