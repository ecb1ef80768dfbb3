/*
 * Holds fixed English interface texts as inline constants, so all files that include it share one
 * QString object per text and can keep its address, as command rows do. The constants join the
 * namespace of resources/Texts.h, so a new name must not be taken there already. Where a text
 * contains %1, the code that shows it has to fill in the value with arg().
 */
#pragma once

#include <QString>

// The texts of the generator's further choices, the password report and a card's password
// history.
namespace Texts {

// The generator's choices beside length and the three classes.
inline const QString kUseSymbols = QStringLiteral("Use symbols");
inline const QString kSymbolsLabel = QStringLiteral("Symbols");
// The characters listed are only part of the label; changing them here does not change which ones
// a generator leaves out.
inline const QString kExcludeLookAlikes
    = QStringLiteral("Exclude look-alike characters (0 O 1 l I |)");
inline const QString kEachClass = QStringLiteral("At least one of each chosen kind");
inline const QString kMakePassphrases = QStringLiteral("Make passphrases of words instead");
inline const QString kWordCountLabel = QStringLiteral("Words");
inline const QString kWordSeparatorLabel = QStringLiteral("Word separator");
// Under the generated password: %1 is a whole number of bits.
inline const QString kEstimatedEntropy = QStringLiteral("Estimated entropy: %1 bits");
// Opens with a full stop and a space because it reads on from a text that has none, such as
// kEstimatedEntropy: "Estimated entropy: 40 bits. Longer passwords...". It also quotes the label
// "Options...", so the two need to change together.
inline const QString kFewBitsHint = QStringLiteral(
    ". Longer passwords, symbols or a passphrase (Options...) are far harder to guess.");

// The main window's Options.
inline const QString kPasswordHealthGroup = QStringLiteral("Password health");
inline const QString kKeepOldPasswords
    = QStringLiteral("Keep old passwords when a password is edited");
inline const QString kBreachListLabel = QStringLiteral("Breached passwords list (SHA-1)");
inline const QString kBrowseButton = QStringLiteral("Browse...");
inline const QString kBreachListCaption = QStringLiteral("Breached Passwords List");
// Qt's file dialog syntax: ";;" parts the filters and the brackets hold each one's patterns. A
// translation may change the words but must keep both.
inline const QString kBreachListFilter = QStringLiteral("Password lists (*.txt);;All files (*)");

// The password report.
inline const QString kPasswordReportItem = QStringLiteral("Password Report...");
// The caption goes without the dots, which on a menu item announce a dialog.
inline const QString kPasswordReportCaption = QStringLiteral("Password Report");
inline const QString kShowValuesBox = QStringLiteral("Show Values");
inline const QString kGoToCardButton = QStringLiteral("Go to Card");
inline const QString kCloseButton = QStringLiteral("Close");
inline const QString kReportCardColumn = QStringLiteral("Card");
inline const QString kReportPasswordColumn = QStringLiteral("Password");
inline const QString kReportStrengthColumn = QStringLiteral("Strength");
inline const QString kReportReusedColumn = QStringLiteral("Also on");
inline const QString kReportAgeColumn = QStringLiteral("Changed");
inline const QString kReportStateColumn = QStringLiteral("Problems");
inline const QString kReportBreached = QStringLiteral("breached %1 times");
inline const QString kReportEmpty = QStringLiteral("empty");
inline const QString kReportWeak = QStringLiteral("weak");
inline const QString kReportReused = QStringLiteral("reused");
inline const QString kReportNotActual = QStringLiteral("not actual");
// The limit is written out in words, with no placeholder, so it has to agree with the age the
// report tests for.
inline const QString kReportOld = QStringLiteral("older than a year");
inline const QString kReportAgeUnknown = QStringLiteral("unknown");
inline const QString kReportDaysAgo = QStringLiteral("%1 days ago");
inline const QString kReportNoCards = QStringLiteral("No card of the safe has a password.");
// %1 stands between the colon and a new sentence, so the reason put there needs its own full stop:
// "The file is empty." gives "...could not be used: The file is empty. The report is made without
// it."
inline const QString kBreachListUnreadable
    = QStringLiteral("The breached passwords list could not be used: %1 The report is made "
                     "without it.");

// A card's password history.
inline const QString kPasswordHistoryItem = QStringLiteral("Password History...");
inline const QString kPasswordHistoryCaption = QStringLiteral("Password History");
inline const QString kHistoryDateColumn = QStringLiteral("Replaced");
inline const QString kHistoryPasswordColumn = QStringLiteral("Old password");
inline const QString kRestoreButton = QStringLiteral("Restore");
inline const QString kCopyButton = QStringLiteral("Copy");
inline const QString kNoOldPasswords = QStringLiteral("This card keeps no old passwords.");
// Always eight asterisks, whatever the value, so the mask does not give away a password's length.
inline const QString kMaskedValue = QStringLiteral("********");

} // namespace Texts
