// clip: a value on the system clipboard, marked as a secret, for a limited time. The only
// command that needs Qt Gui; the tool starts as a QGuiApplication for it alone, and never
// loads Qt Widgets.
#include "cli/ClipCommand.h"

#include "cli/CardCode.h"
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/CommandSupport.h"
#include "cli/SafeAccess.h"

#include "clipboard/SecretClipboard.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const QString kClipWord = QStringLiteral("clip");
constexpr int kDefaultTimeout = 30;
constexpr int kLongestTimeout = 24 * 60 * 60;

bool StandardErrorIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// Whether Qt Gui can start: an X11 or Wayland display, or a platform plugin chosen that
// needs neither (such as offscreen).
bool DisplayIsThere()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    return !platform.isEmpty() && !platform.startsWith(QLatin1String("xcb"))
           && !platform.startsWith(QLatin1String("wayland"));
#endif
}

struct [[nodiscard]] TimeoutChoice
{
    CliStatus status;
    int seconds = kDefaultTimeout;
};

TimeoutChoice ChosenTimeout(const QCommandLineParser &options)
{
    if (!options.isSet(CliOption::kTimeout))
        return {CliStatus::Success(), kDefaultTimeout};
    bool isNumber = false;
    const int seconds = options.value(CliOption::kTimeout).toInt(&isNumber);
    if (!isNumber || seconds < 1 || seconds > kLongestTimeout)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kBadTimeout.arg(kLongestTimeout)), 0};
    return {CliStatus::Success(), seconds};
}

// Waits until the clipboard's time is up, counting the seconds down on a terminal; ends
// early when another program takes the clipboard. Gives whether it was taken.
bool WaitUntilCleared(SecretClipboard &clipboard, int seconds, bool showCountdown)
{
    QEventLoop loop;
    QTimer ticks;
    int left = seconds;
    bool taken = false;
    bool cleared = false;
    const auto show = [&] {
        if (showCountdown) {
            std::fputs(('\r' + CliTexts::kClipCountdown.arg(left)).toUtf8().constData(), stderr);
            std::fflush(stderr);
        }
    };
    QObject::connect(&clipboard, &SecretClipboard::Cleared, &loop, [&] {
        cleared = true;
        loop.quit();
    });
    // A tick at the very moment the time is up finds the text gone by the clearing itself.
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        --left;
        if (cleared)
            return;
        if (!clipboard.HoldsCopiedText()) {
            taken = true;
            loop.quit();
            return;
        }
        if (left > 0)
            show();
    });
    show();
    ticks.start(1000);
    loop.exec();
    if (showCountdown)
        std::fputc('\n', stderr);
    return taken;
}

// The text clip puts on the clipboard and the seconds it stays there.
struct [[nodiscard]] ClipText
{
    CliStatus status;
    QString text;
    int seconds = 0;
};

ClipText ValueToClip(const NodeHandle &card, const QString &path, const QStringList &arguments,
                     int seconds)
{
    const QString name = arguments.size() > 2 ? arguments.at(2) : Schema::kPasswordValue;
    const NodeHandle value = FindCardValue(card, name);
    if (value.IsNull())
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNoSuchValue.arg(path, name)), {}};
    return {CliStatus::Success(), value.Text(), seconds};
}

// A code is of no use once it changed, so it goes then if that comes before the timeout.
ClipText CodeToClip(const NodeHandle &card, const QString &path, int seconds)
{
    const CardCode code = CodeOfCard(card, path, CurrentUnixTime());
    if (!code.status.Ok())
        return {code.status, {}};
    return {CliStatus::Success(), code.code, std::min(seconds, code.secondsLeft)};
}

} // namespace

bool NeedsClipboard(const QStringList &arguments)
{
    return CommandWord(arguments) == kClipWord && !arguments.contains(QLatin1String("--help"))
           && !arguments.contains(QLatin1String("-h")) && DisplayIsThere();
}

CliStatus RunClip(const CommandContext &context)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kNoDisplay);
    const TimeoutChoice timeout = ChosenTimeout(context.options);
    if (!timeout.status.Ok())
        return timeout.status;
    const bool isCode = context.options.isSet(CliOption::kTotp);
    if (isCode && context.arguments.size() > 2)
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kNameAndTotp);
    const LoadedSafe safe = LoadSafe(context.arguments.at(0), context.codePage,
                                     CliTexts::kPasswordPrompt, SafeUse::Read);
    if (!safe.status.Ok())
        return safe.status;
    const QString &path = context.arguments.at(1);
    const ItemTarget card = FindItem(safe.document, path, ItemKind::Card);
    if (!card.status.Ok())
        return card.status;
    const ClipText clip = isCode ? CodeToClip(card.node, path, timeout.seconds)
                                 : ValueToClip(card.node, path, context.arguments, timeout.seconds);
    if (!clip.status.Ok())
        return clip.status;
    // The clipboard the window uses too: marked as a secret, cleared when the time is up
    // if it still holds the value.
    SecretClipboard &clipboard = SecretClipboard::Instance();
    clipboard.SetLifetime(std::chrono::seconds(clip.seconds));
    clipboard.Copy(clip.text);
    if (!clipboard.HoldsCopiedText())
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kClipboardRefused);
    const bool countdown = !context.quiet && StandardErrorIsTerminal();
    if (WaitUntilCleared(clipboard, clip.seconds, countdown)) {
        Remark(context, CliTexts::kClipTaken);
        return CliStatus::Success();
    }
    Remark(context, CliTexts::kClipCleared);
    return CliStatus::Success();
}
