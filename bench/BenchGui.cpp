/*
 * Builds a throwaway home, a safe file inside it and a live main window, then drives that window
 * through its own commands. The constructor leaves the window and state that the other methods
 * work on. OpenSafe queues its dialog answers before it dispatches Open, and ShowLastCard walks
 * the tree as OpenSafe left it.
 */
#include "BenchGui.h"

#include "BenchSafes.h"

#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ModalDialog.h"
#include "storage/SafeFile.h"
#include "views/CategoryTree.h"

#include <QLineEdit>

BenchGui::Environment::Environment(const QTemporaryDir &home)
{
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    // A platform already set in the environment wins; otherwise the window needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Members initialise in the header's declaration order: the home, then the environment that points
// at it, then the application that reads it.
BenchGui::BenchGui(int &argc, char **argv, int cardCount, const QString &password)
    : m_password(password)
    , m_environment(m_home)
    , m_application(argc, argv)
    , m_path(m_home.filePath(QStringLiteral("safe.cfl")))
{
    MessageBox::SetTestMode(true);

    SafeDocument document;
    if (SafeDocument::ParseUtf8(BenchSafes::SafeXml(cardCount), &document) != DomCode::Ok
        || !SaveSafeFile(document, m_path, SafeKey::Legacy(m_password)).Ok())
        qFatal("cannot write the safe to measure");

    m_state = std::make_unique<AppState>();
    m_window = std::make_unique<MainWindow>(*m_state);
    m_window->show();
    QCoreApplication::processEvents();
}

void BenchGui::QueueOpen(const std::function<void()> &beforeOk) const
{
    FileDialog::QueueFileName(m_path);
    // The script runs after this call has returned, so it holds copies of the password and
    // beforeOk.
    ModalDialog::QueueScript([password = m_password, beforeOk](ModalDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("password"))->setText(password);
        if (beforeOk)
            beforeOk();
        dialog.accept();
    });
}

void BenchGui::OpenSafe(Editing editing)
{
    m_state->session.SetChanged(false);
    QueueOpen();
    m_window->Dispatch(CommandId::Open);
    if (!m_state->session.IsOpen() || m_state->views->Tree()->RootItem()->childCount() == 0)
        qFatal("the safe did not open in the window");
    if (editing == Editing::On)
        m_window->Dispatch(CommandId::EnableEditing);
}

void BenchGui::ShowLastCard()
{
    QTreeWidgetItem *item = m_state->views->Tree()->RootItem();
    // Follows the last child down to an item without children, which is the root itself when the
    // tree is empty.
    while (item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    m_state->views->Tree()->setCurrentItem(item);
    m_window->Dispatch(CommandId::ShowValues);
}
