#pragma once

#include "document/NodeHandle.h"

#include <QDateTime>
#include <QString>

#include <vector>

// One old password of a card: its "OldPassword: " value, the date and time its name
// carries (invalid when the name holds no date this program writes) and the old text.
struct OldPassword
{
    NodeHandle value;
    QString dateText;
    QDateTime when;
    QString password;
};

// The card's old passwords, newest first; those without a readable date come last, in
// the order of the card.
[[nodiscard]] std::vector<OldPassword> PasswordHistory(const NodeHandle &card);

// When the card's password was last replaced: the newest date among its old passwords.
// Invalid when it has none with a readable date.
[[nodiscard]] QDateTime LastPasswordChange(const NodeHandle &card);

// Whether the password value is about to be replaced by a text worth keeping the old
// one for: the old text is not empty and differs from the new.
[[nodiscard]] bool IsPasswordReplaced(const QString &oldText, const QString &newText);

// Appends the text as the card's last value, named "OldPassword: " and `dateTimeText` (as
// CurrentDateTimeText gives it). False when the value cannot be made.
[[nodiscard]] bool AppendOldPassword(NodeHandle card, const QString &oldText,
                                     const QString &dateTimeText);

// Makes the old password the card's "Password" again, as one change of the card: the
// current password, when it is not empty and differs, becomes a dated "OldPassword: "
// value (named by `dateTimeText`) as refresh keeps one, the restored history value is
// taken away, and the password is marked not actual until the user confirms it on its
// site. A card without a "Password" value gets one at its end. False when the history
// value is not the card's or a value cannot be made.
[[nodiscard]] bool RestoreOldPassword(NodeHandle card, const OldPassword &old,
                                      const QString &dateTimeText);
