#include "app/MergeCommands.h"

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "app/SafeLifecycle.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/OpenSafeDialog.h"
#include "document/DocumentAccess.h"
#include "resources/Texts.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

namespace {

// How long a change of the file waits while a dialog is open.
constexpr int kRetryMilliseconds = 1000;

struct [[nodiscard]] OtherSafe
{
    bool ok = false;
    QByteArray bytes;
    SafeDocument document;
};

// The other file's failure: one that cannot be read at all says so, the rest as at Open.
QString OpenErrorText(OpenError error)
{
    return error == OpenError::CannotOpen ? Texts::kFileCannotBeOpened : OpenFailureText(error);
}

// Opens the bytes of another safe file with the open safe's password, or, when that does
// not open them, with the one the user gives for that file.
OtherSafe OpenOther(AppState &state, const QString &path, const QByteArray &bytes)
{
    const CodePage codePage = state.session.SafeCodePage();
    OpenResult opened = OpenSafeBytes(bytes, state.session.Password(), codePage);
    if (opened.error == OpenError::WrongPasswordOrDamaged) {
        OpenSafeDialog dialog(state.mainWindow);
        dialog.SetSafePath(path);
        if (dialog.Show() != QDialog::Accepted)
            return {};
        opened = OpenSafeBytes(bytes, dialog.Password(), codePage);
    }
    if (!opened.Ok()) {
        MessageBox::Error(state.mainWindow, OpenErrorText(opened.error));
        return {};
    }
    return {true, bytes, opened.document};
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ShowReport(AppState &state, const QString &path, const MergeReport &report)
{
    if (auto *window = qobject_cast<MainWindow *>(state.mainWindow))
        window->ShowStatus(Texts::kMergedStatus.arg(QFileInfo(path).fileName()));
    MessageBox::Information(state.mainWindow, Texts::kMergedReport.arg(path, report.Text()));
}

void MergeChangedFile(AppState &state)
{
    const QString path = state.session.Path();
    const OtherSafe other = OpenOther(state, path, state.session.FileBytesNow());
    if (!other.ok)
        return;
    ShowReport(state, path, state.session.MergeDiskVersion(other.bytes, other.document));
}

} // namespace

bool SettleChangedFile(AppState &state)
{
    if (!state.session.FileReplacedOnDisk())
        return true;
    const MessageBox::Answer answer
        = MessageBox::Show(state.mainWindow, Texts::kChangedOnDiskQuestion,
                           MessageBox::Icon::Question, MessageBox::Buttons::MergeOverwriteCancel);
    if (answer == MessageBox::Answer::Overwrite) {
        state.session.AcceptDiskBytes(state.session.FileBytesNow());
        return true;
    }
    if (answer == MessageBox::Answer::Merge)
        MergeChangedFile(state);
    return false;
}

void MergeSafeCommand(AppState &state)
{
    if (!state.session.IsOpen())
        return;
    const QString path = FileDialog::OpenSafeFileName(state.mainWindow, state.session.Path());
    if (path.isEmpty())
        return;
    const QByteArray bytes = ReadFile(path);
    if (bytes.isEmpty()) {
        MessageBox::Error(state.mainWindow, Texts::kFileCannotBeOpened);
        return;
    }
    const OtherSafe other = OpenOther(state, path, bytes);
    if (!other.ok)
        return;
    ShowReport(state, path, state.session.MergeOther(other.document));
}

void FollowFileChange(AppState &state)
{
    if (!state.mainWindow || !state.session.FileReplacedOnDisk())
        return;
    // A dialog may be editing a node of the open document: the change waits for it. A
    // locked safe has no password to read the file with: the change waits for the unlock.
    if (QApplication::activeModalWidget() || state.session.IsLocked()) {
        QTimer::singleShot(kRetryMilliseconds, state.mainWindow,
                           [&state] { FollowFileChange(state); });
        return;
    }
    if (state.session.IsChanged()) {
        MessageBox::Information(state.mainWindow, Texts::kChangedOnDiskKept);
        return;
    }
    const SessionOpenResult reloaded = state.session.Reload();
    if (reloaded.Ok())
        return;
    if (reloaded.error == OpenError::WrongPasswordOrDamaged) {
        MessageBox::Error(state.mainWindow, Texts::kReloadRefused);
        return;
    }
    MessageBox::Error(state.mainWindow, Texts::kReloadFailed, OpenErrorText(reloaded.error));
}
