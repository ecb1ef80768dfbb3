/*
 * Holds the sentences the commands print, so the code picks a text and fills it in instead of
 * composing one. Texts with markers such as %1 and %2 are templates for QString::arg: the number,
 * not the place in the sentence, decides which value goes where. Error texts travel in a CliStatus
 * together with an ExitCode and are printed after the tool's prefix. The end of the file describes
 * those codes, the common options and the way paths are written, so a change of that behaviour
 * needs a change of text here too.
 */
#pragma once

#include <QString>

// The texts of the command-line tool: prompts, errors and the parts of its help.
namespace CliTexts {

// The name is also spelled out in kErrorPrefix and inside several sentences below, such as the
// hints about --help, so changing this constant alone does not rename the tool.
inline const QString kToolName = QStringLiteral("coffrel-cli");
inline const QString kErrorPrefix = QStringLiteral("coffrel-cli: ");

// Password prompts.
inline const QString kPasswordPrompt = QStringLiteral("Password:");
inline const QString kRepeatPasswordPrompt = QStringLiteral("Repeat password:");
inline const QString kCurrentPasswordPrompt = QStringLiteral("Current password:");
inline const QString kNewPasswordPrompt = QStringLiteral("New password:");
// %1 is the value's name: for PIN the prompt reads "Value of PIN:".
inline const QString kValuePrompt = QStringLiteral("Value of %1:");

inline const QString kPasswordForPrompt = QStringLiteral("Password for %1:");

// Errors, each a sentence after "coffrel-cli: ".
inline const QString kEmptyNewPassword
    = QStringLiteral("warning: the new password is empty: anyone can open the safe");
// Starts with "warning:" as the text for an empty password does, because it follows the same
// prefix as the errors and would otherwise read as a failure.
inline const QString kWeakNewPassword
    = QStringLiteral("warning: the new password is %1: it could be guessed in %2");
inline const QString kPasswordsDiffer = QStringLiteral("the passwords do not match");
inline const QString kNoPasswordInput = QStringLiteral("no password on standard input");
inline const QString kPasswordNotUtf8 = QStringLiteral("the password is not valid UTF-8");
// The form for a failure whose reason is known. Where there is none, the next text is used, as
// this one would end in a bare colon.
inline const QString kCannotOpen = QStringLiteral("cannot open %1: %2");
inline const QString kCannotOpenNoReason = QStringLiteral("cannot open %1");
// Names both causes at once, as exit code 3 does: when decryption fails, a wrong key and altered
// data look the same.
inline const QString kWrongPassword = QStringLiteral("wrong password or damaged file");
inline const QString kNotSafeFile = QStringLiteral("not a safe file");
inline const QString kNotWellFormedSafe
    = QStringLiteral("the safe's text is not a well-formed XML document");
// %2 counts MiB, so a limit held in bytes must be divided by 1024 * 1024 before it is filled in.
inline const QString kTooLarge
    = QStringLiteral("%1 is too large for a safe (a safe holds at most %2 MiB of text)");
inline const QString kTooDeep
    = QStringLiteral("%1 nests categories deeper than %2 levels, more than a safe may hold");
// kTooDeep is about a document that already nests too deep, this one about the outcome of a
// change. Its last words hold only if the depth is checked before the safe is written.
inline const QString kWouldBeTooDeep = QStringLiteral(
    "%1 would nest categories deeper than %2 levels, more than a safe may hold; nothing was "
    "written");
inline const QString kOutOfMemory = QStringLiteral("not enough memory");
inline const QString kNotRegularFile
    = QStringLiteral("%1 is not a regular file; only a regular file is replaced");
inline const QString kProcessPrompt = QStringLiteral("Text:");
inline const QString kNotWellFormedXml = QStringLiteral("%1 is not a well-formed XML document");
// %2 is the bare name of the root element that was found; the brackets around it belong to the
// text.
inline const QString kNotSafeXml
    = QStringLiteral("%1 is not a safe's XML: its root element is <%2>, not <Wallet>");
inline const QString kBadImportFormat
    = QStringLiteral("unknown format %1; coffrel-cli import --formats lists them");
// Unlike kBadImportFormat, which points to a command that lists the formats, this text names them
// itself, so a format added to export must be added here as well.
inline const QString kBadExportFormat = QStringLiteral(
    "export cannot write %1; it writes safe-xml, kdbx, keepassxc-csv and bitwarden-json");
inline const QString kUnknownEncoding = QStringLiteral("%1 declares the unknown encoding %2");
inline const QString kBadEncoding = QStringLiteral("%1 is not valid text in the encoding %2");
inline const QString kCannotWrite = QStringLiteral("cannot write %1: %2");
inline const QString kCannotWriteNoReason = QStringLiteral("cannot write %1");
// %2 is the number of the code page. With 1252, for instance, a name in Cyrillic letters leads
// here.
inline const QString kNotEncodable
    = QStringLiteral("cannot write %1: a name holds a character that code page %2 cannot hold");
inline const QString kCannotWriteOutput = QStringLiteral("cannot write to standard output");
inline const QString kExists = QStringLiteral("%1 already exists; add --force to replace it");
inline const QString kNoSuchPath = QStringLiteral("no such card or category: %1");
// This text and the next are for a path that does lead to an item, but to one of the other kind;
// kNoSuchPath is for a path that leads nowhere.
inline const QString kNotACategory = QStringLiteral("not a category: %1");
inline const QString kNotACard = QStringLiteral("not a card: %1");
inline const QString kCardOnlyInCategory
    = QStringLiteral("a card can only be added inside a category");
inline const QString kNoCardsElement = QStringLiteral("the safe holds no Cards element");
inline const QString kEmptyCardName = QStringLiteral("the card name must not be empty");
inline const QString kEmptyCategoryName = QStringLiteral("the category name must not be empty");
// %1 is the name that was asked for, %2 the known template names already joined into one string.
inline const QString kUnknownTemplate = QStringLiteral("no card template named %1 (templates: %2)");
inline const QString kCannotAdd = QStringLiteral("the new item could not be added");
// %1 takes the argument as it was typed, so "abc" is shown as "abc" and not as 0. The supported
// numbers are written out here and again in kToolHelpTail; both must agree with what
// CodePageFromNumber accepts.
inline const QString kBadCodePage
    = QStringLiteral("unsupported code page %1 (use 874 or 1250 to 1258)");
inline const QString kBadFormat = QStringLiteral("unknown format %1 (use strong or legacy)");
// The limits are filled in by the caller, so they can change without a change of this text.
inline const QString kBadLength = QStringLiteral("the length must be a number from %1 to %2");
inline const QString kBadWordCount
    = QStringLiteral("the number of words must be a number from %1 to %2");
inline const QString kBadSeparator = QStringLiteral("the separator may have at most %1 characters");
inline const QString kWordsOrCharacters
    = QStringLiteral("--words makes a passphrase; it takes no option about characters");
inline const QString kNoCharacterClass
    = QStringLiteral("at least one kind of character must stay on");
// The wait is a marker here, but the meaning of exit code 6 in kExitCodes spells it out as 10
// seconds, so a new wait has to be entered there too.
inline const QString kSafeBusy
    = QStringLiteral("%1 is being written by another program; gave up after %2 seconds");
inline const QString kCannotLock = QStringLiteral("cannot lock %1: %2");
// For a command that finds its safe changed while it was working. The merge command has
// kMergeKeyConflict instead, which can offer options that choose a key.
inline const QString kChangedKeyBothSides = QStringLiteral(
    "%1 was changed by another program meanwhile and both changed its password or format; "
    "nothing was written");
inline const QString kKeptOtherKey
    = QStringLiteral("%1 keeps the password and format the other program gave it");
// %2 is the list of conflicting places; the line break before it makes the list start on a line of
// its own.
inline const QString kChangedConflicts = QStringLiteral(
    "%1 was changed by another program meanwhile and both changed the same places; nothing "
    "was written:\n%2");
// Here the other program's version cannot be read at all, so there is nothing to merge with, and
// writing would discard its changes.
inline const QString kChangedOtherPassword = QStringLiteral(
    "%1 was changed by another program meanwhile and no longer opens with its password; "
    "nothing was written");
inline const QString kChangedAndMerged
    = QStringLiteral("%1 was changed by another program meanwhile; its changes were merged in");
inline const QString kKeepsChanging
    = QStringLiteral("%1 kept changing while it was being written; nothing was written");
// Quotes the ending that tells the other copy's items apart, so it must stay the same as the
// ending the merge really gives them.
inline const QString kKeptConflicts = QStringLiteral(
    "%1 conflicts: both copies are kept in %2, the other one's under a name ending in "
    "\" (other copy)\"");
// The three ways out named here are repeated in the meaning of exit code 9 below; keep the two in
// step.
inline const QString kMergeKeyConflict = QStringLiteral(
    "both copies changed the safe's password or format since they parted; nothing was "
    "written. Choose whose to keep with --password-of ours or --password-of theirs, or give "
    "the merged safe a new one with --new-password");
inline const QString kBadPasswordOf
    = QStringLiteral("unknown choice %1 for --password-of (use ours or theirs)");
// Each of the two options settles the merged safe's password by itself, so together they would
// contradict each other.
inline const QString kPasswordOfAndNewPassword
    = QStringLiteral("--password-of and --new-password cannot be given together");
inline const QString kMergedKeyOfTheirs = QStringLiteral("key: the password and format of %1 (%2)");
inline const QString kMergedNewKey = QStringLiteral("key: the new password (%1)");
inline const QString kDamagedHeader
    = QStringLiteral("%1 is damaged: its strong safe header cannot be read");
// %1 is the position in argv, where the program itself is 0, and %2 the argument with its stray
// bytes escaped. In "coffrel-cli show" followed by a name with a lone byte E9 at its end, the name
// is argument 2 and its end is shown as \xE9.
inline const QString kArgumentNotUtf8 = QStringLiteral(
    "argument %1 is not valid UTF-8: %2; names and file names are taken only as UTF-8, so "
    "nothing was done");
inline const QString kNoCommand = QStringLiteral("no command given; see coffrel-cli --help");
inline const QString kUnknownCommand
    = QStringLiteral("unknown command: %1; see coffrel-cli --help");
// %1 takes the option's value as typed, since it may be no number at all, such as "abc", or a
// negative one.
inline const QString kBadPasswordDescriptor
    = QStringLiteral("cannot read passwords from file descriptor %1");
// Can happen even with input at hand: "import -" uses up standard input for the XML, so the
// passwords need a terminal or a descriptor.
inline const QString kNoTerminal
    = QStringLiteral("no terminal to ask the password on; give it with --password-fd N");
inline const QString kNoValueInput = QStringLiteral("no value on standard input");
// Fits the place of a file name in the texts above, for input that has none: "standard input is
// not a well-formed XML document".
inline const QString kStandardInputName = QStringLiteral("standard input");
// %1 is the command's name, so that the hint leads to the help of that command: "see coffrel-cli
// clip --help".
inline const QString kWrongArgumentCount
    = QStringLiteral("wrong number of arguments; see coffrel-cli %1 --help");

// Errors of the commands that change a card or the tree.
inline const QString kNoSuchValue = QStringLiteral("%1 has no value named %2");
// The path "/" is valid and means the top level, but there is no item behind it that could be
// changed, so it gets its own text instead of kNoSuchPath.
inline const QString kTopLevel = QStringLiteral("the top level is not a card or category");
inline const QString kEmptyValueName = QStringLiteral("the value name must not be empty");
inline const QString kNoValueName = QStringLiteral("give the value's NAME, or --actual alone");
inline const QString kValueAndGenerate = QStringLiteral("give VALUE or --generate, not both");
inline const QString kBadActual = QStringLiteral("--actual takes yes or no, not %1");
inline const QString kCategoryNotEmpty
    = QStringLiteral("%1 is a category with contents; add --recursive to remove them too");
// Such a move would make a category its own ancestor and cut it off from the rest of the tree.
inline const QString kMoveIntoItself
    = QStringLiteral("cannot move %1 into itself or into a category inside it");
inline const QString kCannotChange = QStringLiteral("the safe's document could not be changed");

// Texts of clip.
inline const QString kNoDisplay
    = QStringLiteral("clip needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set");
// %1 is the longest timeout in seconds. clip passes 24 * 60 * 60, so the text ends in "from 1 to
// 86400"; 0 is refused like a word or a negative number.
inline const QString kBadTimeout
    = QStringLiteral("the timeout must be a number of seconds from 1 to %1");
// Given when the clipboard does not hold the text right after it was copied; clip then ends with
// exit code 5 and does not start to wait.
inline const QString kClipboardRefused = QStringLiteral("the clipboard did not take the value");
// Each second is printed over the last one after a carriage return, and the space at the end wipes
// what a longer number leaves behind. Going from "10 s" to "9 s" the line gets one character
// shorter; without the space it would read "9 ss".
inline const QString kClipCountdown = QStringLiteral("Clearing the clipboard in %1 s ");
// Both this ending and the next one are a success for clip. In the next one another program has
// replaced the value, so what is there now is not clip's to clear.
inline const QString kClipCleared = QStringLiteral("The clipboard is cleared.");
inline const QString kClipTaken
    = QStringLiteral("The clipboard holds something else now and is left as it is.");

// Texts of totp and clip --totp.
inline const QString kNoOneTimePassword
    = QStringLiteral("%1 has no one-time password (no value named %2)");
// The markers stand out of order: %1 is the card, as in kNoOneTimePassword, though the value's
// name, %2, comes first in the sentence. %3 is the reason.
inline const QString kBadOneTimePassword
    = QStringLiteral("the %2 value of %1 is no usable one-time password: %3");
inline const QString kBadTime
    = QStringLiteral("the time must be a whole number of seconds since 1970-01-01 UTC");
// clip finds this case by counting: with --totp, a third argument after the safe and the card can
// only be a NAME.
inline const QString kNameAndTotp = QStringLiteral("give NAME or --totp, not both");

// A character a safe cannot store: what holds it, the character (U+0000) and its position.
inline const QString kUnstorableCharacter
    = QStringLiteral("%1 holds %2 at character %3, which a safe cannot store");
// An XML file holding such a character: the file, the character, its line and column.
inline const QString kUnstorableInXml
    = QStringLiteral("%1 holds %2 at line %3, column %4, which a safe cannot store");
// These three fill %1 of kUnstorableCharacter, as in "the value holds U+0000 at character 3, which
// a safe cannot store". They start in lower case because the error prefix comes before them.
inline const QString kUnstorableInValue = QStringLiteral("the value");
inline const QString kUnstorableInName = QStringLiteral("the name");
inline const QString kUnstorableInText = QStringLiteral("the text");
// A line of standard input longer than a password or a value read from it may be.
inline const QString kLineTooLong
    = QStringLiteral("a line of input is longer than %1 KiB; nothing of it was taken");

// The lines of info: the file format and, for a strong safe, how its key is derived.
inline const QString kInfoStrong
    = QStringLiteral("format: strong\n"
                     "version: %1\n"
                     "key derivation: Argon2id, %2 KiB, %3 passes, 1 lane, 16-byte salt\n"
                     "cipher: XChaCha20-Poly1305\n");
// %1 stands here twice, and arg replaces both. %2 follows "database" without a space, so whatever
// fills it must bring its own leading space or be empty.
inline const QString kInfoKeePass = QStringLiteral(
    "%1 is a KeePass database%2, not a safe: coffrel-cli import %1 SAFE brings it in");
// Has no markers, because nothing in it varies from safe to safe, whereas kInfoStrong reports a
// version and the costs of its key derivation.
inline const QString kInfoLegacy
    = QStringLiteral("format: legacy (readable by older programs, but weak)\n"
                     "key derivation: SHA-1 of the password, unsalted\n"
                     "cipher: DES-CBC\n");

// The end of the tool's help, after the list of commands.
inline const QString kToolHelpTail = QStringLiteral(
    "\nOptions of every command:\n"
    "  --codepage N   The code page of safe files: 874 or 1250 to 1258 (default: the\n"
    "                 stored CodePage setting, else 1252).\n"
    "  --password-fd N\n"
    "                 Read the passwords from file descriptor N, one line each,\n"
    "                 instead of standard input.\n"
    "  -q, --quiet    Leave out prompts and informational lines (not errors).\n"
    "  -h, --help     Help; \"coffrel-cli COMMAND --help\" for one command.\n"
    "  -v, --version  The version (given without a command).\n"
    "\nPaths name a category or card by its names from the top level down, joined by\n"
    "\"/\", as ls prints them: \"Web/Mail/Work\". In a name, \"/\" is written \"\\/\",\n"
    "\"\\\" as \"\\\\\", a line break as \"\\n\", a carriage return as \"\\r\", a tab as\n"
    "\"\\t\" and other control, format and bidi characters by their number, \"\\u202E\".\n"
    "Names and values are printed in the same way; --json, export and show --attribute\n"
    "give them as they are. A leading and a trailing \"/\" are ignored; \"/\" alone is\n"
    "the top level. Of two items with the same name, the first.\n"
    "\nEvery command reads both safe formats: the fixed (legacy) one, and the strong\n"
    "one that import and passwd write with --format strong (Argon2id and\n"
    "XChaCha20-Poly1305; programs that only know the older format cannot read it).\n"
    "A command that changes a safe keeps its format; info tells which it is.\n"
    "\nPasswords are read from the terminal without echo; a new one is asked twice.\n"
    "When standard input is not a terminal, each password is one line of it (UTF-8).\n"
    "\"import -\" reads the XML from standard input and the passwords from the\n"
    "terminal, or from --password-fd N.\n");

// What each exit code of the tool means, as its help and its manual list them.
struct ExitCodeText
{
    // Must equal the number of a member of ExitCode. It is a plain int, so the compiler does not
    // notice when the two drift apart.
    int code;
    QString meaning;
};
// Lists the numbers 0 to 9 once each, in order. ExitCode has two names for 1, Usage and Different;
// the entry here covers Usage, and kExitCodesNote covers the other.
inline const ExitCodeText kExitCodes[] = {
    {0, QStringLiteral("success")},
    {1, QStringLiteral("bad arguments, no such card, category or value, a refused overwrite or "
                       "change, passwords that do not match, no password on standard input, no "
                       "usable one-time password")},
    {2, QStringLiteral("the file cannot be opened or read")},
    {3, QStringLiteral("wrong password or damaged file")},
    {4, QStringLiteral("not a safe file, not a well-formed XML document, a safe too large or "
                       "nested too deep (also one a change would make so), or not CSV of the "
                       "expected layout")},
    {5, QStringLiteral("the safe, the output or the clipboard cannot be written (clip without a "
                       "display)")},
    {6, QStringLiteral("another program kept the safe locked for 10 seconds, or the safe's "
                       "folder cannot be locked")},
    {7, QStringLiteral("the safe changed meanwhile and the changes conflict; nothing was "
                       "written")},
    {8, QStringLiteral("not enough memory; no file was changed")},
    {9, QStringLiteral("merge: both copies changed the safe's password or format; choose one "
                       "with --password-of ours or --password-of theirs, or give a new one "
                       "with --new-password")},
};
// Belongs with the list above: without it a reader would take exit code 1 from diff or merge for
// bad arguments.
inline const QString kExitCodesNote
    = QStringLiteral("diff exits 1 when the safes differ, merge when it kept conflicts.");

} // namespace CliTexts
