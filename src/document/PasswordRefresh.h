#pragma once

#include "document/NodeHandle.h"
#include "generator/PasswordGenerator.h"

#include <QDateTime>
#include <QString>

enum class RefreshRule { AnyCard, OnlyAutoChange };

struct RefreshResult
{
    bool changed = false;
    bool found = false;
};

struct RefreshCounts
{
    int changed = 0;
    int found = 0;
    int Protected() const { return found - changed; }
    RefreshCounts &operator+=(const RefreshCounts &other);
};

// Replaces a card's "Password" with a new one, keeping the old text as a dated
// "OldPassword: " value and marking the password not actual. With OnlyAutoChange a card
// is changed only when its "AutoChangePassword" reads "Yes".
RefreshResult RefreshCardPassword(NodeHandle card, RefreshRule rule,
                                  const PasswordSource &passwords);
// Sets the card's "ActualPassword" value, when it has one, to "No".
void MarkPasswordNotActual(const NodeHandle &card);
// Refreshes every card at any depth below the node (only auto-change cards), never
// walking into a card's values. Every history value it adds carries the same date and
// time: `dateTimeText` (as CurrentDateTimeText gives it), or now when it is not given.
RefreshCounts RefreshPasswordsBelow(const NodeHandle &node, const PasswordSource &passwords);
RefreshCounts RefreshPasswordsBelow(const NodeHandle &node, const PasswordSource &passwords,
                                    const QString &dateTimeText);
// The local short date and the local time with seconds, joined by ", ".
QString CurrentDateTimeText();
// The same text for another moment, shown in local time.
QString DateTimeText(const QDateTime &when);
// The local moment a text of DateTimeText names; invalid when it names none.
QDateTime ParseDateTimeText(const QString &text);
// A time format with seconds and without a time zone, made from a locale's time format.
QString TimeFormatWithSeconds(const QString &format);

// The report of the Change All Passwords pass.
QString RefreshReportText(const RefreshCounts &counts);
