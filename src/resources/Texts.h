/*
 * Defines constant Qt strings that a source file gets by including this header. Being inline, each
 * is one object shared by all the files that include it, and QStringLiteral lays its characters
 * out at compile time, so start-up copies no text to the heap. A text with %1, %2 or %3 is a
 * pattern for QString::arg, which fills the lowest-numbered marker left; a marker given no value
 * stays visible. Pass names the user can choose together in one arg call, because in a chain the
 * next call would also fill a "%2" inside a name.
 */
#pragma once

#include <QString>

// The program's own texts: captions, messages, menu items and labels, each in one place.
namespace Texts {

// Changing this constant does not rename the program everywhere: kVersionText, kHelpWindowTitle,
// kAboutCaption, kWindowTitle and some messages spell the name out again in their own literals.
// kVersionText also needs COFFREL_VERSION_TEXT to be a quoted literal, since the compiler joins
// the two side by side.
inline const QString kProgramName = QStringLiteral("Coffrel");
// The version is the project's, as CMake gives it.
inline const QString kVersionText = QStringLiteral("Coffrel " COFFREL_VERSION_TEXT);
inline const QString kRootItem = QStringLiteral("Safe");
// A wildcard pattern with star and dot, while kSafeFileSuffix is the bare extension. Both must
// name the same extension: if only one changed, files saved with the suffix would no longer match
// the filter.
inline const QString kSafeFileFilter = QStringLiteral("*.cfl");
inline const QString kSafeFileSuffix = QStringLiteral("cfl");
inline const QString kHelpPage = QStringLiteral("Help.htm");
inline const QString kHelpWindowTitle = QStringLiteral("Coffrel Help");
inline const QString kHelpPageMissing
    = QStringLiteral("The help page is missing: there is no file %1."); // %1: the path

// Safe lifecycle.
inline const QString kSaveQuestion = QStringLiteral("The data is changed. Do you want to save?");
inline const QString kPasswordIncorrect = QStringLiteral("Password is incorrect.");
// Has no marker for a cause. The two longer texts that begin alike, kSafeTooLarge and
// kSafeTooDeep, are for the cases where the limit that was passed can be named.
inline const QString kFileCannotBeOpened = QStringLiteral("File cannot be opened");
inline const QString kErrorInEncoding = QStringLiteral("Error in encoding.");
// The number is in MiB, not bytes, so a limit held in bytes has to be divided by 1024 * 1024
// first: 67108864 bytes would be shown as 64. kSaveTooLarge needs the same figure, or a save could
// be told of a limit that opening does not apply.
inline const QString kSafeTooLarge = QStringLiteral(
    "File cannot be opened: it is larger than a safe can be (at most %1 MiB of text).");
inline const QString kSafeTooDeep
    = QStringLiteral("File cannot be opened: its categories are nested deeper than %1 levels.");
// Promises that the open safe is unchanged, so it is true only where the failed step built its
// result apart and had not yet begun to replace or alter the open safe.
inline const QString kNotEnoughMemory
    = QStringLiteral("Not enough memory. The open safe is unchanged.");
inline const QString kSaveFailedBecause = QStringLiteral("The safe cannot be saved: %1");
// %1 is how long the save waited for the other program's lock, in seconds; a wait held in
// milliseconds must be converted first, 5000 becoming 5.
inline const QString kSaveBusy
    = QStringLiteral("The safe cannot be saved: another program kept it locked for %1 seconds.");
inline const QString kSaveTooLarge = QStringLiteral(
    "The safe cannot be saved: its text would be larger than a safe can be (at most %1 MiB).");
// The depth limit applies when saving as well as when opening, because a file written past it
// would be refused by kSafeTooDeep later. The advice names move and paste since either can put a
// whole branch under an already deep category: a branch of 4 levels pasted below level 10 reaches
// level 14.
inline const QString kSaveTooDeep = QStringLiteral(
    "The safe cannot be saved: its categories are nested deeper than %1 levels, and it could "
    "not be opened again. Undo the last move or paste, or move the deepest items up.");

// The lock.
inline const QString kLockSafeItem = QStringLiteral("Lock Safe");
inline const QString kLockedLabel = QStringLiteral("The safe is locked.");
inline const QString kUnlockButton = QStringLiteral("Unlock");
// 0 stands for "never", so it must be tested before a timer is started with it: a Qt timer with an
// interval of 0 fires as soon as the event loop is idle, which would lock the safe at once.
inline const QString kLockAfterLabel = QStringLiteral("Lock after (minutes, 0 for never)");
// Unlike kSaveQuestion this offers no saving, and agreeing loses the changes. The answer that
// quits must therefore be the one that says yes to the last sentence.
inline const QString kQuitLockedQuestion
    = QStringLiteral("The locked safe holds changes that are not saved. Quit and lose them?");
inline const QString kReplaceQuestion
    = QStringLiteral("%1 already exists.\nDo you want to replace it?"); // %1: the file name

// Password refresh.
inline const QString kChangeAllQuestion
    = QStringLiteral("Are you sure you want to change all passwords?");
// Takes three counts in this order: found, changed, protected. With 12, 9 and 3 it reads
// "Passwords found: 12", "Changed passwords: 9", "Protected passwords: 3." Numbers hold no percent
// sign, so here chained arg calls are as good as one.
inline const QString kRefreshReport
    = QStringLiteral("Passwords found: %1\nChanged passwords: %2\nProtected passwords: %3.\n\n"
                     "Changed passwords marked as Not Actual.");
inline const QString kChangeCardQuestion = QStringLiteral("Do change the password in this card?");
// The new password exists only in the safe at this point, and the system it belongs to still
// expects the former one. The Not Actual mark records that gap until the user has changed the
// password there and marks it as Actual.
inline const QString kCardPasswordChanged
    = QStringLiteral("Password is changed and marked as Not Actual. After you change it in your "
                     "system you can mark the password as Actual.");
inline const QString kPasswordNotFound = QStringLiteral("Password is not found");

// Views and Find.
inline const QString kDeleteQuestion = QStringLiteral("Delete?");
inline const QString kNotFound = QStringLiteral("Not found");

// Dialog validation.
inline const QString kEnterCardName = QStringLiteral("Please enter the card name.");
// The space at the end is part of the text, because the label is appended and not put in with arg.
// Labels without colon or ampersand fit: kNameLabel gives "Please enter the Name", whereas a label
// such as "&File:" would show both signs in the message.
inline const QString kEnterTheLabel = QStringLiteral("Please enter the "); // + the field's label
// A field's label, the character (U+0007) and its position, counted from 1.
inline const QString kUnstorableCharacter
    = QStringLiteral("%1 holds %2 at character %3, which a safe cannot store.");
inline const QString kEnterSearchText = QStringLiteral("Please enter the text to search");
inline const QString kPasswordsNotIdentical
    = QStringLiteral("Entered passwords are not identical. You can try again.");
inline const QString kForgottenPassword = QStringLiteral("FORGOTTEN PASSWORD IS \nLOST DATA");

// The safe's format: the check box of the new-password dialog (on two lines, so the dialog
// fits the window's width), the Options switch for new safes, and what the status bar says
// about the open safe, with its tool tip.
inline const QString kStrongEncryption
    = QStringLiteral("Strong encryption (not readable by programs\nthat only know the older "
                     "format)");
inline const QString kNewSafesGroup = QStringLiteral("New safes");
inline const QString kStrongNewSafes = QStringLiteral("Strong encryption for new safes");
inline const QString kStrongFormatStatus = QStringLiteral("Strong encryption");
// Names the key derivation (Argon2id) and the authenticated cipher (XChaCha20-Poly1305), so it has
// to change together with the code that writes the strong format.
inline const QString kStrongFormatTip
    = QStringLiteral("Argon2id and XChaCha20-Poly1305. Programs that only know the older "
                     "format cannot read this safe.");
inline const QString kLegacyFormatStatus = QStringLiteral("Older format: weak encryption");
// "Unsalted" is what makes guessing quick: the same password gives the same SHA-1 in every file,
// so hashes worked out once serve for any number of safes, and SHA-1 itself is fast to compute.
inline const QString kLegacyFormatTip
    = QStringLiteral("DES under an unsalted SHA-1 of the password: readable by older "
                     "programs, but a copy of the file falls to guessing quickly. Change Safe "
                     "Password can make the safe strong.");

// Dialog captions.
inline const QString kOpenSafeCaption = QStringLiteral("Open Safe");
inline const QString kPasswordCaption = QStringLiteral("Password");
inline const QString kCardAddingCaption = QStringLiteral("Card adding");
inline const QString kEnterValueCaption = QStringLiteral("Enter Value");
inline const QString kFindCaption = QStringLiteral("Find");
inline const QString kAboutCaption = QStringLiteral("About Coffrel");
inline const QString kPasswordGeneratingCaption = QStringLiteral("Password Generating");
inline const QString kOptionsCaption = QStringLiteral("Options");

// Dialog labels and buttons.
inline const QString kSafeLabel = QStringLiteral("Safe:");
inline const QString kPasswordLabel = QStringLiteral("Password:");
inline const QString kEnterPasswordLabel = QStringLiteral("Please enter the password");
inline const QString kReenterPasswordLabel = QStringLiteral("Re-enter password");
inline const QString kCardNameLabel = QStringLiteral("Card name");
inline const QString kCardTemplateLabel = QStringLiteral("Card template");
inline const QString kNameLabel = QStringLiteral("Name");
inline const QString kDescriptionLabel = QStringLiteral("Description");
inline const QString kValueLabel = QStringLiteral("Value");
inline const QString kTextLabel = QStringLiteral("Text");
inline const QString kStartFromCurrent = QStringLiteral("Start from current position");
inline const QString kStartFromFirst = QStringLiteral("Start from first item");
inline const QString kGeneratedPasswordLabel = QStringLiteral("Generated password");
inline const QString kGenerateButton = QStringLiteral("Generate");
inline const QString kProcessButton = QStringLiteral("Process");
inline const QString kPasswordLengthLabel = QStringLiteral("Password length");
inline const QString kUseUpperCase = QStringLiteral("Use upper case");
inline const QString kUseLowerCase = QStringLiteral("Use lower case");
inline const QString kUseDigits = QStringLiteral("Use digits");
inline const QString kGeneratingParameters = QStringLiteral("Password generating parameters");
inline const QString kOkButton = QStringLiteral("OK");
inline const QString kCancelButton = QStringLiteral("Cancel");

// Menu bar buttons and tool tips.
inline const QString kFileMenu = QStringLiteral("File");
inline const QString kEditMenu = QStringLiteral("Edit");
inline const QString kToolsMenu = QStringLiteral("Tools");
inline const QString kHelpMenu = QStringLiteral("Help");
inline const QString kEnableEditing = QStringLiteral("Enable Editing");
inline const QString kShowValues = QStringLiteral("Show Values");
inline const QString kShowNotActual = QStringLiteral("Show Not Actual Passwords");
inline const QString kCopyItem = QStringLiteral("Copy");
inline const QString kPasteItem = QStringLiteral("Paste");
inline const QString kPastePasswordItem = QStringLiteral("Paste Password");

// Menu bar popup items.
inline const QString kNewItem = QStringLiteral("New...");
inline const QString kOpenItem = QStringLiteral("Open...");
inline const QString kSaveItem = QStringLiteral("Save");
inline const QString kChangeSafePasswordItem = QStringLiteral("Change Safe Password...");
inline const QString kExitItem = QStringLiteral("Exit");
inline const QString kFindItem = QStringLiteral("Find...");
inline const QString kFindNextItem = QStringLiteral("Find Next");
inline const QString kSearchCardsItem = QStringLiteral("Search Cards");
// The toolbar's search field: its name for a screen reader, its hint and its bar's title.
inline const QString kSearchFieldName = QStringLiteral("Search");
inline const QString kSearchFieldHint = QStringLiteral("Search names, categories and values");
inline const QString kSearchBarTitle = QStringLiteral("Search");
inline const QString kGeneratePasswordItem = QStringLiteral("Generate Password...");
inline const QString kChangeAllPasswordsItem = QStringLiteral("Change All Passwords...");
inline const QString kOptionsItem = QStringLiteral("Options...");
inline const QString kAboutItem = QStringLiteral("About");
inline const QString kContentsItem = QStringLiteral("Contents");

// The desktop window: menus, title and status bar.
inline const QString kViewMenu = QStringLiteral("View");
inline const QString kOpenRecentItem = QStringLiteral("Open Recent");
inline const QString kWindowTitle = QStringLiteral("%1[*] \u2013 Coffrel"); // %1: the file name
inline const QString kSavedStatus = QStringLiteral("Saved %1");             // %1: the file name
// The figure is a promise to the user, so it has to come from the same delay that the clearing of
// the clipboard runs on.
inline const QString kCopiedStatus
    = QStringLiteral("Copied to the clipboard; it will be cleared in %1 seconds");
inline const QString kClipboardClearedStatus = QStringLiteral("Clipboard cleared");
inline const QString kOpenedStatus = QStringLiteral("Opened %1");          // %1: the file name
inline const QString kMergedStatus = QStringLiteral("Merged %1");          // %1: the file name
inline const QString kNoSuchSafe = QStringLiteral("There is no file %1."); // %1: the path
// The page shown while no safe is open.
inline const QString kCreateSafeButton = QStringLiteral("Create a new safe");
inline const QString kOpenSafeButton = QStringLiteral("Open a safe");
// The ampersand makes Alt+R the key for this label. A QLabel has no focus of its own, so the key
// works only once the label has a buddy widget to hand the focus to.
inline const QString kRecentSafesLabel = QStringLiteral("&Recent safes:");
// %2, %3: the counts of cards and values (kCardCount, kValueCount).
inline const QString kDeleteDetails
    = QStringLiteral("\"%1\" goes with everything in it: %2 and %3.");
// %2 is a finished phrase and not a bare number: for a card "Mail" with three values it is "3
// values", giving "Mail" goes with its 3 values.
inline const QString kDeleteCardDetails = QStringLiteral("\"%1\" goes with its %2.");
// This and the next three form singular and plural pairs for Counted: Counted(1, kCardCount,
// kCardsCount) is "1 card", and a count of 0 takes the plural, "0 cards". The results then fill %2
// and %3 of kDeleteDetails, cards first and values second.
inline const QString kCardCount = QStringLiteral("%1 card");
inline const QString kCardsCount = QStringLiteral("%1 cards");
inline const QString kValueCount = QStringLiteral("%1 value");
inline const QString kValuesCount = QStringLiteral("%1 values");
// %2: the values' names.
inline const QString kDeleteValueDetails = QStringLiteral("%1 value goes: %2.");
// The verb changes with the noun, so the pair holds whole sentences. Counted fills only %1 and
// leaves %2 for a further arg: a count of 2 gives "2 values go: %2.", and the names "Login, PIN"
// then give "2 values go: Login, PIN." In this order a name that holds "%1" is left as it is.
inline const QString kDeleteValuesDetails = QStringLiteral("%1 values go: %2.");

// The window's toolbars, as screen readers and the desktop name them.
inline const QString kCommandBarTitle = QStringLiteral("Commands");
inline const QString kSwitchBarTitle = QStringLiteral("Switches");

// Context menu items.
inline const QString kAddCategoryItem = QStringLiteral("Add Category");
inline const QString kAddCardItem = QStringLiteral("Add Card");
inline const QString kAddValueItem = QStringLiteral("Add Value");
inline const QString kEditItem = QStringLiteral("Edit");
inline const QString kDeleteItem = QStringLiteral("Delete");
inline const QString kCopyTextItem = QStringLiteral("Copy Text");
inline const QString kChangePasswordItem = QStringLiteral("Change Password");
inline const QString kCutItem = QStringLiteral("Cut");
// The dots belong to the menu item alone. kAddOneTimePasswordStep is the same wording without
// them, for the undo texts, where "Undo Add One-Time Password..." would look like a command that
// opens a dialog. kChangeAllPasswordsItem and kChangeAllPasswordsStep differ in the same way.
inline const QString kAddOneTimePasswordItem = QStringLiteral("Add One-Time Password...");
inline const QString kCopyOneTimePasswordItem = QStringLiteral("Copy One-Time Password");
inline const QString kShowQrCodeItem = QStringLiteral("Show One-Time Password QR Code...");
inline const QString kCopyLoginItem = QStringLiteral("Copy Login");
inline const QString kCopyPasswordItem = QStringLiteral("Copy Password");
inline const QString kOpenUrlItem = QStringLiteral("Open URL");
inline const QString kCopyUrlItem = QStringLiteral("Copy URL");

// What the card's copy and URL commands say when they cannot act.
inline const QString kNoLoginStatus = QStringLiteral("This card has no login.");
inline const QString kNoPasswordStatus = QStringLiteral("This card has no password.");
inline const QString kNoUrlStatus = QStringLiteral("This card has no URL.");
inline const QString kUrlOpenedStatus = QStringLiteral("Opened %1 in the browser"); // %1: URL
// Lists the kinds of address that may be opened, so it must be kept in step with the check that
// refuses the others.
inline const QString kUnsafeUrl
    = QStringLiteral("Coffrel opens only web, FTP and mail addresses; this one was not opened.");
inline const QString kBrowserFailed = QStringLiteral("No browser could be started for this URL.");
inline const QString kSelectValueToCopy = QStringLiteral("Select the value to copy first.");
// %1: the key of Enable Editing, %2: the key of Copy Password.
inline const QString kTreeCopyNeedsEditing = QStringLiteral(
    "Copying a category or card needs Enable Editing (%1); %2 copies a card's password.");

// One-time passwords: the value list's code, the dialogs and their messages.
inline const QString kOneTimeCodeText = QStringLiteral("%1 (%2 s left)"); // code, seconds
inline const QString kAddOneTimePasswordStep = QStringLiteral("Add One-Time Password");
inline const QString kOneTimePasswordCaption = QStringLiteral("One-Time Password");
inline const QString kOneTimeSecretLabel = QStringLiteral("otpauth:// URI or base32 secret:");
inline const QString kOneTimeDigitsLabel = QStringLiteral("Digits (for a secret):");
inline const QString kOneTimePeriodLabel = QStringLiteral("Period in seconds (for a secret):");
inline const QString kBadOneTimePassword = QStringLiteral("This is no usable one-time password.");
inline const QString kNoOneTimePassword = QStringLiteral("This card has no one-time password.");
inline const QString kQrCodeCaption = QStringLiteral("One-Time Password QR Code");
// The warning is stronger than one for a code would be: a code expires with its period, but
// whoever photographs this picture has the secret and can make codes from then on.
inline const QString kQrCodeHint = QStringLiteral(
    "Scan the code with an authenticator app to move the one-time password of \"%1\" to a "
    "phone. It holds the secret itself: show it to no one else.");

// Edit menu: undo and redo name the step they would take ("Undo Delete").
inline const QString kUndoItem = QStringLiteral("Undo");
inline const QString kRedoItem = QStringLiteral("Redo");
inline const QString kUndoStepItem = QStringLiteral("Undo %1"); // %1: the step's name
inline const QString kRedoStepItem = QStringLiteral("Redo %1"); // %1: the step's name

// Names of undoable steps that no menu item names as they are.
inline const QString kChangeAllPasswordsStep = QStringLiteral("Change All Passwords");
inline const QString kMoveStep = QStringLiteral("Move");
inline const QString kMergeStep = QStringLiteral("Merge");

// The strength meter under new-password fields, and the questions before a weak safe
// password is taken.
inline const QString kPasswordStrengthName = QStringLiteral("Password strength");
// Opens with "Strength: " like PasswordStrength::Summary(), so the meter's line keeps its
// beginning when the first character is typed.
inline const QString kNoPasswordYet = QStringLiteral("Strength: no password yet");
inline const QString kUseEmptyPassword = QStringLiteral("Use an empty password?");
inline const QString kEmptyPasswordDetails
    = QStringLiteral("Anyone who has the safe file can open it.");
inline const QString kUseWeakPassword = QStringLiteral("This password is weak. Use it anyway?");
// Made for Word() and GuessTime() of PasswordStrength. At 17 bits, about 10^5.1 guesses, the score
// is Weak, and 2^16 guesses at 10000 a second take 6.6 seconds, so it reads "Rated weak: ... could
// guess it in about 7 seconds." IsWeak() ends below 10^6 guesses, half of which take 50 seconds,
// so the times filled in here are short.
inline const QString kWeakPasswordDetails
    = QStringLiteral("Rated %1: someone who has the safe file could guess it in %2.");

// Password fields' show/hide action.
inline const QString kShowPasswordAction = QStringLiteral("Show password");
inline const QString kHidePasswordAction = QStringLiteral("Hide password");

// Names of the two views for screen readers.
inline const QString kTreeAccessibleName = QStringLiteral("Categories");
inline const QString kListAccessibleName = QStringLiteral("Values");

// Value list columns.
inline const QString kNameColumn = QStringLiteral("Name");
inline const QString kValueColumn = QStringLiteral("Value");
inline const QString kLoginColumn = QStringLiteral("Login");
inline const QString kUrlColumn = QStringLiteral("URL");
// The tree header's menu: back from a sort by a column to the safe's own order.
inline const QString kSafeOrderItem = QStringLiteral("Safe Order");
// Told to a screen reader for an item or row that was cut and not yet pasted.
inline const QString kCutDescription = QStringLiteral("Cut");
// One character whatever the length of the value, so the mask does not give the length away.
inline const QString kHiddenValue = QStringLiteral("*");

// Merging two copies of a safe: the report and the questions around it.
inline const QString kMergeAdded = QStringLiteral("added: %1");
inline const QString kMergeChanged = QStringLiteral("changed: %1");
inline const QString kMergeDeleted = QStringLiteral("deleted: %1");
// %1 is what the conflict is about and %2 the reason. The reasons below are in lower case and have
// no full stop because they stand inside these brackets.
inline const QString kMergeConflict = QStringLiteral("conflict: %1 (%2)");
// Has a marker of its own, the name under which the other copy's version is kept. Fill it before
// the phrase goes into kMergeConflict, so that the finished line holds no open %1.
inline const QString kMergeBothChanged
    = QStringLiteral("changed in both copies; the other copy's is kept beside it as \"%1\"");
// "There" is the other copy and "here", in kMergeDeletedHere, is this one. Both texts state the
// same rule: a change outweighs a deletion, so the item stays whichever side deleted it.
inline const QString kMergeDeletedThere
    = QStringLiteral("deleted in the other copy but changed in this one; kept");
inline const QString kMergeDeletedHere
    = QStringLiteral("deleted in this copy but changed in the other one; kept");
inline const QString kMergeSummary
    = QStringLiteral("%1 added, %2 changed, %3 deleted, %4 conflicts.");
inline const QString kMergeNothing = QStringLiteral("The two copies hold the same.");
// Differs from kMergeNothing: there the copies are equal, here they may differ, but only by what
// this copy has beyond the other.
inline const QString kMergeNothingToTake
    = QStringLiteral("Nothing taken: this copy already holds every change of the other copy.");
inline const QString kMergeKeptHere = QStringLiteral("changed in both copies; this copy's is kept");
inline const QString kMergeDiffers = QStringLiteral("the copies differ; this copy's is kept");
// This and the next four name a part of an XML element for the lines of the merge report.
// Attributes and processing instructions have names and so take a %1; comments, text and order
// have none.
inline const QString kPartAttribute = QStringLiteral("attribute %1");
inline const QString kPartComment = QStringLiteral("a comment");
inline const QString kPartProcessingInstruction = QStringLiteral("processing instruction %1");
inline const QString kPartText = QStringLiteral("text");
inline const QString kPartOrder = QStringLiteral("the order of what it holds");
inline const QString kChangedOnDiskQuestion
    = QStringLiteral("The safe was changed by another program since it was opened.");
inline const QString kMergeButton = QStringLiteral("Merge");
// Allow holds only while the program runs, as kKeyringReadDetails tells the user, so that answer
// must not be stored. Always Allow is the one to be remembered across runs.
inline const QString kAllowButton = QStringLiteral("Allow");
inline const QString kAlwaysAllowButton = QStringLiteral("Always Allow");
inline const QString kDenyButton = QStringLiteral("Deny");
inline const QString kKeyringGroup = QStringLiteral("Keyring");
inline const QString kActAsKeyring
    = QStringLiteral("Act as the desktop's keyring (Secret Service)");
inline const QString kSaveOtherProgramsChanges
    = QStringLiteral("Save changes made by other programs at once");
inline const QString kKeyringCategoryLabel = QStringLiteral("&Category of the keyring's secrets:");
inline const QString kKeyringServing = QStringLiteral("Coffrel is the desktop's keyring.");
inline const QString kKeyringOwnedBy
    = QStringLiteral("Another program is the desktop's keyring: %1.");
inline const QString kKeyringNoBus
    = QStringLiteral("There is no session bus to serve the keyring on.");
inline const QString kKeyringReadQuestion
    = QStringLiteral("The program \"%1\" asks to read a secret of the safe.");
inline const QString kKeyringReadDetails
    = QStringLiteral("Allow lets it read for as long as Coffrel runs; Always Allow remembers it.");
inline const QString kOverwriteButton = QStringLiteral("Overwrite");
inline const QString kMergeSafeItem = QStringLiteral("Merge Safe...");
// Import and Export: other programs' files in and out of the window.
inline const QString kImportItem = QStringLiteral("Import...");
inline const QString kExportItem = QStringLiteral("Export...");
inline const QString kImportSafeButton = QStringLiteral("Import from another program");
inline const QString kImportCaption = QStringLiteral("Import");
inline const QString kExportCaption = QStringLiteral("Export");
inline const QString kForeignFileLabel = QStringLiteral("&File:");
// The key is Alt+O, not Alt+F, because &File: already uses F.
inline const QString kForeignFormatLabel = QStringLiteral("F&ormat:");
inline const QString kForeignPasswordLabel = QStringLiteral("&Password of the KeePass database:");
inline const QString kForeignRepeatLabel = QStringLiteral("&Re-enter the password:");
inline const QString kKeyFileLabel = QStringLiteral("&Key file (if the database has one):");
inline const QString kImportIntoNewSafe = QStringLiteral("Into a &new safe");
inline const QString kImportIntoOpenSafe = QStringLiteral("Into the &open safe (merged)");
inline const QString kNoFileChosen = QStringLiteral("Choose the file first.");
inline const QString kImportFileUnreadable = QStringLiteral("The file cannot be read.");
inline const QString kKeyFileUnreadable = QStringLiteral("The key file cannot be read.");
// "It" needs a sentence before it that names the file, so this text and kImportTooLarge are
// continuations and say too little when shown alone.
inline const QString kNotAFile = QStringLiteral("It is not a regular file.");
inline const QString kImportTooLarge = QStringLiteral("It is larger than %1 MiB.");
// Must be asked before anything is written, as the text says. One line break follows %2, against
// two in kImportedIntoOpenSafe, so a blank line comes before "Nothing" only when the list in %2
// ends with a line break itself.
inline const QString kImportSummary
    = QStringLiteral("%1 holds:\n\n%2\nNothing is written yet. Import these cards?");
inline const QString kImportedStatus = QStringLiteral("Imported %1");
inline const QString kImportReadingStatus = QStringLiteral("Reading %1...");
// The window stays usable while the file is read, so the target safe has to be looked up again
// when the reading ends. If it was closed or locked meanwhile, the result is dropped.
inline const QString kImportTargetGone
    = QStringLiteral("Nothing was imported from %1: the safe it was to go into was closed or "
                     "locked while the file was read.");
inline const QString kImportedIntoOpenSafe
    = QStringLiteral("Imported %1 into the open safe:\n\n%2\n\nLook the safe over, then save it.");
// %1 counts all the files in the way, %2 names just one as an example, so a long list cannot swell
// the message box.
inline const QString kAttachmentsInTheWay
    = QStringLiteral("The attachments' files are there already (%1 of them, such as %2).\n"
                     "Do you want to replace them?");
inline const QString kAttachmentsNotWritten
    = QStringLiteral("The attachments could not be written.");
// Also promises that only the user can read the file, so the export has to create it with
// permissions for the owner alone.
inline const QString kPlaintextExportWarning = QStringLiteral(
    "%1 is not encrypted: anyone who can read the file reads every password in it.\n"
    "It is written readable by you only. Export anyway?");
inline const QString kExportNeedsPassword = QStringLiteral("Give the KeePass database a password.");
inline const QString kExportedStatus = QStringLiteral("Exported to %1");
inline const QString kExportFailed = QStringLiteral("The export could not be written.");
inline const QString kMergedReport = QStringLiteral("Merged %1 into the open safe:\n\n%2\n\n"
                                                    "Look the safe over, then save it.");
// The text gives Yes and No their meaning, so the box must offer exactly these buttons: Yes keeps
// this side's password and format, No takes the other's. kOtherSafeKeyDiffers follows the same
// order; there the choice of No takes effect with the next save.
inline const QString kKeyChangedOnBothSides = QStringLiteral(
    "This window and the other program both changed the safe's password or format.\n\n"
    "Yes keeps the ones of this window, No takes the other program's.");
inline const QString kOtherSafeKeyDiffers = QStringLiteral(
    "The other safe has another password or format.\n\n"
    "Yes keeps the ones of this safe, No takes the other safe's for the next save.");
inline const QString kMergedKeyOfOther
    = QStringLiteral("The safe keeps the password and format of %1 (%2).");
// This text and the two after it cover a file that changed on disk: unsaved changes here, a
// password that no longer fits, a file that cannot be read. In all three the open copy stays, so a
// reload must succeed in full before it replaces anything.
inline const QString kChangedOnDiskKept = QStringLiteral(
    "The safe was changed by another program. Your changes are kept; Save offers to merge "
    "the two.");
inline const QString kReloadRefused = QStringLiteral(
    "The safe was changed by another program and no longer opens with its password. The "
    "open copy is kept.");
inline const QString kReloadFailed = QStringLiteral(
    "The safe was changed by another program and cannot be read again. The open copy is kept.");

} // namespace Texts
