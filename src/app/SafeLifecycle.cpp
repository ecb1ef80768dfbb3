#include "app/SafeLifecycle.h"

#include "app/AppState.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/OpenSafeDialog.h"
#include "dialogs/PasswordDialog.h"
#include "resources/Texts.h"

#include <QFileInfo>
#include <QMainWindow>

namespace {

QString OpenErrorText(const SessionOpenResult &result)
{
    if (result.tooDeep)
        return Texts::kFileCannotBeOpened;
    switch (result.error) {
    case OpenError::CannotOpen:
    case OpenError::WrongPasswordOrDamaged:
        return Texts::kPasswordIncorrect;
    default:
        return Texts::kFileCannotBeOpened;
    }
}

// What the system said, for the line under a failure's message.
QString ReasonOf(const QString &systemText, const QString &path)
{
    if (systemText.isEmpty())
        return path;
    return QStringLiteral("%1\n%2").arg(path, systemText);
}

// A new safe replaces an existing file only when the user agrees to it; Enter keeps it.
bool MayReplace(AppState &state, const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    const MessageBox::Answer answer = MessageBox::Show(
        state.mainWindow, Texts::kReplaceQuestion.arg(path), MessageBox::Icon::Question,
        MessageBox::Buttons::YesNo, {{}, MessageBox::Answer::No});
    return answer == MessageBox::Answer::Yes;
}

// The file dialog for a new safe until the user picks a name that may be written, or
// cancels (an empty name).
QString ChooseNewSafeName(AppState &state, const QString &previousPath)
{
    QString path = FileDialog::NewSafeFileName(state.mainWindow, previousPath);
    while (!path.isEmpty() && !MayReplace(state, path))
        path = FileDialog::NewSafeFileName(state.mainWindow, path);
    return path;
}

} // namespace

bool SavePrompt(AppState &state)
{
    if (!state.session.IsChanged())
        return false;
    const MessageBox::Answer answer
        = MessageBox::Show(state.mainWindow, Texts::kSaveQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNoCancel);
    if (answer == MessageBox::Answer::Cancel)
        return true;
    if (answer == MessageBox::Answer::No)
        return false;
    SaveCommand(state);
    // A failed save keeps the safe changed: leaving it now would lose the changes.
    return state.session.IsChanged();
}

bool SaveSafe(AppState &state, const QString &password)
{
    if (!state.session.IsOpen())
        return false;
    const SaveResult result = state.session.SaveAs(state.session.Path(), password);
    if (!result.Ok()) {
        MessageBox::Error(state.mainWindow, Texts::kErrorInEncoding,
                          ReasonOf(result.systemText, state.session.Path()));
        return false;
    }
    return true;
}

int OpenSafeWithPassword(AppState &state)
{
    OpenSafeDialog dialog(state.mainWindow);
    dialog.SetSafePath(state.session.Path());
    if (dialog.Show() != ModalDialog::kOk)
        return -1;
    const SessionOpenResult result
        = state.session.Open(state.session.Path(), dialog.Password(), state.SafeCodePage());
    if (!result.Ok()) {
        MessageBox::Error(state.mainWindow, OpenErrorText(result),
                          ReasonOf(result.systemText, state.session.Path()));
        return -1;
    }
    return 0;
}

void CloseSafe(AppState &state)
{
    state.session.Close();
}

void NewSafeCommand(AppState &state)
{
    if (SavePrompt(state))
        return;
    const QString previousPath = state.session.Path();
    CloseSafe(state);
    const QString path = ChooseNewSafeName(state, previousPath);
    if (path.isEmpty())
        return;
    state.session.SetPath(path);
    PasswordDialog dialog(state.mainWindow);
    if (dialog.Show() != ModalDialog::kOk)
        return;
    if (!state.session.NewSafe(path, dialog.Password(), state.SafeCodePage()))
        return;
    SaveSafe(state, state.session.Password());
}

void OpenSafeCommand(AppState &state)
{
    if (SavePrompt(state))
        return;
    const QString previousPath = state.session.Path();
    CloseSafe(state);
    const QString path = FileDialog::OpenSafeFileName(state.mainWindow, previousPath);
    if (path.isEmpty())
        return;
    state.session.SetPath(path);
    static_cast<void>(OpenSafeWithPassword(state));
}

void OpenSafeFile(AppState &state, const QString &path)
{
    if (SavePrompt(state))
        return;
    CloseSafe(state);
    state.session.SetPath(path);
    if (!QFileInfo::exists(path)) {
        MessageBox::Error(state.mainWindow, Texts::kFileCannotBeOpened,
                          Texts::kNoSuchSafe.arg(path));
        return;
    }
    static_cast<void>(OpenSafeWithPassword(state));
}

void SaveCommand(AppState &state)
{
    if (state.session.IsChanged())
        SaveSafe(state, state.session.Password());
}

void ChangeSafePasswordCommand(AppState &state)
{
    if (state.session.IsChanged()) {
        const MessageBox::Answer answer
            = MessageBox::Show(state.mainWindow, Texts::kSaveQuestion, MessageBox::Icon::Question,
                               MessageBox::Buttons::YesNo);
        if (answer != MessageBox::Answer::Yes)
            return;
    }
    PasswordDialog dialog(state.mainWindow);
    if (dialog.Show() != ModalDialog::kOk)
        return;
    // The file keeps the old key until a save under the new one succeeds, and so does the
    // session: later saves must not re-key the file unasked.
    SaveSafe(state, dialog.Password());
}
