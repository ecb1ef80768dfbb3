#pragma once

#include "app/AppState.h"
#include "app/MainWindow.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "dialogs/ModalDialog.h"
#include "document/SafeDocument.h"
#include "storage/SafeFile.h"

#include <QApplication>
#include <QByteArray>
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
    return SaveSafeFile(document, path, password).Ok();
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

// The program's state and window, made and destroyed as the program does.
struct Program
{
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    std::unique_ptr<MainWindow> window;

    void Start() { window = std::make_unique<MainWindow>(*state); }
    void Stop() { window.reset(); }
};

} // namespace GuiTest
