#pragma once

#include "session/StoreError.h"

#include <QString>

#include <optional>

struct AppState;
class PasswordDialog;
class SafeKey;

// The commands of the open safe's life: new, open, save, re-key, and the save question.
// The session does the work; these ask the user and report failures.
// Asks the save question when the safe is changed. Gives true when the caller must not go
// on: the user cancelled, or chose Yes and the save failed.
bool SavePrompt(AppState &state);
// The message for a safe that could not be opened, by the step that failed.
QString OpenFailureText(StoreError error);
// Writes the open safe under its key; reports a failure itself. Gives success. When another
// program wrote the file since it was opened, asks first (SettleChangedFile).
bool SaveSafe(AppState &state);
// The same under a new password and a key made for it, in the key's format: a change of
// password, of format, or both.
bool RekeySafe(AppState &state, const QString &password, const SafeKey &key);
// Asks for the password of the file at `path` and opens it in place of the open safe,
// asking again after a wrong password until the user cancels. Gives whether it opened;
// when not, the open safe stays as it was.
bool OpenSafeAtPath(AppState &state, const QString &path);
void CloseSafe(AppState &state);
void NewSafeCommand(AppState &state);
void OpenSafeCommand(AppState &state);
// Opens the safe at `path` (a recent safe, or one another start of the program named):
// the save question, then the password; a file that is not there is reported.
void OpenSafeFile(AppState &state, const QString &path);
void SaveCommand(AppState &state);
void ChangeSafePasswordCommand(AppState &state);

// The file dialog for a new safe's name until the user picks one that may be written
// (replacing a file is asked); empty when cancelled.
QString AskNewSafeName(AppState &state);
// Whether the file at `path` may be written: true when there is none or the user agrees to
// replace it (Enter keeps it).
bool AskReplace(AppState &state, const QString &path);
// The key of the password and format a PasswordDialog was given, the window busy meanwhile;
// reports a failure itself.
std::optional<SafeKey> DeriveNewKey(AppState &state, const PasswordDialog &dialog);
