#include "app/InteropCommands.h"

#include "app/AppState.h"
#include "app/ImportReader.h"
#include "app/MainWindow.h"
#include "app/SafeLifecycle.h"
#include "dialogs/ExportDialog.h"
#include "dialogs/ImportDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/PasswordDialog.h"
#include "interop/ForeignRead.h"
#include "interop/ForeignWrite.h"
#include "interop/KdbxError.h"
#include "resources/Texts.h"
#include "security/SecretMemory.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <optional>

namespace {

// The largest file an import reads: far beyond any password keeper's export.
constexpr qint64 kMostImportBytes = qint64(512) * 1024 * 1024;

void ShowStatus(AppState &state, const QString &text)
{
    if (auto *window = qobject_cast<MainWindow *>(state.mainWindow))
        window->ShowStatus(text);
}

ForeignRead Unreadable(const QString &text, const QString &path, const QString &reason)
{
    return ForeignRead::Failure(ImportError::NotThisFormat,
                                QStringLiteral("%1\n%2\n%3").arg(text, path, reason));
}

// The password and any key file of a KeePass database; the message when the key file
// cannot be used.
std::optional<QString> AddKeyFile(const QString &path, KdbxKey *key)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1\n%2\n%3")
            .arg(Texts::kKeyFileUnreadable, path, file.errorString());
    WipedBytes contents(file.readAll());
    if (!key->AddKeyFile(contents.Bytes()))
        return KdbxErrorText(KdbxError::BadKeyFile, path);
    return std::nullopt;
}

// The cards of the chosen file, its attachments named for a folder beside the safe that is
// named after the file. A KeePass database's key takes a moment to derive: this runs on
// the import's own thread, and wipes its copy of the password once the key is made.
ForeignRead ReadChoice(ImportChoice &choice)
{
    const QFileInfo info(choice.path);
    if (info.exists() && !info.isFile())
        return Unreadable(Texts::kImportFileUnreadable, choice.path, Texts::kNotAFile);
    if (info.size() > kMostImportBytes)
        return Unreadable(Texts::kImportFileUnreadable, choice.path,
                          Texts::kImportTooLarge.arg(kMostImportBytes / (1024 * 1024)));
    QFile file(choice.path);
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable(Texts::kImportFileUnreadable, choice.path, file.errorString());
    // The plain text of an export: overwritten once read.
    WipedBytes bytes(file.readAll());
    KdbxKey key(choice.password);
    WipeText(choice.password);
    if (const std::optional<QString> failure = AddKeyFile(choice.keyFilePath, &key))
        return ForeignRead::Failure(ImportError::NotThisFormat, *failure);
    return ReadForeignFile(choice.format, QFileInfo(choice.path).fileName(), bytes.Bytes(), key,
                           AttachmentFolderOf(choice.path));
}

// The choice for the import's thread: its password in memory of its own, which that
// thread wipes, not shared with the dialog's copy.
ImportChoice WorkerCopy(const ImportChoice &choice)
{
    ImportChoice copy = choice;
    copy.password = QString(choice.password.constData(), choice.password.size());
    return copy;
}

bool ConfirmSummary(AppState &state, const ImportChoice &choice, const ImportReport &report)
{
    const MessageBox::Answer answer = MessageBox::Show(
        state.mainWindow,
        Texts::kImportSummary.arg(QFileInfo(choice.path).fileName(), report.Text()),
        MessageBox::Icon::Question, MessageBox::Buttons::YesNo);
    return answer == MessageBox::Answer::Yes;
}

// Writes the attachments beside the safe, asking before files there are replaced.
bool WriteAttachments(AppState &state, const QString &safePath,
                      const QList<AttachmentFile> &attachments)
{
    const QStringList existing = ExistingAttachmentFiles(safePath, attachments);
    if (!existing.isEmpty()) {
        const MessageBox::Answer answer = MessageBox::Show(
            state.mainWindow,
            Texts::kAttachmentsInTheWay.arg(existing.size()).arg(existing.constFirst()),
            MessageBox::Icon::Question, MessageBox::Buttons::YesNo, {{}, MessageBox::Answer::No});
        if (answer != MessageBox::Answer::Yes)
            return false;
    }
    const std::optional<FileFailure> failure = WriteAttachmentFiles(safePath, attachments);
    if (failure)
        MessageBox::Error(state.mainWindow, Texts::kAttachmentsNotWritten,
                          QStringLiteral("%1\n%2").arg(failure->path, failure->reason));
    return !failure;
}

void ImportIntoNewSafe(AppState &state, const ImportChoice &choice, KdbxImport &import)
{
    if (SavePrompt(state))
        return;
    const QString path = AskNewSafeName(state);
    if (path.isEmpty())
        return;
    PasswordDialog dialog(state.mainWindow);
    // Another program's passwords come into a strong safe unless the user says otherwise.
    dialog.SetFormat(SafeFormat::Strong);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<SafeKey> key = DeriveNewKey(state, dialog);
    if (!key || !WriteAttachments(state, path, import.attachments))
        return;
    if (!state.session.NewSafe(path, dialog.Password(), *key, state.SafeCodePage(),
                               std::move(import.document))) {
        MessageBox::Error(state.mainWindow, Texts::kNotEnoughMemory);
        return;
    }
    // Until the first save succeeds the cards are held in the window only.
    state.session.SetChanged(true);
    if (SaveSafe(state))
        ShowStatus(state, Texts::kImportedStatus.arg(QFileInfo(choice.path).fileName()));
}

void ImportIntoOpenSafe(AppState &state, const ImportChoice &choice, const KdbxImport &import)
{
    if (!WriteAttachments(state, state.session.Path(), import.attachments))
        return;
    const MergeReport report = state.session.MergeOther(import.document);
    const QString name = QFileInfo(choice.path).fileName();
    ShowStatus(state, Texts::kImportedStatus.arg(name));
    MessageBox::Information(state.mainWindow,
                            Texts::kImportedIntoOpenSafe.arg(name, report.Text()));
}

bool MayWritePlaintext(AppState &state, const ExportChoice &choice)
{
    if (!IsPlaintext(choice.format))
        return true;
    const MessageBox::Answer answer = MessageBox::Show(
        state.mainWindow, Texts::kPlaintextExportWarning.arg(choice.path),
        MessageBox::Icon::Question, MessageBox::Buttons::YesNo, {{}, MessageBox::Answer::No});
    return answer == MessageBox::Answer::Yes;
}

// The safe the cards go into is still the one open when the file was chosen, and open.
bool TargetStillOpen(const AppState &state, const ImportChoice &choice, const QString &safePath)
{
    if (choice.target != ImportTarget::OpenSafe)
        return true;
    return state.session.IsOpen() && !state.session.IsLocked() && state.session.Path() == safePath;
}

void AskAndRead(AppState &state, const std::optional<ImportChoice> &previous);

// What the thread read: the summary and the import, or the message and the dialog again.
void FinishImport(AppState &state, const ImportChoice &choice, const QString &safePath,
                  ForeignRead &read)
{
    QGuiApplication::restoreOverrideCursor();
    const QString name = QFileInfo(choice.path).fileName();
    ShowStatus(state, QString());
    if (read.error == ImportError::OutOfMemory) {
        MessageBox::Error(state.mainWindow, Texts::kNotEnoughMemory);
        return;
    }
    // A wrong password, a wrong format or a file that cannot be read: the dialog comes
    // back with the choices made, to be put right or cancelled.
    if (!read.Ok()) {
        MessageBox::Error(state.mainWindow, read.message);
        AskAndRead(state, choice);
        return;
    }
    if (!TargetStillOpen(state, choice, safePath)) {
        MessageBox::Information(state.mainWindow, Texts::kImportTargetGone.arg(name));
        return;
    }
    if (!ConfirmSummary(state, choice, read.import.report))
        return;
    if (choice.target == ImportTarget::OpenSafe)
        ImportIntoOpenSafe(state, choice, read.import);
    else
        ImportIntoNewSafe(state, choice, read.import);
}

// Asks for the file, then reads it on the import's thread while the window goes on; the
// Import command stays off until the reading is done.
void AskAndRead(AppState &state, const std::optional<ImportChoice> &previous)
{
    ImportDialog dialog(state.mainWindow);
    dialog.SetOpenSafeAllowed(state.session.IsOpen());
    if (previous)
        dialog.SetChoice(*previous);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ImportChoice choice = dialog.Choice();
    const QString safePath = state.session.Path();
    const bool started = state.imports->Start(
        [worker = WorkerCopy(choice)]() mutable { return ReadChoice(worker); },
        [&state, choice, safePath](ForeignRead &read) {
            FinishImport(state, choice, safePath, read);
        });
    if (!started)
        return;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    ShowStatus(state, Texts::kImportReadingStatus.arg(QFileInfo(choice.path).fileName()));
}

} // namespace

void ImportCommand(AppState &state)
{
    if (state.session.IsLocked() || !state.imports || state.imports->IsRunning())
        return;
    AskAndRead(state, std::nullopt);
}

void ExportCommand(AppState &state)
{
    if (!state.session.IsOpen() || state.session.IsLocked())
        return;
    ExportDialog dialog(state.mainWindow);
    dialog.SetSafePath(state.session.Path());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ExportChoice &choice = dialog.Choice();
    if (!MayWritePlaintext(state, choice) || !AskReplace(state, choice.path))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    WipedBytes bytes(ForeignFileBytes(choice.format, state.session.Document(),
                                      KdbxKey(choice.password),
                                      QFileInfo(state.session.Path()).completeBaseName()));
    QGuiApplication::restoreOverrideCursor();
    if (bytes.Bytes().isEmpty()) {
        MessageBox::Error(state.mainWindow, Texts::kNotEnoughMemory);
        return;
    }
    if (const std::optional<QString> failure = WriteExportFile(choice.path, bytes.Bytes())) {
        MessageBox::Error(state.mainWindow, Texts::kExportFailed,
                          QStringLiteral("%1\n%2").arg(choice.path, *failure));
        return;
    }
    ShowStatus(state, Texts::kExportedStatus.arg(choice.path));
}
