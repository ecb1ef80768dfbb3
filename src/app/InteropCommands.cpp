#include "app/InteropCommands.h"

#include "app/AppState.h"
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
// named after the file. A KeePass database's key takes a moment to derive.
ForeignRead ReadChoice(const ImportChoice &choice)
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
    if (const std::optional<QString> failure = AddKeyFile(choice.keyFilePath, &key))
        return ForeignRead::Failure(ImportError::NotThisFormat, *failure);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ForeignRead read = ReadForeignFile(choice.format, QFileInfo(choice.path).fileName(),
                                       bytes.Bytes(), key, AttachmentFolderOf(choice.path));
    QGuiApplication::restoreOverrideCursor();
    return read;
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

} // namespace

void ImportCommand(AppState &state)
{
    if (state.session.IsLocked())
        return;
    std::optional<ImportChoice> previous;
    for (;;) {
        ImportDialog dialog(state.mainWindow);
        dialog.SetOpenSafeAllowed(state.session.IsOpen());
        if (previous)
            dialog.SetChoice(*previous);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const ImportChoice choice = dialog.Choice();
        ForeignRead read = ReadChoice(choice);
        if (read.error == ImportError::OutOfMemory) {
            MessageBox::Error(state.mainWindow, Texts::kNotEnoughMemory);
            return;
        }
        // A wrong password, a wrong format or a file that cannot be read: the dialog comes
        // back with the choices made, to be put right or cancelled.
        if (!read.Ok()) {
            MessageBox::Error(state.mainWindow, read.message);
            previous = choice;
            continue;
        }
        if (!ConfirmSummary(state, choice, read.import.report))
            return;
        if (choice.target == ImportTarget::OpenSafe)
            ImportIntoOpenSafe(state, choice, read.import);
        else
            ImportIntoNewSafe(state, choice, read.import);
        return;
    }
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
