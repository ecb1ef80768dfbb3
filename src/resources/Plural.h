#pragma once

#include <QString>

// A count in a sentence, with the word that fits it: Counted(1, "%1 card", "%1 cards") is
// "1 card", Counted(3, ...) "3 cards", Counted(0, ...) "0 cards".
[[nodiscard]] inline QString Counted(qint64 count, const QString &one, const QString &many)
{
    return (count == 1 ? one : many).arg(count);
}
