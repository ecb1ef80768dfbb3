#include "cli/PasswordPrompt.h"

#include "cli/CliTexts.h"
#include "security/PasswordStrength.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN

bool IsTerminal(int descriptor)
{
    return _isatty(descriptor) != 0;
}

// Switches console echo off for the lifetime of the object.
class EchoOff
{
public:
    explicit EchoOff(int descriptor)
        : m_handle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)))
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

const char kTerminalDevice[] = "CONIN$";
constexpr int kStandardInput = 0;
constexpr int kStandardError = 2;

int ReadBytes(int descriptor, char *bytes, int count)
{
    return _read(descriptor, bytes, static_cast<unsigned int>(count));
}

int WriteBytes(int descriptor, const char *bytes, int count)
{
    return _write(descriptor, bytes, static_cast<unsigned int>(count));
}

bool IsOpenDescriptor(int descriptor)
{
    return _get_osfhandle(descriptor) != -1;
}

int OpenTerminal()
{
    return _open(kTerminalDevice, _O_RDWR);
}

#else

bool IsTerminal(int descriptor)
{
    return isatty(descriptor) != 0;
}

// The terminal settings to put back when the user interrupts while echo is off; a signal
// handler can only reach them through a static.
termios g_savedTerminal;
volatile sig_atomic_t g_echoIsOff = 0;
volatile sig_atomic_t g_echoDescriptor = STDIN_FILENO;

void RestoreTerminalAndExit(int signalNumber)
{
    if (g_echoIsOff != 0)
        tcsetattr(g_echoDescriptor, TCSANOW, &g_savedTerminal);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// Switches terminal echo off for the lifetime of the object, and puts it back also when
// the user ends the program with Ctrl+C meanwhile.
class EchoOff
{
public:
    explicit EchoOff(int descriptor)
    {
        if (tcgetattr(descriptor, &g_savedTerminal) != 0)
            return;
        g_echoDescriptor = descriptor;
        termios quiet = g_savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        m_previousInterrupt = signal(SIGINT, RestoreTerminalAndExit);
        m_previousTerminate = signal(SIGTERM, RestoreTerminalAndExit);
        g_echoIsOff = tcsetattr(descriptor, TCSAFLUSH, &quiet) == 0 ? 1 : 0;
    }
    ~EchoOff()
    {
        if (g_echoIsOff != 0)
            tcsetattr(g_echoDescriptor, TCSAFLUSH, &g_savedTerminal);
        g_echoIsOff = 0;
        signal(SIGINT, m_previousInterrupt);
        signal(SIGTERM, m_previousTerminate);
    }

private:
    void (*m_previousInterrupt)(int) = SIG_DFL;
    void (*m_previousTerminate)(int) = SIG_DFL;
};

const char kTerminalDevice[] = "/dev/tty";
constexpr int kStandardInput = STDIN_FILENO;
constexpr int kStandardError = STDERR_FILENO;

int ReadBytes(int descriptor, char *bytes, int count)
{
    return static_cast<int>(read(descriptor, bytes, static_cast<size_t>(count)));
}

int WriteBytes(int descriptor, const char *bytes, int count)
{
    return static_cast<int>(write(descriptor, bytes, static_cast<size_t>(count)));
}

bool IsOpenDescriptor(int descriptor)
{
    return fcntl(descriptor, F_GETFD) != -1;
}

int OpenTerminal()
{
    return open(kTerminalDevice, O_RDWR | O_CLOEXEC | O_NOCTTY);
}

#endif

// Where a text is read from, and where its prompt goes when that is a terminal: file
// descriptors, read and written without the C library's buffers.
struct TextInput
{
    int descriptor = kStandardInput;
    int prompts = kStandardError;
};

// The passwords of this run: standard input unless a command line option chose otherwise.
TextInput g_passwordInput;
bool g_promptsShown = true;

// The longest line a password or a value is read from.
constexpr qsizetype kLongestLine = 64 * 1024;

// One line of the input without its line end ("\n" or "\r\n"): ended when the input ended
// before any byte, too long when the line holds more than kLongestLine bytes (the rest of
// the line is read and dropped, so nothing of it is left for the next read).
struct InputLine
{
    bool ended = false;
    bool tooLong = false;
    QByteArray bytes;
};

// One byte of the input; false at its end or when it cannot be read.
bool ReadByte(int descriptor, char *byte)
{
    for (;;) {
        const int count = ReadBytes(descriptor, byte, 1);
        if (count == 1)
            return true;
        if (count < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// Reads a byte at a time straight from the file descriptor, so that no byte past the line
// is taken (the next read, or a command reading data after it, gets the next line) and no
// copy of it is left in a buffer of the C library. The line's buffer has room for the
// longest line from the start, so no copy is left behind by growth either, and it is
// wiped whole when the line is refused.
InputLine ReadInputLine(int descriptor)
{
    InputLine line;
    char byte = 0;
    if (!ReadByte(descriptor, &byte)) {
        line.ended = true;
        return line;
    }
    line.bytes.reserve(kLongestLine + 1);
    do {
        if (byte == '\n')
            break;
        if (line.bytes.size() <= kLongestLine)
            line.bytes.append(byte);
    } while (ReadByte(descriptor, &byte));
    *static_cast<volatile char *>(&byte) = 0;
    if (line.bytes.endsWith('\r'))
        line.bytes.chop(1);
    if (line.bytes.size() > kLongestLine) {
        line.tooLong = true;
        WipeBytes(line.bytes);
    }
    return line;
}

// Writes a prompt whole, as far as the descriptor takes it.
void WritePrompt(int descriptor, const QByteArray &text)
{
    qsizetype written = 0;
    while (written < text.size()) {
        const int count = WriteBytes(descriptor, text.constData() + written,
                                     static_cast<int>(text.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        written += count;
    }
}

PasswordReading DecodeLine(InputLine line, const QString &missing = CliTexts::kNoPasswordInput)
{
    if (line.ended)
        return {CliStatus::Failure(ExitCode::Usage, missing), {}};
    if (line.tooLong)
        return {
            CliStatus::Failure(ExitCode::Usage, CliTexts::kLineTooLong.arg(kLongestLine / 1024)),
            {}};
    QStringDecoder decoder(QStringDecoder::Utf8);
    PasswordReading reading{CliStatus::Success(), decoder.decode(line.bytes)};
    WipeBytes(line.bytes);
    if (decoder.hasError()) {
        WipeText(reading.password);
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kPasswordNotUtf8), {}};
    }
    return reading;
}

bool IsTerminal(const TextInput &input)
{
    return IsTerminal(input.descriptor);
}

PasswordReading AskOnTerminal(const TextInput &input, const QString &prompt,
                              const QString &missing = CliTexts::kNoPasswordInput)
{
    if (g_promptsShown)
        WritePrompt(input.prompts, prompt.toUtf8().append(' '));
    InputLine line;
    {
        EchoOff echoOff(input.descriptor);
        line = ReadInputLine(input.descriptor);
    }
#ifdef Q_OS_WIN
    WritePrompt(input.prompts, "\n");
#endif
    return DecodeLine(std::move(line), missing);
}

PasswordReading ReadText(const TextInput &input, const QString &prompt,
                         const QString &missing = CliTexts::kNoPasswordInput)
{
    if (IsTerminal(input))
        return AskOnTerminal(input, prompt, missing);
    return DecodeLine(ReadInputLine(input.descriptor), missing);
}

// Tells a person, on standard error, that the new password is easily guessed; the
// password is taken all the same, as a script may have its reasons.
void WarnWhenWeak(const PasswordReading &reading)
{
    if (!reading.status.Ok() || !g_promptsShown)
        return;
    const PasswordStrength strength = PasswordStrength::Estimate(reading.password);
    if (!strength.IsWeak())
        return;
    const QString warning
        = reading.password.isEmpty()
              ? CliTexts::kEmptyNewPassword
              : CliTexts::kWeakNewPassword.arg(strength.Word(), strength.GuessTime());
    std::fputs((CliTexts::kErrorPrefix + warning + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

PasswordReading AskNewPassword(const QString &prompt)
{
    if (!IsTerminal(g_passwordInput))
        return DecodeLine(ReadInputLine(g_passwordInput.descriptor));
    PasswordReading first = AskOnTerminal(g_passwordInput, prompt);
    if (!first.status.Ok())
        return first;
    PasswordReading second = AskOnTerminal(g_passwordInput, CliTexts::kRepeatPasswordPrompt);
    if (!second.status.Ok())
        return second;
    if (first.password != second.password)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kPasswordsDiffer), {}};
    return first;
}

} // namespace

PasswordReading ReadPassword(const QString &prompt)
{
    return ReadText(g_passwordInput, prompt);
}

PasswordReading ReadNewPassword(const QString &prompt)
{
    PasswordReading reading = AskNewPassword(prompt);
    WarnWhenWeak(reading);
    return reading;
}

CliStatus ReadPasswordsFromDescriptor(int descriptor)
{
    if (descriptor == kStandardInput)
        return CliStatus::Success();
    if (descriptor < 0 || !IsOpenDescriptor(descriptor))
        return CliStatus::Failure(ExitCode::Usage,
                                  CliTexts::kBadPasswordDescriptor.arg(descriptor));
    g_passwordInput = {descriptor, kStandardError};
    return CliStatus::Success();
}

CliStatus ReadPasswordsFromTerminal()
{
    const int terminal = OpenTerminal();
    if (terminal < 0)
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kNoTerminal);
    g_passwordInput = {terminal, terminal};
    return CliStatus::Success();
}

bool PasswordsFromStandardInput()
{
    return g_passwordInput.descriptor == kStandardInput;
}

void SetPromptsShown(bool shown)
{
    g_promptsShown = shown;
}

PasswordReading ReadSecretText(const QString &prompt)
{
    return ReadText(TextInput{}, prompt, CliTexts::kNoValueInput);
}
