#pragma once

#include <QString>

// The words passphrases are made of: the EFF's large list of 7,776 English words (words/
// in the source, with its licence), lower case, each easy to type and to tell apart.
namespace Wordlist {

// The words in the list's order and how many there are; made at build time from the list.
extern const char *const kWords[];
extern const int kWordCount;

// The word at `index`, 0 to kWordCount - 1.
[[nodiscard]] QString Word(int index);

} // namespace Wordlist
