#pragma once

#include <QString>

// The names of the card values that other programs' fields come in and go out as. The
// first four are the card templates' own names.
namespace CardNames {
inline const QString kLogin = QStringLiteral("Login");
inline const QString kUserName = QStringLiteral("User Name");
inline const QString kUrl = QStringLiteral("URL");
inline const QString kNote = QStringLiteral("Note");
// An entry's tags, as the other program wrote them (KeePass separates them with ";").
inline const QString kTags = QStringLiteral("Tags");
// When an entry expires: an ISO 8601 date and time in UTC.
inline const QString kExpires = QStringLiteral("Expires");
// The file an attachment was written to, relative to the safe's folder.
inline const QString kAttachment = QStringLiteral("Attachment");
} // namespace CardNames
