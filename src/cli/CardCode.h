#pragma once

#include "cli/CliStatus.h"
#include "document/NodeHandle.h"

#include <QString>

// The code of a card's one-time password at a moment, or why the card gives none.
struct [[nodiscard]] CardCode
{
    CliStatus status;
    QString code;
    int period = 0;
    int secondsLeft = 0;
};

// Makes the code of the one-time password the card at `path` keeps, at `unixSeconds`.
CardCode CodeOfCard(const NodeHandle &card, const QString &path, qint64 unixSeconds);
// Now, in seconds since 1970-01-01 UTC.
qint64 CurrentUnixTime();
