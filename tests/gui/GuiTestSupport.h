#pragma once

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ModalDialog.h"
#include "document/SafeDocument.h"
#include "resources/CommandIds.h"
#include "storage/SafeFile.h"
#include "views/CategoryTree.h"
#include "views/ViewController.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Runs a GUI test with HOME and the config folder in a temporary folder, set before the
// application exists, so the user's own settings are never read or written.
#define COFFREL_GUI_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QTemporaryDir home;                                                                        \
        qputenv("HOME", home.path().toLocal8Bit());                                                \
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());       \
        QApplication application(argc, argv);                                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

namespace GuiTest {

inline bool WriteSafe(const QString &path, const QString &xml, const QString &password)
{
    SafeDocument document;
    if (SafeDocument::Parse(xml, &document) != DomCode::Ok)
        return false;
    return SaveSafeFile(document, path, SafeKey::Legacy(password)).Ok();
}

inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Plays a person who types into the named fields and presses OK.
inline void QueueFields(const QList<std::pair<QString, QString>> &fields)
{
    ModalDialog::QueueScript([fields](ModalDialog &dialog) {
        for (const auto &[name, text] : fields) {
            if (auto *edit = dialog.findChild<QLineEdit *>(name))
                edit->setText(text);
        }
        dialog.accept();
    });
}

inline void QueueOpenPassword(const QString &password)
{
    QueueFields({{QStringLiteral("password"), password}});
}

inline void QueueNewPassword(const QString &password)
{
    QueueFields(
        {{QStringLiteral("password"), password}, {QStringLiteral("repeatPassword"), password}});
}

inline void QueueCancel()
{
    ModalDialog::QueueScript([](ModalDialog &dialog) { dialog.reject(); });
}

inline void ResetSeams()
{
    MessageBox::Reset();
    MessageBox::SetTestMode(true);
    FileDialog::Reset();
    ModalDialog::ClearScripts();
}

inline QStringList ShownTexts()
{
    QStringList texts;
    for (const MessageBox::Shown &shown : MessageBox::TakeShown())
        texts.append(shown.text);
    return texts;
}

// The names of the categories under the tree's root, in order.
inline QStringList TopLevelNames(const AppState &state)
{
    QStringList names;
    const QTreeWidgetItem *root = state.views->Tree()->RootItem();
    for (int index = 0; root && index < root->childCount(); ++index)
        names.append(root->child(index)->text(0));
    return names;
}

// The program's state and window, made and destroyed as the program does.
struct Program
{
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<MainWindow> window;

    void Start() { window = std::make_unique<MainWindow>(*state); }
    void Stop() { window.reset(); }
};

// The safe files and the program of one test function, for a test class to derive from
// beside QObject: the files live in a temporary folder and open through File > Open, as the
// user opens them.
class SafeWindowTest
{
protected:
    QTemporaryDir m_dir;
    Program m_program;

    QString SafePath(const QString &name = QStringLiteral("safe.cfl")) const
    {
        return m_dir.filePath(name);
    }
    AppState &State() { return *m_program.state; }
    MainWindow &Window() { return *m_program.window; }

    // Picks path in the file dialog and types password into the Open Safe dialog; gives
    // whether a safe is open then.
    bool OpenThroughMenu(const QString &path, const QString &password)
    {
        FileDialog::QueueFileName(path);
        QueueOpenPassword(password);
        m_program.window->Dispatch(CommandId::Open);
        return State().session.IsOpen();
    }

    // Picks path in the file dialog and types a password the safe refuses; the Open Safe
    // dialog that asks again is cancelled.
    void OpenRefusedThroughMenu(const QString &path, const QString &password)
    {
        FileDialog::QueueFileName(path);
        QueueOpenPassword(password);
        QueueCancel();
        m_program.window->Dispatch(CommandId::Open);
    }

    // Writes xml locked with password as the safe file, starts the window and opens it.
    bool StartOnSafe(const QString &xml, const QString &password)
    {
        if (!WriteSafe(SafePath(), xml, password))
            return false;
        m_program.Start();
        return OpenThroughMenu(SafePath(), password);
    }

    // For a test's init: the seams reset and a program not yet started.
    void InitProgram()
    {
        ResetSeams();
        m_program = Program();
        QVERIFY(m_dir.isValid());
    }

    // For a test's cleanup: the window closed, every queued dialog played, the seams reset
    // and the folder emptied for the next test.
    void CleanupProgram()
    {
        m_program.Stop();
        QCOMPARE(ModalDialog::QueuedScripts(), 0);
        ResetSeams();
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
    }
};

} // namespace GuiTest
