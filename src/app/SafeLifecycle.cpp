#include "app/SafeLifecycle.h"

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/OpenSafeDialog.h"
#include "dialogs/PasswordDialog.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "storage/SafeFile.h"
#include "views/CategoryTree.h"
#include "views/ValueList.h"

#include <QFileInfo>
#include <QMainWindow>

namespace {

QString OpenErrorText(OpenError error)
{
    switch (error) {
    case OpenError::CannotOpen:
    case OpenError::WrongPasswordOrDamaged:
        return Texts::kPasswordIncorrect;
    default:
        return Texts::kFileCannotBeOpened;
    }
}

// A new safe replaces an existing file only when the user agrees to it.
bool MayReplace(AppState &state, const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    const MessageBox::Answer answer
        = MessageBox::Show(state.mainWindow, Texts::kReplaceQuestion.arg(path),
                           MessageBox::Icon::Question, MessageBox::Buttons::YesNo);
    return answer == MessageBox::Answer::Yes;
}

void ShowDocument(AppState &state)
{
    if (!state.tree)
        return;
    state.tree->ClearTree();
    state.tree->RebuildTree(state.document, Filter::All);
}

// The tree shows one item per category level; a hand-made safe nested deeper than any
// person would file cards must not exhaust the views' stack.
constexpr int kDeepestTree = 1000;

bool IsTooDeepToShow(const SafeDocument &document)
{
    return ElementDepth(document.RootNode()) > kDeepestTree;
}

} // namespace

void MarkChanged(AppState &state)
{
    state.changed = true;
}

bool SavePrompt(AppState &state)
{
    if (!state.changed)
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
    return state.changed;
}

bool SaveSafe(AppState &state, const QString &password)
{
    if (state.document.IsNull())
        return false;
    const SaveResult result
        = SaveSafeFile(state.document, state.safePath, password, state.SafeCodePage());
    if (!result.Ok()) {
        state.changed = true;
        MessageBox::Error(state.mainWindow, Texts::kErrorInEncoding);
        return false;
    }
    state.changed = false;
    return true;
}

int OpenSafeWithPassword(AppState &state)
{
    OpenSafeDialog dialog(state.mainWindow);
    dialog.SetSafePath(state.safePath);
    if (dialog.Show() != ModalDialog::kOk)
        return -1;
    // Taken before the file is tried, so a failed attempt leaves the last entered one.
    state.safePassword = dialog.Password();
    OpenResult result = OpenSafeFile(state.safePath, state.safePassword, state.SafeCodePage());
    if (!result.Ok()) {
        MessageBox::Error(state.mainWindow, OpenErrorText(result.error));
        return -1;
    }
    if (IsTooDeepToShow(result.document)) {
        MessageBox::Error(state.mainWindow, Texts::kFileCannotBeOpened);
        return -1;
    }
    state.document = std::move(result.document);
    state.changed = false;
    ShowDocument(state);
    state.safeOpen = true;
    return 0;
}

void CloseSafe(AppState &state)
{
    SwitchMenuBar(state, MenuBarKind::NoSafe);
    if (state.tree)
        state.tree->ClearTree();
    if (state.list)
        state.list->ClearValueList();
    state.safePath.clear();
    state.document = SafeDocument();
    state.changed = false;
    state.safeOpen = false;
}

void NewSafeCommand(AppState &state)
{
    if (SavePrompt(state))
        return;
    const QString previousPath = state.safePath;
    CloseSafe(state);
    const QString path = FileDialog::NewSafeFileName(state.mainWindow, previousPath);
    if (path.isEmpty() || !MayReplace(state, path))
        return;
    state.safePath = path;
    PasswordDialog dialog(state.mainWindow);
    if (dialog.Show() != ModalDialog::kOk)
        return;
    SafeDocument document;
    if (SafeDocument::Parse(Schema::kEmptySafeText, &document) != DomCode::Ok)
        return;
    state.document = std::move(document);
    ShowDocument(state);
    state.safeOpen = true;
    state.safePassword = dialog.Password();
    SaveSafe(state, state.safePassword);
    SwitchMenuBar(state, MenuBarKind::SafeOpen);
}

void OpenSafeCommand(AppState &state)
{
    if (SavePrompt(state))
        return;
    const QString previousPath = state.safePath;
    CloseSafe(state);
    const QString path = FileDialog::OpenSafeFileName(state.mainWindow, previousPath);
    if (path.isEmpty())
        return;
    state.safePath = path;
    if (OpenSafeWithPassword(state) == 0)
        SwitchMenuBar(state, MenuBarKind::SafeOpen);
}

void SaveCommand(AppState &state)
{
    if (state.changed)
        SaveSafe(state, state.safePassword);
}

void ChangeSafePasswordCommand(AppState &state)
{
    if (state.changed) {
        const MessageBox::Answer answer
            = MessageBox::Show(state.mainWindow, Texts::kSaveQuestion, MessageBox::Icon::Question,
                               MessageBox::Buttons::YesNo);
        if (answer != MessageBox::Answer::Yes)
            return;
    }
    PasswordDialog dialog(state.mainWindow);
    if (dialog.Show() != ModalDialog::kOk)
        return;
    // The file keeps the old key until a save under the new one succeeds, so the password
    // held must not change before that: later saves would re-key the file unasked.
    if (SaveSafe(state, dialog.Password()))
        state.safePassword = dialog.Password();
}
