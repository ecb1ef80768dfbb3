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
inline const QString kNoSession = QStringLiteral("The session is not open.");
inline const QString kBadSecret = QStringLiteral("The secret could not be read.");
inline const QString kNotText = QStringLiteral("The keyring keeps secrets of UTF-8 text only.");
inline const QString kChangeFailed = QStringLiteral("The safe could not be changed.");
inline const QString kDenied = QStringLiteral("The user refused this program its secrets.");
inline const QString kOneCollection
    = QStringLiteral("The keyring holds one collection, the safe's category.");
inline const QString kUnknownAlgorithm = QStringLiteral("The algorithm is not supported.");
} // namespace KeyringTexts
