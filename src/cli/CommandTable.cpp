/*
 * Holds the tool's command line as data: an entry joins a command's word with its help, its
 * arguments and options, and the function that runs it. The group functions build the entries,
 * Commands() joins the groups into one list on first use, and FindCommand() and ToolHelpText()
 * both read that list, so a command added to a group can be found and appears in the help. The
 * option makers further down keep shared options alike between entries. The help texts describe
 * behaviour that lives in the run functions, so a rule changed there needs its text changed here.
 */
#include "cli/CommandTable.h"

#include "cli/CliTexts.h"

namespace {

// Shared by the entries whose first argument is an existing safe; ChangeSafe and ReadSafeCards
// expect it at index 0. It is built during static initialisation, so Commands(), which copies it,
// must not be called from a static initialiser in another source file: the order between files is
// not fixed.
const CommandArgument kSafe{QStringLiteral("SAFE"), QStringLiteral("The safe file."), {}};

// `byDefault` goes into the help text only; the option itself gets no default value. A command can
// therefore tell a missing --format from a chosen one. Passwd needs this to keep the safe's own
// format, and import needs it because its help promises a strong safe with --from but a legacy one
// otherwise.
QCommandLineOption FormatOption(const QString &byDefault)
{
    return Valued(CliOption::kFormat,
                  QStringLiteral("The file format: strong (Argon2id and XChaCha20-Poly1305, not "
                                 "readable by programs that only know the older format) or "
                                 "legacy (the fixed DES format; default: %1).")
                      .arg(byDefault),
                  QStringLiteral("FORMAT"));
}

// The commands that make, convert or describe a whole safe file. New and import describe their
// SAFE argument themselves instead of using kSafe, because there it names a file to be written.
std::vector<CommandDefinition> SafeCommands()
{
    // The fields are filled by position: word, summary, description, arguments, number of required
    // arguments, options, run function. The required number must not exceed the length of the
    // argument list, which MaximumArguments() gives as the upper limit. Import requires 0 although
    // it lists two arguments, because --formats only lists formats and needs no file. Its number
    // therefore does not promise the arguments that RunImportCsv takes at index 0 and 1.
    return {
        {QStringLiteral("new"),
         QStringLiteral("Make a new, empty safe."),
         QStringLiteral("Writes a new safe holding no categories and no cards. Its password is "
                        "asked twice on a terminal, or read as one line from standard input. "
                        "An existing SAFE is replaced only with --force."),
         {{QStringLiteral("SAFE"), QStringLiteral("The safe file to write."), {}}},
         1,
         {Flag(CliOption::kForce, QStringLiteral("Replace SAFE when it exists.")),
          FormatOption(QStringLiteral("legacy"))},
         RunNew},
        {QStringLiteral("export"),
         QStringLiteral("Print the safe's XML text."),
         QStringLiteral("Prints the XML text stored in the safe to standard output as UTF-8, "
                        "exactly as stored, without a line break added. With --csv, prints "
                        "the cards as CSV in the layout KeePassXC reads and writes. With --to, "
                        "prints the safe as a KeePass database (kdbx: KDBX 4 with Argon2id and "
                        "ChaCha20, under a new password asked after the safe's, and "
                        "--key-file when given), as KeePassXC CSV (keepassxc-csv) or as "
                        "Bitwarden's unencrypted JSON (bitwarden-json). The XML, CSV and JSON "
                        "texts are every secret of the safe in plain text: with --output they "
                        "go to a file only its owner can read, written whole or not at all."),
         {kSafe},
         1,
         {CsvOption(),
          Valued(CliOption::kTo,
                 QStringLiteral("The format to write: safe-xml, kdbx, "
                                "keepassxc-csv or bitwarden-json."),
                 QStringLiteral("FORMAT")),
          KeyFileOption(),
          Valued(CliOption::kOutput,
                 QStringLiteral("Write to FILE (mode 0600) instead of standard output."),
                 QStringLiteral("FILE"))},
         RunExport},
        {QStringLiteral("import"),
         QStringLiteral("Write a new safe from an XML or CSV file."),
         QStringLiteral("Writes a new safe holding the document of XMLFILE. The file is read "
                        "as UTF-8 unless a byte-order mark or its XML declaration names "
                        "another encoding; \"-\" reads it from standard input, and the "
                        "password then comes from the terminal or --password-fd. With --csv "
                        "the file is CSV in the layout KeePassXC writes. The new safe's "
                        "password is asked twice on a terminal, or read as one line from "
                        "standard input. An existing SAFE is replaced only with --force. "
                        "With --from the file is another program's: a KeePass database, "
                        "KeePass XML, or the CSV or JSON export of a browser or password "
                        "keeper (import --formats lists them); a KeePass database is known "
                        "without --from. Its password is asked first (\"Password for "
                        "FILE:\"), then the new safe's, which is strong unless --format says "
                        "otherwise. Attachments are written to the folder \"SAFE "
                        "attachments\" beside the safe, and a report of what was not carried "
                        "goes to standard error."),
         {{QStringLiteral("XMLFILE"), QStringLiteral("The XML (or CSV) text, or \"-\"."), {}},
          {QStringLiteral("SAFE"), QStringLiteral("The safe file to write."), {}}},
         0,
         {Flag(CliOption::kForce, QStringLiteral("Replace SAFE when it exists.")), CsvOption(),
          FormatOption(QStringLiteral("legacy")),
          Valued(CliOption::kFrom, QStringLiteral("The format of XMLFILE (see --formats)."),
                 QStringLiteral("FORMAT")),
          Flag(CliOption::kFormats, QStringLiteral("List the formats import reads.")),
          KeyFileOption()},
         RunImport},
        {QStringLiteral("passwd"),
         QStringLiteral("Give the safe a new password, or another format."),
         QStringLiteral("Asks the current password, then the new one twice, and writes the "
                        "safe under the new password. From a pipe, line 1 is the current "
                        "password and line 2 the new one. With --format the safe is "
                        "converted; without it, it keeps its format."),
         {kSafe},
         1,
         {FormatOption(QStringLiteral("the safe's own"))},
         RunPasswd},
        {QStringLiteral("info"),
         QStringLiteral("Print the safe's format."),
         QStringLiteral("Prints the safe's file format and, for a strong safe, its key "
                        "derivation parameters. No password is asked: nothing secret is "
                        "shown. A file that is not a strong safe is read as the fixed "
                        "(legacy) format, which only its password can confirm."),
         {kSafe},
         1,
         {Flag(CliOption::kJson, QStringLiteral("Print one JSON object instead."))},
         RunInfo},
    };
}

// The commands that show the tree of a safe or append an item to it. Order matters in the argument
// lists: a run function receives plain positions, so add-card has the safe at 0, the category's
// path at 1 and the card's name at 2.
std::vector<CommandDefinition> TreeCommands()
{
    // For show, the long name of the attribute option stands before its short form "a", because
    // Synopsis() prints the first name after two dashes. The template names in add-card's help are
    // typed out here, not taken from the templates, so the two have to be kept in step by hand.
    return {
        {QStringLiteral("ls"),
         QStringLiteral("List the categories and cards."),
         QStringLiteral("Prints the tree of categories and cards, one per line, indented two "
                        "spaces a level, in the order of the safe. A category ends with \"/\"; "
                        "a card has no mark. With --json, one JSON document listing every "
                        "item with its path."),
         {kSafe},
         1,
         {JsonOption()},
         RunList},
        {QStringLiteral("show"),
         QStringLiteral("Print the values of a card or category."),
         QStringLiteral("Prints the values of the card at PATH as \"name: value\" lines in "
                        "their order, or the \"Description\" of a category. Values show as "
                        "\"*\" unless --show-values is given. With --attribute NAME, prints "
                        "only the text of that value, as it is, without a line break added; "
                        "with --json, one JSON document."),
         {kSafe, {QStringLiteral("PATH"), QStringLiteral("The card or category."), {}}},
         2,
         {ShowValuesOption(),
          QCommandLineOption({CliOption::kAttribute, QStringLiteral("a")},
                             QStringLiteral("Print only the text of the value NAME."),
                             QStringLiteral("NAME")),
          JsonOption()},
         RunShow},
        {QStringLiteral("add-card"),
         QStringLiteral("Add a card to a category."),
         QStringLiteral("Appends a new card named NAME as the last item of the category at "
                        "CATEGORY-PATH, made from a card template (default \"Empty\"). A "
                        "template with a \"Password\" value gets a newly generated password "
                        "under the stored generator settings."),
         {kSafe,
          {QStringLiteral("CATEGORY-PATH"), QStringLiteral("The category of the card."), {}},
          {QStringLiteral("NAME"), QStringLiteral("The card's name."), {}}},
         3,
         {Valued(CliOption::kTemplate,
                 QStringLiteral("The card template: Empty, Simple, Login, E-Mail Account, FTP, "
                                "Internet Account, Web Site, Bank Account, Contact, Credit "
                                "Card, Note, Workstation, Calling Card, Cellular Phone, "
                                "Cellular SIM."),
                 QStringLiteral("NAME"))},
         RunAddCard},
        {QStringLiteral("add-category"),
         QStringLiteral("Add a category."),
         QStringLiteral("Appends a new category named NAME as the last item of the category at "
                        "PARENT-PATH; \"/\" or \"\" means the top level."),
         {kSafe,
          {QStringLiteral("PARENT-PATH"), QStringLiteral("The parent category, or \"/\"."), {}},
          {QStringLiteral("NAME"), QStringLiteral("The category's name."), {}}},
         3,
         {Valued(CliOption::kDescription, QStringLiteral("The category's description."),
                 QStringLiteral("TEXT"))},
         RunAddCategory},
    };
}

// The commands about passwords and one-time codes. Generate takes no safe: its only argument is
// the optional TEXT, so the helpers that open the safe at index 0 do not fit it. Refresh requires
// 1 of its 2 arguments, and the number given decides between one card and the whole safe.
std::vector<CommandDefinition> PasswordCommands()
{
    // An optional argument needs both a required number that leaves it out and its own syntax
    // text: for refresh, 1 and "[PATH]" give "refresh SAFE [PATH]". The limits in generate's help,
    // 2 to 128 characters and 3 to 20 words, are text only. QCommandLineOption checks no range, so
    // a limit changed in the code has to be changed here too.
    return {
        {QStringLiteral("generate"),
         QStringLiteral("Print a new password."),
         QStringLiteral(
             "Prints a password made under the stored generator settings, changed "
             "by the options; a stored passphrase setting prints a passphrase "
             "unless a character option is given. With --process, prints TEXT with every letter "
             "replaced by its substitute in a random case; without TEXT, the text "
             "is read like a password (without echo on a terminal), which keeps it "
             "out of the process list and the shell's history."),
         {{QStringLiteral("TEXT"), QStringLiteral("The text for --process."),
           QStringLiteral("[TEXT]")}},
         0,
         {Valued(CliOption::kLength, QStringLiteral("The number of characters, 2 to 128."),
                 QStringLiteral("N")),
          Flag(CliOption::kNoUpper, QStringLiteral("No upper-case letters.")),
          Flag(CliOption::kNoLower, QStringLiteral("No lower-case letters.")),
          Flag(CliOption::kNoDigits, QStringLiteral("No digits.")),
          Flag(CliOption::kSymbols, QStringLiteral("Symbols too, from the set Options keeps.")),
          Flag(CliOption::kNoLookAlikes, QStringLiteral("No look-alike characters (0 O 1 l I |).")),
          Flag(CliOption::kEachKind, QStringLiteral("At least one of each kind used.")),
          Valued(CliOption::kWords,
                 QStringLiteral("A passphrase of N words (3 to 20) instead of characters."),
                 QStringLiteral("N")),
          Valued(CliOption::kSeparator,
                 QStringLiteral("What goes between the words (at most 3 characters)."),
                 QStringLiteral("TEXT")),
          Flag(CliOption::kProcess,
               QStringLiteral("Process TEXT, or a line of standard input, instead of "
                              "generating."))},
         RunGenerate},
        {QStringLiteral("refresh"),
         QStringLiteral("Replace passwords by new ones."),
         QStringLiteral("Without PATH, replaces the password of every card whose "
                        "\"AutoChangePassword\" is \"Yes\" and prints the counts. With PATH, "
                        "replaces the password of that card whatever it says. Each old "
                        "password stays in its card as an \"OldPassword: \" value, and the "
                        "card's password is marked not actual. The safe is written only when "
                        "a password changed."),
         {kSafe, {QStringLiteral("PATH"), QStringLiteral("One card."), QStringLiteral("[PATH]")}},
         1,
         {},
         RunRefresh},
        {QStringLiteral("totp"),
         QStringLiteral("Print the current code of a card's one-time password."),
         QStringLiteral("Prints the code of the one-time password that the card at PATH keeps "
                        "in its \"TOTP\" value, an otpauth://totp/ URI, as an authenticator "
                        "app shows it now. With --at, the code at TIME (seconds since "
                        "1970-01-01 UTC) instead; with --json, one JSON object that also "
                        "holds the code's period and the seconds left until it changes."),
         {kSafe, {QStringLiteral("PATH"), QStringLiteral("The card."), {}}},
         2,
         {Valued(CliOption::kAt,
                 QStringLiteral("The moment of the code, in seconds since 1970-01-01 UTC."),
                 QStringLiteral("TIME")),
          Flag(CliOption::kJson, QStringLiteral("Print one JSON object."))},
         RunTotp},
    };
}

// The commands that take two safes, so their arguments carry names of their own in place of kSafe.
// For both, the help gives exit code 1 a meaning other than failure: the safes differ, or the
// merge had conflicts and was written all the same. Scripts and git rely on that, so it must not
// change unnoticed.
std::vector<CommandDefinition> MergeCommands()
{
    // Merge writes to OURS unless --output names another file, which is why the order of the two
    // arguments matters: swapped, the result would replace the other copy.
    return {
        {QStringLiteral("diff"),
         QStringLiteral("List how two safes differ."),
         QStringLiteral("Prints one line per difference, in the order of the tree: \"+ PATH\" "
                        "for a category or card only SAFE-B holds, \"- PATH\" for one only "
                        "SAFE-A holds, \"~ PATH: NAME: A -> B\" for a value that differs, "
                        "with \"(none)\" where a safe lacks it; other attributes, comments, "
                        "processing instructions, text and the order of the items are listed "
                        "as \"PATH: attribute NAME\", \"PATH: a comment\", \"PATH: the "
                        "order of what it holds\". Values show as \"*\" unless "
                        "--show-values is given. Exits 0 when the safes are equal, 1 when they "
                        "differ. The password of SAFE-A is tried on SAFE-B before asking."),
         {{QStringLiteral("SAFE-A"), QStringLiteral("The first safe."), {}},
          {QStringLiteral("SAFE-B"), QStringLiteral("The second safe."), {}}},
         2,
         {Flag(CliOption::kShowValues, QStringLiteral("Show the values themselves.")),
          Flag(CliOption::kJson, QStringLiteral("Print the differences as JSON."))},
         RunDiff},
        {QStringLiteral("merge"),
         QStringLiteral("Merge two copies of a safe."),
         QStringLiteral(
             "Merges THEIRS into OURS and writes the result to OUT (default: OURS) "
             "under the password and format of the copy that changed them since BASE (of OURS "
             "when neither did, or under a new one with --new-password), then prints what "
             "was taken. With --base, "
             "the copy both started from, a change made in one copy is taken and "
             "an item deleted in one copy and unchanged in the other goes; without "
             "it, everything of either copy is kept. A value both copies changed "
             "keeps ours and adds theirs beside it as \"NAME (other copy)\". "
             "Exits 0 without conflicts and 1 with conflicts (the merged safe is "
             "written all the same), so it serves as a git merge driver. The first "
             "password entered is tried on the other files before asking."),
         {{QStringLiteral("OURS"), QStringLiteral("Our copy of the safe."), {}},
          {QStringLiteral("THEIRS"), QStringLiteral("The other copy."), {}}},
         2,
         {Valued(CliOption::kBase, QStringLiteral("The copy both started from."),
                 QStringLiteral("BASE")),
          Valued(CliOption::kOutput, QStringLiteral("Write the merged safe here."),
                 QStringLiteral("OUT")),
          Valued(CliOption::kPasswordOf,
                 QStringLiteral("Whose password and format the merged safe keeps when both "
                                "copies changed them (otherwise the copy that changed them "
                                "wins): ours or theirs."),
                 QStringLiteral("SIDE")),
          Flag(CliOption::kNewPassword,
               QStringLiteral("Write the merged safe under a new password, asked after the "
                              "copies' own (twice on a terminal), in the format the merge "
                              "keeps; when the copies changed to different formats, the "
                              "strong one."))},
         RunMerge},
    };
}

} // namespace

// Builds the usage line from the same lists that define the command, so the two cannot drift
// apart. The totp entry gives "totp SAFE PATH [--at TIME] [--json]": the word, the arguments in
// order, then the options in brackets.
QString CommandDefinition::Synopsis() const
{
    QStringList words{name};
    // Brackets around an optional argument come from its syntax text alone; requiredArguments is
    // not looked at here. An entry that lowers the number without setting the syntax would show
    // the argument as required.
    for (const CommandArgument &argument : arguments)
        words.append(argument.syntax.isEmpty() ? argument.name : argument.syntax);
    for (const QCommandLineOption &option : options) {
        // Only the first name is used, and always with two dashes. An option in a command's list
        // must therefore have its long name first; a leading "q" would print as "--q".
        const QString word = QStringLiteral("--") + option.names().constFirst();
        // An empty value name marks an option without a value, as Flag() makes it. One made by
        // Valued() shows its value name after a space, inside the same brackets.
        words.append(QStringLiteral("[%1]").arg(
            option.valueName().isEmpty() ? word : word + QLatin1Char(' ') + option.valueName()));
    }
    return words.join(QLatin1Char(' '));
}

// The list is built on the first call and not changed afterwards, so references and pointers into
// it, such as those FindCommand() returns, stay good until the program's static objects are
// destroyed.
const std::vector<CommandDefinition> &Commands()
{
    static const std::vector<CommandDefinition> commands = [] {
        std::vector<CommandDefinition> all = SafeCommands();
        // The order of the groups is the order of the help: safe, tree, change, find, password and
        // merge commands. The entries are copied, because the elements of a braced list are const
        // and cannot be moved from.
        for (const std::vector<CommandDefinition> &group :
             {TreeCommands(), ChangeCommands(), FindCommands(), PasswordCommands(),
              MergeCommands()})
            all.insert(all.end(), group.begin(), group.end());
        return all;
    }();
    return commands;
}

// Compares the whole word and its case: "LS" or "l" does not find "ls". If two entries shared a
// word, the first would win and the second could not be reached, though the help would still list
// both. The caller does not own the result.
const CommandDefinition *FindCommand(const QString &name)
{
    for (const CommandDefinition &command : Commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

// The default named in the text is not set on the option, so leaving the option out gives no value
// here and the stored setting can still decide.
QCommandLineOption CodePageOption()
{
    return Valued(CliOption::kCodePage,
                  QStringLiteral("The code page of safe files: 874 or 1250 to 1258 (default: "
                                 "the stored CodePage setting, else 1252)."),
                  QStringLiteral("N"));
}

QCommandLineOption PasswordDescriptorOption()
{
    return Valued(CliOption::kPasswordDescriptor,
                  QStringLiteral("Read the passwords from file descriptor N, one line each."),
                  QStringLiteral("N"));
}

// The short name comes first here, which suits an option that every command takes and that stands
// in no command's own list. Put into such a list, it would need the order turned round for
// Synopsis().
QCommandLineOption QuietOption()
{
    return QCommandLineOption({QStringLiteral("q"), CliOption::kQuiet},
                              QStringLiteral("Leave out prompts and informational lines."));
}

// Without a value name the parser takes no value for the option, so a word following it on the
// command line counts as a positional argument.
QCommandLineOption Flag(const QString &name, const QString &description)
{
    return QCommandLineOption(name, description);
}

// `valueName` must not be empty. It is what makes the parser expect a value, and an empty one
// would turn the option into a flag without any error. Names are given without dashes.
QCommandLineOption Valued(const QString &name, const QString &description, const QString &valueName)
{
    return QCommandLineOption(name, description, valueName);
}

// Export and import share this option, so its text has to suit a database being written as well as
// one being read.
QCommandLineOption KeyFileOption()
{
    return Valued(CliOption::kKeyFile,
                  QStringLiteral("The key file of the KeePass database, with its password."),
                  QStringLiteral("FILE"));
}

// For commands whose JSON output is a whole document, as ls and show print it. Info, totp and diff
// word the same option for themselves through Flag().
QCommandLineOption JsonOption()
{
    return Flag(CliOption::kJson, QStringLiteral("Print one JSON document."));
}

QCommandLineOption ShowValuesOption()
{
    return Flag(CliOption::kShowValues, QStringLiteral("Show the values themselves."));
}

// Used by both export and import, so the text names the layout and not a direction.
QCommandLineOption CsvOption()
{
    return Flag(CliOption::kCsv, QStringLiteral("CSV in the layout of KeePassXC instead of XML."));
}

QString ToolHelpText()
{
    // The options every command takes are written out by hand in this line. A new one has to be
    // added here as well as given its own maker, since Synopsis() covers only the options in a
    // command's list.
    QString text = QStringLiteral("Usage: %1 [--codepage N] [--password-fd N] [-q] COMMAND "
                                  "[options] ARGUMENTS\n\n"
                                  "Reads and changes Coffrel safes.\n\nCommands:\n")
                       .arg(CliTexts::kToolName);
    // Both texts are filled in by a single arg call, so a percent sign in one is not taken for a
    // place marker of the other. For ls this gives "  ls SAFE [--json]" with the summary indented
    // six spaces on the next line. The synopsis is not wrapped, however long it gets.
    for (const CommandDefinition &command : Commands())
        text += QStringLiteral("  %1\n      %2\n").arg(command.Synopsis(), command.summary);
    text += CliTexts::kToolHelpTail + QStringLiteral("\nExit codes:\n");
    // The five spaces of indent match what stands before the text on the first line: two spaces, a
    // one-digit code and two more spaces. With 74 characters of text, a line then ends by column
    // 79. The meaning is filled in last, so a percent sign inside it stays as it is.
    for (const CliTexts::ExitCodeText &exit : CliTexts::kExitCodes)
        text += QStringLiteral("  %1  %2\n")
                    .arg(exit.code)
                    .arg(WrappedText(exit.meaning, 74, QStringLiteral("     ")));
    return text + CliTexts::kExitCodesNote + QLatin1Char('\n');
}

// `width` counts the text of a line without the indent, so a continued line can be `width` plus
// the indent long. With width 10, "one two three four" becomes "one two" and "three four": "three"
// would make 3 + 1 + 3 + 1 + 5 = 13 and moves down, while "four" makes exactly 10 and stays.
QString WrappedText(const QString &paragraph, qsizetype width, const QString &indent)
{
    QString text;
    qsizetype lineLength = 0;
    // Empty parts are skipped, so a run of spaces shrinks to one and an empty paragraph gives an
    // empty text. Only spaces separate words: a line break inside the paragraph would be counted
    // as an ordinary character and throw the line length off.
    for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space that would go before the word. The test for a line already begun
        // keeps a word longer than `width` from causing a break before the very first word; such a
        // word is never split and simply runs past the width.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            text += QLatin1Char('\n') + indent;
            // The count starts again at 0, not at the length of the indent, and the branch below
            // is passed over, so no space is put between the indent and the word.
            lineLength = 0;
        } else if (lineLength > 0) {
            text += QLatin1Char(' ');
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    return text;
}
