/*
 * Turns the program's arguments into one command run and one exit code. DecodeArguments first
 * makes text of the raw bytes or refuses them; RunCommandLine then finds the command word, looks
 * up its definition and lets Qt's parser check the rest against that definition's options and
 * arguments. Code page and password source are settled before the command starts, as it relies on
 * both. Results come back as a CliStatus and pass through Finish, which prints the error and gives
 * the number to exit with. Without a command word, just help and version are served.
 */
#include "cli/CommandLine.h"

#include "cli/CliTexts.h"
#include "cli/CommandTable.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"
#include "cli/SafeWriter.h"
#include "document/PathName.h"
#include "document/ExactUtf8.h"
#include "resources/Texts.h"
#include "session/Settings.h"

#include <QCommandLineParser>

#include <cstdio>
#include <new>
#include <optional>

namespace {

const QString kHelpOption = QStringLiteral("help");
const QString kVersionOption = QStringLiteral("version");

// Writes UTF-8 whatever the locale is, in line with the arguments, which are taken as UTF-8 too.
void PrintError(const QString &message)
{
    const QString line = CliTexts::kErrorPrefix + VisibleLines(message) + QLatin1Char('\n');
    std::fputs(line.toUtf8().constData(), stderr);
}

// A status that is not a success but has no message gives its code silently, which suits a result
// such as ExitCode::Different.
int Finish(const CliStatus &status)
{
    if (!status.Ok() && !status.message.isEmpty())
        PrintError(status.message);
    return static_cast<int>(status.code);
}

// Whether the argument is an option of every command that takes its value as the next
// argument.
bool TakesNextArgument(const QString &argument)
{
    // Compares the whole argument, so "--codepage=1251" does not match: it carries its value
    // itself, and skipping the argument after it could skip the command word.
    return argument == QLatin1String("--") + CliOption::kCodePage
           || argument == QLatin1String("--") + CliOption::kPasswordDescriptor;
}

// The index of the command word: the first argument that is neither an option nor the
// value of --codepage or --password-fd; -1 when there is none.
qsizetype CommandIndex(const QStringList &arguments)
{
    // Starts at 1 because 0 is the program itself. In "coffrel-cli --codepage 1251 ls my.safe" the
    // option at 1 also skips its value at 2, and the result is 3, "ls".
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        // After "--" nothing counts as an option, so the next argument is the command word even if
        // it starts with a dash.
        if (argument == QLatin1String("--"))
            return index + 1 < arguments.size() ? index + 1 : -1;
        if (TakesNextArgument(argument)) {
            ++index;
            continue;
        }
        if (!argument.startsWith(QLatin1Char('-')))
            return index;
    }
    return -1;
}

// Help is added as an ordinary option: parse() merely records it, and the callers print the help
// themselves and return through Finish.
void AddCommonOptions(QCommandLineParser *parser)
{
    parser->addOption(CodePageOption());
    parser->addOption(PasswordDescriptorOption());
    parser->addOption(QuietOption());
    parser->addOption(
        QCommandLineOption({QStringLiteral("h"), kHelpOption}, QStringLiteral("Show this help.")));
}

struct [[nodiscard]] CodePageChoice
{
    CliStatus status;
    // Has a meaning only when status is a success; on failure it is a mere filler.
    CodePage codePage = kDefaultCodePage;
};

CodePageChoice ChosenCodePage(const QCommandLineParser &parser)
{
    if (!parser.isSet(CliOption::kCodePage))
        return {CliStatus::Success(), LoadSettings().EffectiveCodePage()};
    const QString text = parser.value(CliOption::kCodePage);
    bool isNumber = false;
    // toInt gives 0 for text that is no number, so isNumber is checked as well. The call also has
    // to come first, as it is what sets isNumber.
    const std::optional<CodePage> codePage = CodePageFromNumber(text.toInt(&isNumber));
    if (!isNumber || !codePage)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kBadCodePage.arg(text)), {}};
    return {CliStatus::Success(), *codePage};
}

// Points the password prompts where the options say: a file descriptor, or quiet.
CliStatus ApplyPasswordOptions(const QCommandLineParser &parser)
{
    SetPromptsShown(!parser.isSet(CliOption::kQuiet));
    SetMergeNotesShown(!parser.isSet(CliOption::kQuiet));
    if (!parser.isSet(CliOption::kPasswordDescriptor))
        return CliStatus::Success();
    const QString text = parser.value(CliOption::kPasswordDescriptor);
    bool isNumber = false;
    const int descriptor = text.toInt(&isNumber);
    // Descriptor 0 is allowed; it is standard input.
    if (!isNumber || descriptor < 0)
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kBadPasswordDescriptor.arg(text));
    return ReadPasswordsFromDescriptor(descriptor);
}

QString CommandHelpText(const CommandDefinition &command, const QCommandLineParser &parser)
{
    // Qt's own usage line and description are cut off and replaced by the command's synopsis and
    // wrapped text; what Qt prints from "Options:" on is kept. If that heading is not found, the
    // help ends after the description.
    const QString qtHelp = parser.helpText();
    const qsizetype options = qtHelp.indexOf(QStringLiteral("Options:"));
    return QStringLiteral("Usage: %1 %2\n\n%3\n\n")
               .arg(CliTexts::kToolName, command.Synopsis(), WrappedText(command.description, 79))
           + (options < 0 ? QString() : qtHelp.mid(options));
}

int RunWithoutCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    AddCommonOptions(&parser);
    parser.addOption(QCommandLineOption({QStringLiteral("v"), kVersionOption},
                                        QStringLiteral("Show the version.")));
    if (!parser.parse(arguments))
        return Finish(CliStatus::Failure(ExitCode::Usage, parser.errorText()));
    if (parser.isSet(kHelpOption))
        return Finish(WriteOutput(ToolHelpText()));
    if (parser.isSet(kVersionOption))
        return Finish(WriteOutput(Texts::kVersionText + QLatin1Char('\n')));
    return Finish(CliStatus::Failure(ExitCode::Usage, CliTexts::kNoCommand));
}

// Whatever a command was doing when memory ran out, it ends there with its own exit code;
// a safe is only ever replaced whole, so no file is left half written.
CliStatus RunCatchingAllocation(const CommandDefinition &command, const CommandContext &context)
{
    // Catches failed allocations alone; another exception passes through to the caller.
    try {
        return command.run(context);
    } catch (const std::bad_alloc &) {
        return OutOfMemory();
    }
}

int RunCommand(const CommandDefinition &command, QStringList arguments)
{
    QCommandLineParser parser;
    AddCommonOptions(&parser);
    parser.addOptions(command.options);
    for (const CommandArgument &argument : command.arguments)
        parser.addPositionalArgument(argument.name, argument.description, argument.syntax);
    if (!parser.parse(arguments))
        return Finish(CliStatus::Failure(ExitCode::Usage, parser.errorText()));
    // Comes before the count of arguments is checked, so that "clip --help" works without a safe
    // or a card.
    if (parser.isSet(kHelpOption))
        return Finish(WriteOutput(CommandHelpText(command, parser)));
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < command.requiredArguments
        || positional.size() > command.MaximumArguments()) {
        return Finish(
            CliStatus::Failure(ExitCode::Usage, CliTexts::kWrongArgumentCount.arg(command.name)));
    }
    const CodePageChoice codePage = ChosenCodePage(parser);
    if (!codePage.status.Ok())
        return Finish(codePage.status);
    // Done last, so that a mistake in the other arguments is reported before the password
    // descriptor is touched.
    if (CliStatus passwords = ApplyPasswordOptions(parser); !passwords.Ok())
        return Finish(passwords);
    return Finish(
        RunCatchingAllocation(command, CommandContext{positional, parser, codePage.codePage,
                                                      parser.isSet(CliOption::kQuiet)}));
}

// The length of the well-formed UTF-8 sequence at `index`: 0 when none starts there (a
// stray continuation byte, a cut or overlong sequence, a surrogate, past U+10FFFF).
qsizetype SequenceLength(QByteArrayView bytes, qsizetype index)
{
    const auto lead = static_cast<unsigned char>(bytes[index]);
    if (lead < 0x80)
        return 1;
    // A byte from 0x80 to 0xBF can only continue a sequence, so as a lead it gives 0.
    const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || index + length > bytes.size())
        return 0;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A9 the lead gives 3, and 3 shifted by 6 bits plus 0x29 makes 0xE9.
    char32_t code = lead & (0x7F >> length);
    for (qsizetype next = 1; next < length; ++next) {
        const auto byte = static_cast<unsigned char>(bytes[index + next]);
        if ((byte & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    // Indexed by length: the smallest code that needs that many bytes. C0 AF decodes to 0x2F,
    // which is below 0x80 and so refused as overlong.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool wellFormed
        = code >= kSmallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    return wellFormed ? length : 0;
}

bool IsWellFormedUtf8(QByteArrayView bytes)
{
    for (qsizetype index = 0; index < bytes.size();) {
        const qsizetype length = SequenceLength(bytes, index);
        if (length == 0)
            return false;
        index += length;
    }
    return true;
}

// The argument as the error shows it: its text visibly escaped, each stray byte as \xFF.
QString ShownArgument(QByteArrayView bytes)
{
    QString shown;
    // Where the run of well-formed text not yet added to shown begins.
    qsizetype start = 0;
    for (qsizetype index = 0; index < bytes.size();) {
        const qsizetype length = SequenceLength(bytes, index);
        if (length > 0) {
            index += length;
            continue;
        }
        shown += VisibleText(QString::fromUtf8(bytes.sliced(start, index - start)));
        const auto byte = static_cast<unsigned char>(bytes[index]);
        // Two hex digits always come out, since a byte below 0x80 is a sequence of its own and
        // never gets here.
        shown += QLatin1String("\\x") + QString::number(byte, 16).toUpper();
        // Moves on by a single byte, so in a cut sequence each byte is judged anew and shown by
        // itself.
        start = ++index;
    }
    return shown + VisibleText(QString::fromUtf8(bytes.sliced(start)));
}

} // namespace

// Stops at the first argument that is not UTF-8 and then returns no arguments at all, so a command
// cannot run with part of them.
DecodedArguments DecodeArguments(int argc, const char *const argv[])
{
    DecodedArguments decoded{CliStatus::Success(), {}};
    for (int index = 0; index < argc; ++index) {
        const QByteArrayView bytes(argv[index]);
        if (!IsWellFormedUtf8(bytes)) {
            const QString shown = ShownArgument(bytes);
            // The position is filled in before the argument's text, so a "%2" typed by the user is
            // not taken for a marker.
            return {CliStatus::Failure(ExitCode::Usage,
                                       CliTexts::kArgumentNotUtf8.arg(index).arg(shown)),
                    {}};
        }
        decoded.arguments.append(TextFromUtf8(bytes));
    }
    return decoded;
}

// Lets callers outside this file end with the same message form and exit code, for instance when
// DecodeArguments has failed and no command line can be run.
int ReportFailure(const CliStatus &status)
{
    return Finish(status);
}

// Uses the same search as RunCommandLine, so a decision made before the run, as in NeedsClipboard,
// is about the command that will run. Empty when there is none.
QString CommandWord(const QStringList &arguments)
{
    const qsizetype index = CommandIndex(arguments);
    return index < 0 ? QString() : arguments.at(index);
}

int RunCommandLine(const QStringList &arguments)
{
    const qsizetype index = CommandIndex(arguments);
    if (index < 0)
        return RunWithoutCommand(arguments);
    const CommandDefinition *command = FindCommand(arguments.at(index));
    if (command == nullptr)
        return Finish(CliStatus::Failure(ExitCode::Usage,
                                         CliTexts::kUnknownCommand.arg(arguments.at(index))));
    QStringList commandArguments = arguments;
    // With the word gone, the positional arguments start with the command's own: for clip, the
    // safe is at 0 and the card at 1. The program's name stays in front, as Qt's parser expects.
    commandArguments.removeAt(index);
    return RunCommand(*command, commandArguments);
}
