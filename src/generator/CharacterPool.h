#pragma once

#include "generator/GeneratorSettings.h"

#include <QString>

#include <vector>

// The class of one generated character.
enum class CharClass { LowerCase = 0, UpperCase = 1, Digit = 2, Symbol = 3 };

// One enabled class and the characters it offers.
struct CharacterSet
{
    CharClass charClass;
    QString characters;
};

// The characters a password may hold under the settings: each enabled class in the fixed
// order lower case, upper case, digits, symbols, less the look-alikes when they are
// excluded. No character belongs to two classes.
class CharacterPool
{
public:
    // The pool of settings already normalized.
    [[nodiscard]] static CharacterPool Of(const GeneratorSettings &normalized);

    const std::vector<CharacterSet> &Sets() const { return m_sets; }
    // Whether a password of `length` characters can hold one of each class.
    bool FitsEachClass(quint32 length) const { return length >= m_sets.size(); }
    // The entropy in bits of a password drawn as the generator draws it: a class with
    // equal chance for each character, then one of its characters with equal chance; with
    // `eachClass`, only the class sequences that hold every class count.
    [[nodiscard]] double Bits(quint32 length, bool eachClass) const;

private:
    std::vector<CharacterSet> m_sets;
};
