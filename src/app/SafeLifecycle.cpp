#include "app/SafeLifecycle.h"

#include "app/AppState.h"
#include "app/MergeCommands.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/OpenSafeDialog.h"
#include "dialogs/PasswordDialog.h"
#include "document/DocumentLimits.h"
#include "resources/Texts.h"
#include "storage/SafeFileLock.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>

#include <functional>
#include <optional>

namespace {

// A write the system refused says why (a full disk, a read-only folder); running out of
// memory says so; the rest is the text the program always gave.
QString SaveErrorText(const StoreResult &result)
{
    switch (result.error) {
    case StoreError::OutOfMemory:
        return Texts::kNotEnoughMemory;
    case StoreError::TooLarge:
        return Texts::kSaveTooLarge.arg(kMostSafeTextBytes / (1024 * 1024));
    case StoreError::TooDeep:
    case StoreError::WouldBeTooDeep:
        return Texts::kSaveTooDeep.arg(kDeepestNesting);
    case StoreError::TextNotEncodable:
        return Texts::kErrorInEncoding;
    case StoreError::Busy:
        return Texts::kSaveBusy.arg(SafeFileLock::kWait.count() / 1000);
    default:
        break;
    }
    if (!result.systemText.isEmpty())
        return Texts::kSaveFailedBecause.arg(result.systemText);
    return Texts::kErrorInEncoding;
}

// What goes under a failure's message: the file, and what the system said unless the
// message says it already.
QString ReasonOf(const QString &systemText, const QString &path)
{
    if (systemText.isEmpty())
        return path;
    return QStringLiteral("%1\n%2").arg(path, systemText);
}

QString SaveReasonOf(const StoreResult &result, const QString &path)
{
    if (SaveErrorText(result) == Texts::kErrorInEncoding)
        return ReasonOf(result.systemText, path);
    return path;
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

// The key of the password and format the dialog was given. A strong key takes a moment to
// derive, and the window shows that it is busy meanwhile. Reports a failure itself.
std::optional<SafeKey> KeyOfDialog(AppState &state, const PasswordDialog &dialog)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<SafeKey> key = SafeKey::ForNewPassword(dialog.Format(), dialog.Password());
    QGuiApplication::restoreOverrideCursor();
    // Only the memory of the key derivation can be lacking here.
    if (!key)
        MessageBox::Error(state.mainWindow, Texts::kNotEnoughMemory);
    return key;
}

bool Reported(AppState &state, const StoreResult &result)
{
    if (!result.Ok())
        MessageBox::Error(state.mainWindow, SaveErrorText(result),
                          SaveReasonOf(result, state.session.Path()));
    return result.Ok();
}

// Writes through `write`, which refuses to replace a file another program wrote since the
// safe was opened or saved: then the user is asked first (SettleChangedFile), and asked
// again should the file change once more before the rename.
bool SaveChecked(AppState &state, const std::function<StoreResult()> &write)
{
    if (!state.session.IsOpen())
        return false;
    for (;;) {
        if (!SettleChangedFile(state))
            return false;
        const StoreResult result = write();
        if (!result.ChangedOnDisk())
            return Reported(state, result);
    }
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

// What exists but cannot be a safe's file: a pipe, a device, a folder, or too large.
bool IsNoSafeAtAll(const QString &path, const StoreResult &readable)
{
    if (readable.error == StoreError::TooLarge)
        return true;
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

} // namespace

QString OpenFailureText(StoreError error)
{
    switch (error) {
    case StoreError::CannotOpen:
    case StoreError::WrongPasswordOrDamaged:
        return Texts::kPasswordIncorrect;
    case StoreError::TooLarge:
        return Texts::kSafeTooLarge.arg(kMostSafeTextBytes / (1024 * 1024));
    case StoreError::TooDeep:
        return Texts::kSafeTooDeep.arg(kDeepestNesting);
    case StoreError::OutOfMemory:
        return Texts::kNotEnoughMemory;
    default:
        return Texts::kFileCannotBeOpened;
    }
}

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

bool SaveSafe(AppState &state)
{
    return SaveChecked(state, [&state] { return state.session.Save(SaveCheck::DiskUnchanged); });
}

bool RekeySafe(AppState &state, const QString &password, const SafeKey &key)
{
    return SaveChecked(state, [&state, &password, &key] {
        return state.session.Rekey(password, key, SaveCheck::DiskUnchanged);
    });
}

bool OpenSafeAtPath(AppState &state, const QString &path)
{
    // A pipe, a device, a folder or a file too large for a safe is refused before any
    // password is asked; the open reads through the same guard again. A missing or
    // unreadable file is told as ever, after the password.
    if (const StoreResult readable = SafeStore::CheckReadable(path);
        !readable.Ok() && IsNoSafeAtAll(path, readable)) {
        const QString text = readable.error == StoreError::TooLarge
                                 ? OpenFailureText(StoreError::TooLarge)
                                 : Texts::kFileCannotBeOpened;
        MessageBox::Error(state.mainWindow, text, ReasonOf(readable.systemText, path));
        return false;
    }
    // A mistyped password asks again, until the safe opens or the user cancels; the safe
    // open meanwhile stays as it was.
    for (;;) {
        OpenSafeDialog dialog(state.mainWindow);
        dialog.SetSafePath(path);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // A strong safe's key takes a moment to derive.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const StoreResult result
            = state.session.Open(path, dialog.Password(), state.SafeCodePage());
        QGuiApplication::restoreOverrideCursor();
        if (result.Ok())
            return true;
        // With no safe open, the one that failed is the one offered next.
        if (!state.session.IsOpen())
            state.offeredSafe = path;
        MessageBox::Error(state.mainWindow, OpenFailureText(result.error),
                          ReasonOf(result.systemText, path));
        if (result.error != StoreError::WrongPasswordOrDamaged)
            return false;
    }
}

void CloseSafe(AppState &state)
{
    state.session.Close();
}

void NewSafeCommand(AppState &state)
{
    if (SavePrompt(state))
        return;
    // The open safe stays until the new one is made: a Cancel on the way keeps it.
    const QString path = ChooseNewSafeName(state, state.SafePath());
    if (path.isEmpty())
        return;
    // With no safe open, the name chosen is the one offered next.
    if (!state.session.IsOpen())
        state.offeredSafe = path;
    PasswordDialog dialog(state.mainWindow);
    dialog.SetFormat(state.settings.strongNewSafes ? SafeFormat::Strong : SafeFormat::Legacy);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<SafeKey> key = KeyOfDialog(state, dialog);
    if (!key || !state.session.NewSafe(path, dialog.Password(), *key, state.SafeCodePage()))
        return;
    SaveSafe(state);
}

void OpenSafeCommand(AppState &state)
{
    if (SavePrompt(state))
        return;
    // The open safe stays until the chosen one is open.
    const QString path = FileDialog::OpenSafeFileName(state.mainWindow, state.SafePath());
    if (path.isEmpty())
        return;
    static_cast<void>(OpenSafeAtPath(state, path));
}

void OpenSafeFile(AppState &state, const QString &path)
{
    if (SavePrompt(state))
        return;
    // With no safe open, the path stays the one offered next.
    if (!state.session.IsOpen())
        state.offeredSafe = path;
    if (!QFileInfo::exists(path)) {
        MessageBox::Error(state.mainWindow, Texts::kFileCannotBeOpened,
                          Texts::kNoSuchSafe.arg(path));
        return;
    }
    static_cast<void>(OpenSafeAtPath(state, path));
}

void SaveCommand(AppState &state)
{
    if (state.session.IsChanged())
        SaveSafe(state);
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
    // The check box starts with the safe's own format: OK alone changes only the password.
    dialog.SetFormat(state.session.Format());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<SafeKey> key = KeyOfDialog(state, dialog);
    if (!key)
        return;
    // The file keeps the old key until a save under the new one succeeds, and so does the
    // session: later saves must not re-key the file unasked.
    RekeySafe(state, dialog.Password(), *key);
}

QString AskNewSafeName(AppState &state)
{
    return ChooseNewSafeName(state, state.SafePath());
}

bool AskReplace(AppState &state, const QString &path)
{
    return MayReplace(state, path);
}

std::optional<SafeKey> DeriveNewKey(AppState &state, const PasswordDialog &dialog)
{
    return KeyOfDialog(state, dialog);
}
