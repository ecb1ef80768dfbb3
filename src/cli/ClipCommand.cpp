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

#include "document/DocumentAccess.h"
#include "document/Schema.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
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
// The mark that tells clipboard managers (Klipper and others) not to keep the text.
const QString kSecretHintFormat = QStringLiteral("x-kde-passwordManagerHint");
const QByteArray kSecretHint = "secret";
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

// Whether the clipboard still holds what this run put there.
bool HoldsText(const QClipboard *clipboard, const QString &text)
{
    if (clipboard->ownsClipboard())
        return true;
    const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
    return data != nullptr && data->hasFormat(kSecretHintFormat) && data->text() == text;
}

void PutOnClipboard(QClipboard *clipboard, const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(kSecretHintFormat, kSecretHint);
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

// Waits out the seconds, counting them down on a terminal; ends early when another
// program takes the clipboard. Gives whether the clipboard still holds the text.
bool WaitWhileHeld(QClipboard *clipboard, const QString &text, int seconds, bool showCountdown)
{
    QEventLoop loop;
    QTimer ticks;
    int left = seconds;
    const auto show = [&] {
        if (showCountdown) {
            std::fputs(('\r' + CliTexts::kClipCountdown.arg(left)).toUtf8().constData(), stderr);
            std::fflush(stderr);
        }
    };
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        --left;
        if (left <= 0 || !HoldsText(clipboard, text)) {
            loop.quit();
            return;
        }
        show();
    });
    show();
    ticks.start(1000);
    loop.exec();
    if (showCountdown)
        std::fputc('\n', stderr);
    return HoldsText(clipboard, text);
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
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString &text = clip.text;
    PutOnClipboard(clipboard, text);
    if (!HoldsText(clipboard, text))
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kClipboardRefused);
    const bool countdown = !context.quiet && StandardErrorIsTerminal();
    if (!WaitWhileHeld(clipboard, text, clip.seconds, countdown)) {
        Remark(context, CliTexts::kClipTaken);
        return CliStatus::Success();
    }
    clipboard->clear(QClipboard::Clipboard);
    Remark(context, CliTexts::kClipCleared);
    return CliStatus::Success();
}
