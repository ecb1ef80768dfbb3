#include "cli/CommandTable.h"

#include "cli/CliTexts.h"

namespace {

const CommandArgument kSafe{QStringLiteral("SAFE"), QStringLiteral("The safe file."), {}};

QCommandLineOption Flag(const QString &name, const QString &description)
{
    return QCommandLineOption(name, description);
}

QCommandLineOption Valued(const QString &name, const QString &description, const QString &valueName)
{
    return QCommandLineOption(name, description, valueName);
}

std::vector<CommandDefinition> SafeCommands()
{
    return {
        {QStringLiteral("export"),
         QStringLiteral("Print the safe's XML text."),
         QStringLiteral("Prints the XML text stored in the safe to standard output as UTF-8, "
                        "exactly as stored, without a line break added."),
         {kSafe},
         1,
         {},
         RunExport},
        {QStringLiteral("import"),
         QStringLiteral("Write a new safe from an XML file."),
         QStringLiteral("Writes a new safe holding the document of XMLFILE. The file is read "
                        "as UTF-8 unless a byte-order mark or its XML declaration names "
                        "another encoding. The new safe's password is asked twice on a "
                        "terminal, or read as one line from standard input. An existing "
                        "SAFE is replaced only with --force."),
         {{QStringLiteral("XMLFILE"), QStringLiteral("The XML text of a safe."), {}},
          {QStringLiteral("SAFE"), QStringLiteral("The safe file to write."), {}}},
         2,
         {Flag(CliOption::kForce, QStringLiteral("Replace SAFE when it exists."))},
         RunImport},
        {QStringLiteral("passwd"),
         QStringLiteral("Give the safe a new password."),
         QStringLiteral("Asks the current password, then the new one twice, and writes the "
                        "safe under the new password. From a pipe, line 1 is the current "
                        "password and line 2 the new one."),
         {kSafe},
         1,
         {},
         RunPasswd},
    };
}

std::vector<CommandDefinition> TreeCommands()
{
    return {
        {QStringLiteral("ls"),
         QStringLiteral("List the categories and cards."),
         QStringLiteral("Prints the tree of categories and cards, one per line, indented two "
                        "spaces a level, in the order of the safe. A category ends with \"/\"; "
                        "a card has no mark."),
         {kSafe},
         1,
         {},
         RunList},
        {QStringLiteral("show"),
         QStringLiteral("Print the values of a card or category."),
         QStringLiteral("Prints the values of the card at PATH as \"name: value\" lines in "
                        "their order, or the \"Description\" of a category. Values show as "
                        "\"*\" unless --show-values is given."),
         {kSafe, {QStringLiteral("PATH"), QStringLiteral("The card or category."), {}}},
         2,
         {Flag(CliOption::kShowValues, QStringLiteral("Show the values themselves."))},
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

std::vector<CommandDefinition> PasswordCommands()
{
    return {
        {QStringLiteral("generate"),
         QStringLiteral("Print a new password."),
         QStringLiteral("Prints a password made under the stored generator settings, changed "
                        "by the options. With --process, prints TEXT with every letter "
                        "replaced by its substitute in a random case; without TEXT, the text "
                        "is read like a password (without echo on a terminal), which keeps it "
                        "out of the process list and the shell's history."),
         {{QStringLiteral("TEXT"), QStringLiteral("The text for --process."),
           QStringLiteral("[TEXT]")}},
         0,
         {Valued(CliOption::kLength, QStringLiteral("The number of characters, 2 to 30."),
                 QStringLiteral("N")),
          Flag(CliOption::kNoUpper, QStringLiteral("No upper-case letters.")),
          Flag(CliOption::kNoLower, QStringLiteral("No lower-case letters.")),
          Flag(CliOption::kNoDigits, QStringLiteral("No digits.")),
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
    };
}

} // namespace

QString CommandDefinition::Synopsis() const
{
    QStringList words{name};
    for (const CommandArgument &argument : arguments)
        words.append(argument.syntax.isEmpty() ? argument.name : argument.syntax);
    for (const QCommandLineOption &option : options) {
        const QString word = QStringLiteral("--") + option.names().constFirst();
        words.append(QStringLiteral("[%1]").arg(
            option.valueName().isEmpty() ? word : word + QLatin1Char(' ') + option.valueName()));
    }
    return words.join(QLatin1Char(' '));
}

const std::vector<CommandDefinition> &Commands()
{
    static const std::vector<CommandDefinition> commands = [] {
        std::vector<CommandDefinition> all = SafeCommands();
        for (const std::vector<CommandDefinition> &group : {TreeCommands(), PasswordCommands()})
            all.insert(all.end(), group.begin(), group.end());
        return all;
    }();
    return commands;
}

const CommandDefinition *FindCommand(const QString &name)
{
    for (const CommandDefinition &command : Commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

QCommandLineOption CodePageOption()
{
    return Valued(CliOption::kCodePage,
                  QStringLiteral("The code page of safe files: 874 or 1250 to 1258 (default: "
                                 "the stored CodePage setting, else 1252)."),
                  QStringLiteral("N"));
}

QString ToolHelpText()
{
    QString text = QStringLiteral("Usage: %1 [--codepage N] COMMAND [options] ARGUMENTS\n\n"
                                  "Reads and changes Coffrel safes.\n\nCommands:\n")
                       .arg(CliTexts::kToolName);
    for (const CommandDefinition &command : Commands())
        text += QStringLiteral("  %1\n      %2\n").arg(command.Synopsis(), command.summary);
    text += CliTexts::kToolHelpTail;
    return text;
}
