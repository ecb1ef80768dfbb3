#pragma once

#include <QString>

// The vocabulary of a safe's XML: element, attribute and value names that carry meaning.
// Every lookup compares these exactly; only the "Yes" texts are compared without regard
// to letter case.
namespace Schema {

inline const QString kWalletElement = QStringLiteral("Wallet");
inline const QString kCardsElement = QStringLiteral("Cards");
inline const QString kCategoryElement = QStringLiteral("Category");
inline const QString kCardElement = QStringLiteral("Card");
inline const QString kValueElement = QStringLiteral("Value");

inline const QString kVersionAttribute = QStringLiteral("Version");
inline const QString kNameAttribute = QStringLiteral("Name");
inline const QString kDescriptionAttribute = QStringLiteral("Descr");

inline const QString kPasswordValue = QStringLiteral("Password");
inline const QString kAutoChangePasswordValue = QStringLiteral("AutoChangePassword");
inline const QString kActualPasswordValue = QStringLiteral("ActualPassword");
inline const QString kOldPasswordPrefix = QStringLiteral("OldPassword: ");
// A card's one-time password: an otpauth://totp/ URI (secret, digits, period, algorithm).
inline const QString kOneTimePasswordValue = QStringLiteral("TOTP");
// The values a card's login and web address are found in, the first one present counting.
inline const QString kLoginValue = QStringLiteral("Login");
inline const QString kUserNameValue = QStringLiteral("User Name");
inline const QString kUrlValue = QStringLiteral("URL");
inline const QString kWwwValue = QStringLiteral("WWW");
inline const QString kWebInterfaceValue = QStringLiteral("Web Interface");
// Added to a value's name when a merge keeps the other copy's text beside this one's.
inline const QString kOtherCopySuffix = QStringLiteral(" (other copy)");

inline const QString kYes = QStringLiteral("Yes");
inline const QString kNo = QStringLiteral("No");

// The label of a category's single row in the value list.
inline const QString kDescriptionRow = QStringLiteral("Description");

// The text of a new, empty safe.
inline const QString kEmptySafeText
    = QStringLiteral("<Wallet Version=\"1.0\"><Cards></Cards></Wallet>");

} // namespace Schema
