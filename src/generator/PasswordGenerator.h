#pragma once

#include "generator/CharacterPool.h"
#include "generator/GeneratorSettings.h"

#include <QChar>
#include <QString>

#include <array>
#include <functional>

// One group per letter A to Z: the letter in upper case, in lower case, then its
// substitute in lower case and in upper case.
using LetterGroup = std::array<char16_t, 4>;
extern const std::array<LetterGroup, 26> LetterTable;

// Where new passwords come from; commands take one so tests can count or fix passwords.
using PasswordSource = std::function<QString()>;

// A new password under the settings (normalized first), drawn from the system's secure
// random source: for each character a class among the enabled ones with equal chance,
// then a character of it with equal chance; with the rule of one of each class, the
// classes are drawn again until every one appears. A passphrase is its words drawn from
// the wordlist with equal chance, joined by the separator.
QString GeneratePassword(const GeneratorSettings &settings);
// About how many bits of entropy a password under the settings has: 2 to this power
// equally likely passwords.
[[nodiscard]] double GeneratedBits(const GeneratorSettings &settings);
// A class among those the (normalized) settings enable, with equal chance.
CharClass ChooseCharClass(const GeneratorSettings &settings);
// Every letter of the text replaced by its substitute in a random case; everything else
// passes unchanged.
QString ProcessPassword(const QString &text);
// The substitute of one letter in a random case; any other character unchanged.
QChar SubstituteLetter(QChar character);

// A source that generates under the settings as they are when each password is drawn; it
// refers to them, so they must outlive it.
PasswordSource GeneratorSource(const GeneratorSettings &settings);
// A temporary would be gone before the first password is drawn.
PasswordSource GeneratorSource(const GeneratorSettings &&settings) = delete;
