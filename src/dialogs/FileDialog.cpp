/*
 * Asks for file paths through QFileDialog, or answers with names queued beforehand. Each asking
 * function first looks in the queue and, if a name waits there, takes the oldest and shows no
 * dialog. RunDialog does the work for safes and other files, while the breach list sets up a
 * dialog of its own with a caption. An empty result means that nothing was chosen.
 */
#include "dialogs/FileDialog.h"

#include "resources/HealthTexts.h"
#include "resources/Texts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

QStringList &QueuedNames()
{
    // One queue shared by all the functions here, made on first use and kept until the program
    // ends.
    static QStringList names;
    return names;
}

// A name typed without an extension gets the safe's one; any other name stays as typed.
QString WithSafeSuffix(const QString &fileName)
{
    // An empty name has to stay empty, or a cancelled dialog would come back as a file name made
    // of the suffix alone.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + Texts::kSafeFileSuffix;
}

QString RunDialog(QWidget *owner, const QString &currentPath, QFileDialog::AcceptMode mode,
                  const QString &filter = Texts::kSafeFileFilter,
                  const QString &suffix = Texts::kSafeFileSuffix)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(mode);
    dialog.setNameFilter(filter);
    // With an empty suffix, as the functions for other files pass, Qt adds nothing to a typed
    // name.
    dialog.setDefaultSuffix(suffix);
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        // The caller asks about replacing through the program's own message box.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!currentPath.isEmpty()) {
        const QFileInfo info(currentPath);
        // The path is split so that the dialog opens in the file's folder with its name filled in;
        // a bare name resolves against the current directory.
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString FileDialog::OpenBreachListFileName(QWidget *owner, const QString &currentPath)
{
    if (!QueuedNames().isEmpty())
        return QueuedNames().takeFirst();
    QFileDialog dialog(owner, Texts::kBreachListCaption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(Texts::kBreachListFilter);
    if (!currentPath.isEmpty())
        dialog.selectFile(currentPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString FileDialog::OpenSafeFileName(QWidget *owner, const QString &currentPath)
{
    if (!QueuedNames().isEmpty())
        return QueuedNames().takeFirst();
    return RunDialog(owner, currentPath, QFileDialog::AcceptOpen);
}

QString FileDialog::NewSafeFileName(QWidget *owner, const QString &currentPath)
{
    // A queued name gets the suffix just as a typed one does, so both ways give the same path.
    if (!QueuedNames().isEmpty())
        return WithSafeSuffix(QueuedNames().takeFirst());
    return WithSafeSuffix(RunDialog(owner, currentPath, QFileDialog::AcceptSave));
}

QString FileDialog::OpenOtherFileName(QWidget *owner, const QString &currentPath,
                                      const QString &filter)
{
    if (!QueuedNames().isEmpty())
        return QueuedNames().takeFirst();
    return RunDialog(owner, currentPath, QFileDialog::AcceptOpen, filter, QString());
}

QString FileDialog::SaveOtherFileName(QWidget *owner, const QString &currentPath,
                                      const QString &filter)
{
    if (!QueuedNames().isEmpty())
        return QueuedNames().takeFirst();
    // An existing file is returned without a question, so the caller has to ask before writing
    // over it.
    return RunDialog(owner, currentPath, QFileDialog::AcceptSave, filter, QString());
}

void FileDialog::QueueFileName(const QString &fileName)
{
    // Names are used up in the order they were queued, one per question, whichever function asks.
    // An empty name acts as a cancelled dialog.
    QueuedNames().append(fileName);
}

void FileDialog::Reset()
{
    QueuedNames().clear();
}
