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
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

#include <optional>

namespace {

// How long a change of the file waits while a dialog is open.
constexpr int kRetryMilliseconds = 1000;

// The other file's failure: one that cannot be read at all says so, the rest as at Open.
QString OpenErrorText(StoreError error)
{
    return error == StoreError::CannotOpen ? Texts::kFileCannotBeOpened : OpenFailureText(error);
}

// Asks the password of a file the open safe's password does not open; empty: cancelled.
QString AskPassword(AppState &state, const QString &path)
{
    OpenSafeDialog dialog(state.mainWindow);
    dialog.SetSafePath(path);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.Password();
}

void ReportFailure(AppState &state, const StoreResult &result, const QString &path)
{
    const QString reason = result.systemText.isEmpty()
                               ? path
                               : QStringLiteral("%1\n%2").arg(path, result.systemText);
    MessageBox::Error(state.mainWindow, OpenErrorText(result.error), reason);
}

// The safe's file now, opened with its key or the password the user gives for it.
std::optional<DiskVersion> OpenDiskVersion(AppState &state)
{
    const QString path = state.session.Path();
    DiskVersion version = state.session.ReadDiskVersion();
    if (version.result.error == StoreError::WrongPasswordOrDamaged) {
        const QString password = AskPassword(state, path);
        if (password.isEmpty())
            return std::nullopt;
        version = state.session.ReadDiskVersion({password});
    }
    if (!version.result.Ok()) {
        ReportFailure(state, version.result, path);
        return std::nullopt;
    }
    return version;
}

// Whose password and format a merge keeps when both sides changed them; none: cancelled.
std::optional<KeySide> AskWhoseKey(AppState &state, const QString &question)
{
    const MessageBox::Answer answer = MessageBox::Show(
        state.mainWindow, question, MessageBox::Icon::Question, MessageBox::Buttons::YesNoCancel);
    if (answer == MessageBox::Answer::Yes)
        return KeySide::Ours;
    if (answer == MessageBox::Answer::No)
        return KeySide::Theirs;
    return std::nullopt;
}

QString FormatName(SafeFormat format)
{
    return format == SafeFormat::Strong ? QStringLiteral("strong") : QStringLiteral("legacy");
}

void ShowReport(AppState &state, const QString &path, const MergeReport &report, KeySide keyFrom)
{
    if (auto *window = qobject_cast<MainWindow *>(state.mainWindow))
        window->ShowStatus(Texts::kMergedStatus.arg(QFileInfo(path).fileName()));
    QString text = report.Text();
    if (keyFrom == KeySide::Theirs)
        text += QStringLiteral("\n")
                + Texts::kMergedKeyOfOther.arg(path, FormatName(state.session.Format()));
    MessageBox::Information(state.mainWindow, Texts::kMergedReport.arg(path, text));
}

void MergeChangedFile(AppState &state)
{
    const QString path = state.session.Path();
    const std::optional<DiskVersion> other = OpenDiskVersion(state);
    if (!other)
        return;
    SessionMerge merged = state.session.MergeDiskVersion(*other);
    if (merged.result.error == StoreError::ChangedKeyBothSides) {
        const std::optional<KeySide> side = AskWhoseKey(state, Texts::kKeyChangedOnBothSides);
        if (!side)
            return;
        merged = state.session.MergeDiskVersion(*other, *side);
    }
    if (!merged.result.Ok()) {
        ReportFailure(state, merged.result, path);
        return;
    }
    ShowReport(state, path, merged.report, merged.keyFrom);
}

// Another safe file, read through the guard and opened with the open safe's password or
// the one the user gives for it.
struct [[nodiscard]] OtherSafe
{
    SafeStore store;
    SafeDocument document;
};

std::optional<OtherSafe> OpenOtherSafe(AppState &state, const QString &path)
{
    OtherSafe other{SafeStore(state.session.SafeCodePage()), {}};
    if (const StoreResult read = other.store.Read(path); !read.Ok()) {
        ReportFailure(state, read, path);
        return std::nullopt;
    }
    StoreOpened opened = other.store.OpenWith(state.session.Password());
    if (opened.result.error == StoreError::WrongPasswordOrDamaged) {
        const QString password = AskPassword(state, path);
        if (password.isEmpty())
            return std::nullopt;
        opened = other.store.OpenWith(password);
    }
    if (!opened.result.Ok()) {
        ReportFailure(state, opened.result, path);
        return std::nullopt;
    }
    other.document = std::move(opened.document);
    return other;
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
    const std::optional<OtherSafe> other = OpenOtherSafe(state, path);
    if (!other)
        return;
    // Two safes with nothing in common to tell who changed the key: the user says.
    KeySide keyFrom = KeySide::Ours;
    if (!other->store.Key().SameAs(state.session.Key())) {
        const std::optional<KeySide> side = AskWhoseKey(state, Texts::kOtherSafeKeyDiffers);
        if (!side)
            return;
        keyFrom = *side;
    }
    const MergeReport report = state.session.MergeOther(other->document);
    if (keyFrom == KeySide::Theirs)
        state.session.TakeKey(other->store.Key(), other->store.Password());
    ShowReport(state, path, report, keyFrom);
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
    const StoreResult reloaded = state.session.Reload();
    if (reloaded.Ok())
        return;
    if (reloaded.error == StoreError::WrongPasswordOrDamaged) {
        MessageBox::Error(state.mainWindow, Texts::kReloadRefused);
        return;
    }
    MessageBox::Error(state.mainWindow, Texts::kReloadFailed, OpenErrorText(reloaded.error));
}
