/*
 * Turns a wordlist entry into a QString; callers keep the index in range.
 */
#include "generator/Wordlist.h"

namespace Wordlist {

QString Word(int index)
{
    return QString::fromLatin1(kWords[index]);
}

} // namespace Wordlist
