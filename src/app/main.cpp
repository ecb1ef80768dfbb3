#include "app/AppState.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/MenuKeyStyle.h"
#include "app/RuntimeFolder.h"
#include "app/SingleInstance.h"
#include "dialogs/ComboBoxInterface.h"
#include "dialogs/MessageBox.h"
#include "dialogs/PasswordFieldAccessibility.h"
#include "resources/Icons.h"
#include "resources/Texts.h"
#include "security/SecretMemory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// What the command line asks for before any window exists.
struct StartRequest
{
    bool exitNow = false;
    int exitCode = 0;
    QString safePath; // a safe named on the command line, else empty
};

StartRequest ReadCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Keeps passwords and other secrets in "
                                                    "password-protected safe files."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("safe"),
                                 QStringLiteral("A safe to open instead of the last one."),
                                 QStringLiteral("[SAFE]"));
    StartRequest request;
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        request.exitNow = true;
        request.exitCode = 1;
        return request;
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        const QString text = parser.isSet(help) ? parser.helpText() : Texts::kVersionText + '\n';
        std::fputs(qPrintable(text), stdout);
        request.exitNow = true;
        return request;
    }
    if (!parser.positionalArguments().isEmpty())
        request.safePath = QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
    return request;
}

// Reads the command line and asks a running program to come forward, all without a
// display and without touching the settings. Gives the exit code when this start ends.
std::optional<int> HandOver(int &argc, char **argv, StartRequest &request)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(Texts::kProgramName);
    QCoreApplication::setApplicationVersion(QStringLiteral(COFFREL_VERSION_TEXT));
    request = ReadCommandLine(QCoreApplication::arguments());
    if (request.exitNow)
        return request.exitCode;
    if (SingleInstance().ActivateRunning(request.safePath))
        return 0;
    return std::nullopt;
}

int Run(int &argc, char **argv, const StartRequest &request)
{
    Application application(argc, argv);
    QApplication::setApplicationName(Texts::kProgramName);
    QApplication::setApplicationVersion(QStringLiteral(COFFREL_VERSION_TEXT));
    QApplication::setDesktopFileName(QStringLiteral("coffrel"));
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setStyle(new MenuKeyStyle);
    // Before the first password field exists: none of its text may reach the bus.
    PasswordFieldAccessibility::Install();
    ComboBoxInterface::Install();

    // The record outlives the window: the window's destruction writes the settings and
    // releases the safe through it.
    auto state = std::make_unique<AppState>();

    // Listening starts before the window exists, so a later start also finds the Open Safe
    // dialog that the window's creation may show.
    SingleInstance instance;
    QObject::connect(&instance, &SingleInstance::ActivationRequested, &instance,
                     [&state] { SingleInstance::RaiseWindow(state->mainWindow); });
    static_cast<void>(instance.Listen());
    state->settings = LoadSettings();
    state->window = LoadWindowSettings();
    state->offeredSafe = request.safePath.isEmpty() ? state->settings.fileName : request.safePath;
    // A safe named on the command line that is not there is said, not silently passed over.
    const bool namedSafeMissing
        = !request.safePath.isEmpty() && !QFileInfo::exists(request.safePath);

    int exitCode = 0;
    {
        MainWindow window(*state);
        window.show();
        // Without a window manager nobody makes the new window active, and its keys (Ctrl+K
        // and the menus' Alt keys among them) would stay dead until a click.
        window.activateWindow();
        if (namedSafeMissing) {
            MessageBox::Error(&window, Texts::kFileCannotBeOpened,
                              Texts::kNoSuchSafe.arg(request.safePath));
        }
        // Asked while a dialog of this window is up, the request only brings it forward.
        QObject::connect(
            &instance, &SingleInstance::OpenRequested, &window,
            [&window](const QString &path) {
                if (QApplication::activeModalWidget())
                    return;
                window.OpenSafeAt(path);
            },
            // Its dialogs run after the request has been read, not inside it.
            Qt::QueuedConnection);
        exitCode = QApplication::exec();
    }
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any safe is opened: a core dump of this process would hold its password.
    static_cast<void>(KeepSecretsInProcess());
    // Before Qt looks for the runtime folder, so it neither warns nor makes one in /tmp.
    static_cast<void>(RuntimeFolder::Prepare());
    StartRequest request;
    if (const std::optional<int> exitCode = HandOver(argc, argv, request))
        return *exitCode;
    return Run(argc, argv, request);
}
