// The table rows of the commands that change cards and the tree, and of search and clip.
#include "cli/CommandTable.h"

namespace {

// Arguments that several rows share. The third field is how the argument is written in the usage
// line: empty here, as for the other required arguments, while an optional one gives its name in
// brackets, such as "[NAME]".
const CommandArgument kSafe{QStringLiteral("SAFE"), QStringLiteral("The safe file."), {}};
const CommandArgument kPath{QStringLiteral("PATH"), QStringLiteral("The card or category."), {}};
// Written PATH like kPath, but for commands that work on a card alone; the description is the only
// difference, so the command itself has to turn down a path that leads to a category.
const CommandArgument kCardPath{QStringLiteral("PATH"), QStringLiteral("The card."), {}};

// NAME and VALUE are both optional, so only 2 of the 4 arguments are required: "set SAFE PATH
// --generate" is complete with two. The count therefore also lets through a call with neither a
// name nor an option, and RunSet has to settle that case. Arguments go by position, so VALUE can
// be given only after NAME.
CommandDefinition SetCommand()
{
    // The fields go by position: command word, one-line summary, full help, arguments, how many of
    // them are required, options, and the function that runs the command. The help text is one
    // literal joined from its pieces, so each piece but the last ends with a space to keep words
    // apart.
    return {
        QStringLiteral("set"),
        QStringLiteral("Set a value of a card."),
        QStringLiteral("Sets the value NAME of the card at PATH to VALUE, adding it as the "
                       "card's last value when the card has none of that name. Without "
                       "VALUE the text is asked without echo on a terminal, or read as one "
                       "line of standard input (after the safe's password when that comes "
                       "from standard input too), so it stays out of the process list and "
                       "the shell's history. --generate stores a new password made under "
                       "the stored generator settings (NAME defaults to \"Password\"). "
                       "--actual yes|no sets \"ActualPassword\" without touching the "
                       "password, and may be given alone. A new \"Password\" keeps the one "
                       "it replaces in the card as an \"OldPassword: \" value named after the "
                       "date and time, as refresh does, unless --no-history is given."),
        {kSafe,
         kCardPath,
         {QStringLiteral("NAME"), QStringLiteral("The value's name."), QStringLiteral("[NAME]")},
         {QStringLiteral("VALUE"), QStringLiteral("The value's text."), QStringLiteral("[VALUE]")}},
        2,
        {Flag(CliOption::kGenerate, QStringLiteral("Store a newly generated password.")),
         Valued(CliOption::kActual, QStringLiteral("Set ActualPassword to Yes or No."),
                QStringLiteral("yes|no")),
         Flag(CliOption::kNoHistory,
              QStringLiteral("Keep no \"OldPassword: \" value of a replaced password."))},
        RunSet};
}

// The commands that change values inside one card. All three arguments of unset are required,
// hence its 3; the empty braces after it stand for no options and hold the place before the
// function.
std::vector<CommandDefinition> ValueCommands()
{
    return {
        SetCommand(),
        {QStringLiteral("unset"),
         QStringLiteral("Remove a value from a card."),
         QStringLiteral("Removes the first value named NAME from the card at PATH."),
         {kSafe, kCardPath, {QStringLiteral("NAME"), QStringLiteral("The value's name."), {}}},
         3,
         {},
         RunUnset},
    };
}

// The commands that change the tree itself. Options do not count as arguments, so rm needs 2 with
// or without --recursive. An empty text still counts as one: set-description with "" as TEXT has
// its 3 arguments and clears the description, while for rename the count cannot catch an empty
// NEW-NAME, so RunRename has to.
std::vector<CommandDefinition> TreeChangeCommands()
{
    return {
        {QStringLiteral("rm"),
         QStringLiteral("Delete a card or category."),
         QStringLiteral("Deletes the card or category at PATH. A category that holds cards or "
                        "categories is deleted, with all it holds, only with --recursive."),
         {kSafe, kPath},
         2,
         {Flag(CliOption::kRecursive, QStringLiteral("Delete a category with its contents."))},
         RunRemove},
        {QStringLiteral("mv"),
         QStringLiteral("Move a card or category into another category."),
         QStringLiteral("Moves the card or category at PATH to the end of the category at "
                        "TARGET-CATEGORY-PATH, under the window's paste rules: a category may "
                        "go to the top level (\"/\"), a card only into a category. A category "
                        "cannot move into itself or a category inside it."),
         {kSafe,
          kPath,
          {QStringLiteral("TARGET-CATEGORY-PATH"),
           QStringLiteral("The new parent, or \"/\"."),
           {}}},
         3,
         {},
         RunMove},
        {QStringLiteral("rename"),
         QStringLiteral("Rename a card or category."),
         QStringLiteral("Gives the card or category at PATH the name NEW-NAME, which must not "
                        "be empty."),
         {kSafe, kPath, {QStringLiteral("NEW-NAME"), QStringLiteral("The new name."), {}}},
         3,
         {},
         RunRename},
        {QStringLiteral("set-description"),
         QStringLiteral("Set the description of a category."),
         QStringLiteral("Sets the description of the category at CATEGORY-PATH to TEXT, which "
                        "may be empty."),
         {kSafe,
          {QStringLiteral("CATEGORY-PATH"), QStringLiteral("The category."), {}},
          {QStringLiteral("TEXT"), QStringLiteral("The new description."), {}}},
         3,
         {},
         RunSetDescription},
    };
}

} // namespace

// Joins the two groups in a fixed order: set, unset, rm, mv, rename, set-description. A new row in
// either helper is picked up here without further change.
std::vector<CommandDefinition> ChangeCommands()
{
    std::vector<CommandDefinition> commands = ValueCommands();
    // The vector returned by the call lives until the loop ends, and the reference is not const,
    // so each row with its strings and lists is moved out rather than copied.
    for (CommandDefinition &command : TreeChangeCommands())
        commands.push_back(std::move(command));
    return commands;
}

// The commands that look through a safe or take a value from it. Their required counts are 2 of 2
// for search, 2 of 3 for clip, whose NAME may be left out, and 1 of 1 for report.
std::vector<CommandDefinition> FindCommands()
{
    // The defaults told in the help of clip, 30 seconds and "Password", stand only in the text and
    // are not passed in the row, so a change of either in RunClip has to be made here too. Valued
    // takes the word shown for the option's value as its last argument, such as S or FILE; Flag
    // has none.
    return {
        {QStringLiteral("search"),
         QStringLiteral("Find cards and categories by name or value."),
         QStringLiteral("Prints the path of every category and card whose name contains TEXT, "
                        "in the order of the safe, a category's path ending with \"/\". With "
                        "--values, also the cards where a value other than the password and "
                        "the old passwords contains it. Letter case counts unless "
                        "--ignore-case is given. With --json, one JSON document."),
         {kSafe, {QStringLiteral("TEXT"), QStringLiteral("The text to find."), {}}},
         2,
         {Flag(CliOption::kValues, QStringLiteral("Search the values too.")),
          Flag(CliOption::kIgnoreCase, QStringLiteral("Ignore letter case.")), JsonOption()},
         RunSearch},
        {QStringLiteral("clip"),
         QStringLiteral("Copy a value to the clipboard for a while."),
         QStringLiteral("Puts the value NAME (default \"Password\") of the card at PATH on the "
                        "clipboard, marked as a secret so that clipboard managers leave it out "
                        "of their history, and waits. After S seconds (default 30) it clears "
                        "the clipboard if it still holds the value, and ends. On a terminal it "
                        "counts the seconds down. With --totp it copies the current code of "
                        "the card's one-time password instead, and clears it when the code "
                        "changes if that comes sooner. Needs a display (X11 or Wayland)."),
         {kSafe,
          kCardPath,
          {QStringLiteral("NAME"), QStringLiteral("The value's name."), QStringLiteral("[NAME]")}},
         2,
         {Valued(CliOption::kTimeout, QStringLiteral("Seconds until the clipboard is cleared."),
                 QStringLiteral("S")),
          Flag(CliOption::kTotp,
               QStringLiteral("Copy the current code of the card's one-time password."))},
         RunClip},
        {QStringLiteral("report"),
         QStringLiteral("Judge every password of the safe."),
         QStringLiteral("Prints the counts of weak, reused, old, not actual and empty "
                        "passwords, then one line for every card with a \"Password\" value, "
                        "worst first: its strength, the other cards holding the same "
                        "password, the days since it was last replaced (the newest "
                        "\"OldPassword: \" date), and whether it is not actual. With "
                        "--breach-list FILE, each password's SHA-1 hash is looked up in a "
                        "downloaded Have I Been Pwned list of \"HASH:COUNT\" lines sorted "
                        "by hash, and the times it was seen are shown; the file is searched, "
                        "never read whole, and nothing is sent anywhere. Passwords show only "
                        "with --show-values. With --json, one JSON document."),
         {kSafe},
         1,
         {Valued(CliOption::kBreachList,
                 QStringLiteral("Look passwords up in FILE, a sorted SHA-1 HASH:COUNT list."),
                 QStringLiteral("FILE")),
          ShowValuesOption(), JsonOption()},
         RunReport},
    };
}
