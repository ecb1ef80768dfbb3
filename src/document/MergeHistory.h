#pragma once

#include "document/SiblingPairs.h"

#include <string>
#include <unordered_set>
#include <vector>

// Which copy the password history shows to be the newer one.
enum class Newer { Unknown, Ours, Theirs };

// A password replaced by a refresh stays in its card's history: the copy whose history
// holds the other copy's password has the newer one.
Newer NewerByHistory(const std::vector<KeyedChild> &ours, const std::vector<KeyedChild> &theirs);

// The password and whether it is actual go together with the newer copy; other values
// are not decided by the history.
Newer DecidedBy(Newer newer, const ItemKey &key);

// How a value kept from the other copy is told: its name and its text.
std::string KeptCopyKey(const std::string &name, const std::string &text);
// The values of a card that an earlier merge kept from the other copy.
std::unordered_set<std::string> KeptCopies(const std::vector<KeyedChild> &values);
