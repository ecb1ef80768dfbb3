#include "generator/CharacterPool.h"

#include "generator/PasswordGenerator.h"

#include <cmath>

namespace {

QString Letters(int entry)
{
    QString letters;
    for (const LetterGroup &group : LetterTable)
        letters.append(QChar(group[size_t(entry)]));
    return letters;
}

QString Digits()
{
    return QStringLiteral("0123456789");
}

QString Without(QString characters, const QString &excluded)
{
    for (const QChar character : excluded)
        characters.remove(character);
    return characters;
}

// log2 of the share of the n^length class sequences that hold each of n classes, by
// inclusion and exclusion: the sum over k of (-1)^k C(n, k) ((n - k) / n)^length.
double Log2ShareWithEachClass(int classes, quint32 length)
{
    double share = 0;
    double choose = 1;
    for (int k = 0; k <= classes; ++k) {
        const double term = choose * std::pow(double(classes - k) / classes, double(length));
        share += (k % 2 == 0) ? term : -term;
        choose = choose * (classes - k) / (k + 1);
    }
    return std::log2(share);
}

} // namespace

CharacterPool CharacterPool::Of(const GeneratorSettings &normalized)
{
    const QString excluded
        = normalized.excludeLookAlikes ? GeneratorSettings::kLookAlikes : QString();
    CharacterPool pool;
    const auto add = [&](bool enabled, CharClass charClass, const QString &characters) {
        QString left = Without(characters, excluded);
        if (enabled && !left.isEmpty())
            pool.m_sets.push_back({charClass, std::move(left)});
    };
    add(normalized.useLowerCase != 0, CharClass::LowerCase, Letters(1));
    add(normalized.useUpperCase != 0, CharClass::UpperCase, Letters(0));
    add(normalized.useDigits != 0, CharClass::Digit, Digits());
    add(normalized.useSymbols, CharClass::Symbol, normalized.symbols);
    return pool;
}

double CharacterPool::Bits(quint32 length, bool eachClass) const
{
    if (m_sets.empty() || length == 0)
        return 0;
    const int classes = int(m_sets.size());
    double characterBits = 0;
    for (const CharacterSet &set : m_sets)
        characterBits += std::log2(double(set.characters.size()));
    // Each position's class is equally likely any class, with or without the rule.
    double bits = length * characterBits / classes + length * std::log2(double(classes));
    if (eachClass && FitsEachClass(length))
        bits += Log2ShareWithEachClass(classes, length);
    return bits;
}
