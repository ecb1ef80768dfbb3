// The commands that make passwords: generate and refresh.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"
#include "document/TreePath.h"

#include "document/DocumentAccess.h"
#include "document/PasswordRefresh.h"
#include "generator/PasswordGenerator.h"
#include "resources/Texts.h"
#include "session/Settings.h"

namespace {

// The settings count only when the status is Ok; a refusal carries default ones, so callers test
// the status first.
struct [[nodiscard]] GeneratorChoice
{
    CliStatus status;
    GeneratorSettings settings;
};

// The settings with --words and --separator laid over them: a passphrase of that many
// words, which no option about characters may come with.
GeneratorChoice WithWords(const QCommandLineParser &options, GeneratorSettings settings,
                          bool characters)
{
    // The separator is taken even without kWords, because the stored settings may already ask for
    // a passphrase; on its own it does not change the kind.
    if (options.isSet(CliOption::kSeparator)) {
        settings.wordSeparator = options.value(CliOption::kSeparator);
        if (settings.wordSeparator.size() > GeneratorSettings::kMaximumSeparatorLength)
            return {CliStatus::Failure(
                        ExitCode::Usage,
                        CliTexts::kBadSeparator.arg(GeneratorSettings::kMaximumSeparatorLength)),
                    {}};
    }
    if (!options.isSet(CliOption::kWords))
        return {CliStatus::Success(), settings};
    // characters is true when the command line held an option about characters, so the two
    // requests contradict each other; stored character settings alone do not lead here.
    if (characters)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kWordsOrCharacters), {}};
    // toUInt gives 0 and clears the flag for text that is no number, is negative or overflows, so
    // the flag is tested along with the range.
    bool isNumber = false;
    const uint words = options.value(CliOption::kWords).toUInt(&isNumber);
    if (!isNumber || words < GeneratorSettings::kMinimumWordCount
        || words > GeneratorSettings::kMaximumWordCount) {
        return {CliStatus::Failure(ExitCode::Usage,
                                   CliTexts::kBadWordCount.arg(GeneratorSettings::kMinimumWordCount)
                                       .arg(GeneratorSettings::kMaximumWordCount)),
                {}};
    }
    settings.kind = GeneratorKind::Passphrase;
    settings.wordCount = words;
    return {CliStatus::Success(), settings};
}

// The stored generator settings with the command's options laid over them.
GeneratorChoice ChosenSettings(const QCommandLineParser &options)
{
    // A local copy: the options change it for this run, and nothing here writes it back to the
    // stored settings.
    GeneratorSettings settings = LoadSettings().generator.Normalized();
    if (options.isSet(CliOption::kLength)) {
        bool isNumber = false;
        const uint length = options.value(CliOption::kLength).toUInt(&isNumber);
        if (!isNumber || length < GeneratorSettings::kMinimumLength
            || length > GeneratorSettings::kMaximumLength) {
            return {CliStatus::Failure(ExitCode::Usage,
                                       CliTexts::kBadLength.arg(GeneratorSettings::kMinimumLength)
                                           .arg(GeneratorSettings::kMaximumLength)),
                    {}};
        }
        settings.length = length;
    }
    // These three options can only switch a class off; one that the stored settings leave out
    // cannot be brought back from the command line.
    if (options.isSet(CliOption::kNoUpper))
        settings.useUpperCase = 0;
    if (options.isSet(CliOption::kNoLower))
        settings.useLowerCase = 0;
    if (options.isSet(CliOption::kNoDigits))
        settings.useDigits = 0;
    // Symbols do not count here: switching off upper case, lower case and digits is refused even
    // when kSymbols is given.
    if (settings.useUpperCase == 0 && settings.useLowerCase == 0 && settings.useDigits == 0)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNoCharacterClass), {}};
    // The next three work the other way round: an option can switch them on, but its absence keeps
    // the stored choice.
    settings.useSymbols = settings.useSymbols || options.isSet(CliOption::kSymbols);
    settings.excludeLookAlikes
        = settings.excludeLookAlikes || options.isSet(CliOption::kNoLookAlikes);
    settings.eachClass = settings.eachClass || options.isSet(CliOption::kEachKind);
    // Options about characters ask for characters, whatever kind Options stored.
    bool characters = false;
    for (const QString &option :
         {CliOption::kLength, CliOption::kNoUpper, CliOption::kNoLower, CliOption::kNoDigits,
          CliOption::kSymbols, CliOption::kNoLookAlikes, CliOption::kEachKind})
        characters = characters || options.isSet(option);
    // With a stored kind of Passphrase, giving just kLength yields characters; giving none of the
    // options above keeps the passphrase.
    if (characters)
        settings.kind = GeneratorKind::Characters;
    // Comes last, so that kWords can override the stored kind and is refused if any option about
    // characters was seen.
    return WithWords(options, settings, characters);
}

// The Change All Passwords pass: every card below every child of the root element.
RefreshCounts RefreshWholeSafe(const SafeDocument &document, const PasswordSource &passwords)
{
    RefreshCounts counts;
    const NodeList children = document.RootChildren();
    // Read once before the loop, so every card changed in this pass gets the same time, however
    // long the pass takes.
    const QString now = CurrentDateTimeText();
    for (int index = 0; index < children.Count(); ++index)
        counts += RefreshPasswordsBelow(children.Item(index), passwords, now);
    return counts;
}

CliStatus RefreshAll(const LoadedSafe &safe, const CommandContext &context)
{
    const GeneratorSettings generator = LoadSettings().generator;
    // The new passwords are at first only in the loaded document; they last only once StoreSafe
    // succeeds.
    const RefreshCounts counts = RefreshWholeSafe(safe.document, GeneratorSource(generator));
    // When no card changed, the safe is not written at all, and the report still tells the counts.
    if (counts.changed > 0) {
        const CliStatus stored = StoreSafe(safe, safe.document);
        // A failed store returns before the report, so the user is never told of changes that were
        // not kept.
        if (!stored.Ok())
            return stored;
    }
    return Inform(context, RefreshReportText(counts));
}

CliStatus RefreshOne(const LoadedSafe &safe, const CommandContext &context)
{
    // RunRefresh comes here only when there is more than the safe's own argument, so index 1
    // exists.
    const QString &path = context.arguments.at(1);
    const QStringList names = SplitPath(path);
    const NodeHandle card = ResolvePath(CardsElement(safe.document), names);
    if (card.IsNull())
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kNoSuchPath.arg(path));
    // A path that splits into no names names no card, so it is refused whatever it resolved to; a
    // group or other node that is not a card gets the same message.
    if (names.isEmpty() || !IsCard(card))
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kNotACard.arg(path));
    const GeneratorSettings generator = LoadSettings().generator;
    const RefreshResult result
        = RefreshCardPassword(card, RefreshRule::AnyCard, GeneratorSource(generator));
    // Nothing was changed, so the safe is left unwritten and the user gets a notice instead of a
    // failure.
    if (!result.changed)
        return Inform(context, Texts::kPasswordNotFound);
    const CliStatus stored = StoreSafe(safe, safe.document);
    if (!stored.Ok())
        return stored;
    return Inform(context, Texts::kCardPasswordChanged);
}

// The text to process comes from the command line or, kept out of the process list and
// the shell's history, as a line of standard input.
CliStatus ProcessText(const CommandContext &context)
{
    // An argument that is an empty string still counts as given, so no input is read for it.
    if (!context.arguments.isEmpty())
        return WriteOutput(ProcessPassword(context.arguments.constFirst()) + QLatin1Char('\n'));
    // Read like a password: from the input chosen for this run's passwords, without echo on a
    // terminal, and refused when it is too long or not UTF-8.
    const PasswordReading text = ReadPassword(CliTexts::kProcessPrompt);
    if (!text.status.Ok())
        return text.status;
    return WriteOutput(ProcessPassword(text.password) + QLatin1Char('\n'));
}

} // namespace

CliStatus RunGenerate(const CommandContext &context)
{
    // Tested first because only this mode accepts an argument; the generator options are not
    // looked at in it.
    if (context.options.isSet(CliOption::kProcess))
        return ProcessText(context);
    if (!context.arguments.isEmpty())
        return CliStatus::Failure(ExitCode::Usage,
                                  CliTexts::kWrongArgumentCount.arg(QStringLiteral("generate")));
    const GeneratorChoice choice = ChosenSettings(context.options);
    if (!choice.status.Ok())
        return choice.status;
    return WriteOutput(GeneratePassword(choice.settings) + QLatin1Char('\n'));
}

CliStatus RunRefresh(const CommandContext &context)
{
    const LoadedSafe safe
        = LoadSafe(context.arguments.at(0), context.codePage, CliTexts::kPasswordPrompt);
    // A safe that failed to load ends the command here, before either refresh touches its
    // document.
    if (!safe.status.Ok())
        return safe.status;
    // The safe alone means every card in it; a second argument is the path of the single card to
    // change.
    if (context.arguments.size() == 1)
        return RefreshAll(safe, context);
    return RefreshOne(safe, context);
}
