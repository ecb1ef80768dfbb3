#include "cli/PasswordPrompt.h"

#include "cli/CliTexts.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cstdio>
#include <optional>
#include <utility>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN

bool StandardInputIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

// Switches console echo off for the lifetime of the object.
class EchoOff
{
public:
    EchoOff()
        : m_handle(GetStdHandle(STD_INPUT_HANDLE))
        , m_codePage(GetConsoleCP())
    {
        // Typed text arrives as UTF-8, as it does from a pipe.
        SetConsoleCP(CP_UTF8);
        m_active = GetConsoleMode(m_handle, &m_mode) != 0
                   && SetConsoleMode(m_handle, m_mode & ~ENABLE_ECHO_INPUT) != 0;
    }
    ~EchoOff()
    {
        if (m_active)
            SetConsoleMode(m_handle, m_mode);
        SetConsoleCP(m_codePage);
    }

private:
    HANDLE m_handle;
    UINT m_codePage;
    DWORD m_mode = 0;
    bool m_active = false;
};

#else

bool StandardInputIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

// The terminal settings to put back when the user interrupts while echo is off; a signal
// handler can only reach them through a static.
termios g_savedTerminal;
volatile sig_atomic_t g_echoIsOff = 0;

void RestoreTerminalAndExit(int signalNumber)
{
    if (g_echoIsOff != 0)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// Switches terminal echo off for the lifetime of the object, and puts it back also when
// the user ends the program with Ctrl+C meanwhile.
class EchoOff
{
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0)
            return;
        termios quiet = g_savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        m_previousInterrupt = signal(SIGINT, RestoreTerminalAndExit);
        m_previousTerminate = signal(SIGTERM, RestoreTerminalAndExit);
        g_echoIsOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0 ? 1 : 0;
    }
    ~EchoOff()
    {
        if (g_echoIsOff != 0)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
        g_echoIsOff = 0;
        signal(SIGINT, m_previousInterrupt);
        signal(SIGTERM, m_previousTerminate);
    }

private:
    void (*m_previousInterrupt)(int) = SIG_DFL;
    void (*m_previousTerminate)(int) = SIG_DFL;
};

#endif

// One line of standard input without its line end ("\n" or "\r\n"); none when the input
// ended before any byte. Read a byte at a time through stdio so that a later read gets
// the next line, however the lines arrived.
std::optional<QByteArray> ReadInputLine()
{
    // Room for any password typed, so that no copy of the line is left behind by growth.
    QByteArray line;
    line.reserve(1024);
    int character = std::fgetc(stdin);
    if (character == EOF)
        return std::nullopt;
    while (character != EOF && character != '\n') {
        line.append(static_cast<char>(character));
        character = std::fgetc(stdin);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

PasswordReading DecodeLine(std::optional<QByteArray> line)
{
    if (!line)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNoPasswordInput), {}};
    QStringDecoder decoder(QStringDecoder::Utf8);
    PasswordReading reading{CliStatus::Success(), decoder.decode(*line)};
    WipeBytes(*line);
    if (decoder.hasError())
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kPasswordNotUtf8), {}};
    return reading;
}

PasswordReading AskOnTerminal(const QString &prompt)
{
    std::fputs(prompt.toUtf8().append(' ').constData(), stderr);
    std::fflush(stderr);
    std::optional<QByteArray> line;
    {
        EchoOff echoOff;
        line = ReadInputLine();
    }
#ifdef Q_OS_WIN
    std::fputc('\n', stderr);
#endif
    return DecodeLine(std::move(line));
}

} // namespace

PasswordReading ReadPassword(const QString &prompt)
{
    if (StandardInputIsTerminal())
        return AskOnTerminal(prompt);
    return DecodeLine(ReadInputLine());
}

PasswordReading ReadNewPassword(const QString &prompt)
{
    if (!StandardInputIsTerminal())
        return DecodeLine(ReadInputLine());
    PasswordReading first = AskOnTerminal(prompt);
    if (!first.status.Ok())
        return first;
    PasswordReading second = AskOnTerminal(CliTexts::kRepeatPasswordPrompt);
    if (!second.status.Ok())
        return second;
    if (first.password != second.password)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kPasswordsDiffer), {}};
    return first;
}
