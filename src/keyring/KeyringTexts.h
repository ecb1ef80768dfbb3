/*
 * Holds the fixed strings that the keyring's code sends to clients or fills in to build such
 * messages. Some are whole sentences, others have numbered places. A few are nested: a phrase
 * naming what is at fault is filled in first and then becomes %1 of kUnstorable.
 */
#pragma once

#include <QString>

// The keyring's own texts: its undo steps, its errors to clients and the window's questions.
namespace KeyringTexts {
inline const QString kDefaultCategory = QStringLiteral("Secret Service");
inline const QString kStoreStep = QStringLiteral("Store Secret");
inline const QString kChangeStep = QStringLiteral("Change Secret");
inline const QString kDeleteStep = QStringLiteral("Delete Secret");
inline const QString kLockedError = QStringLiteral("The safe is locked.");
inline const QString kNoSuchObject = QStringLiteral("No such object in the keyring.");
// CreateItem compares the error text from Decrypted with this one to choose the bus error name, so
// no other error that Decrypted gives may read the same.
inline const QString kNoSession = QStringLiteral("The session is not open.");
inline const QString kBadSecret = QStringLiteral("The secret could not be read.");
inline const QString kNotText = QStringLiteral("The keyring keeps secrets of UTF-8 text only.");
// A label, attribute or secret the safe could not keep as it came.
inline const QString kUnstorable
    = QStringLiteral("%1 holds %2 at character %3, which a safe cannot store.");
inline const QString kTheLabel = QStringLiteral("The label");
inline const QString kTheSecret = QStringLiteral("The secret");
inline const QString kTheAttributeName = QStringLiteral("The name of the attribute \"%1\"");
// Filled with the visible form of the name: for user, the message built from it begins: The
// attribute "user" holds.
inline const QString kTheAttribute = QStringLiteral("The attribute \"%1\"");
inline const QString kUnnamedAttribute = QStringLiteral("An attribute has no name.");
inline const QString kSecretNamedAttribute
    = QStringLiteral("The attribute name \"%1\" is the secret's own.");
inline const QString kChangeFailed = QStringLiteral("The safe could not be changed.");
inline const QString kDenied = QStringLiteral("The user refused this program its secrets.");
inline const QString kOneCollection
    = QStringLiteral("The keyring holds one collection, the safe's category.");
inline const QString kUnknownAlgorithm = QStringLiteral("The algorithm is not supported.");
} // namespace KeyringTexts
