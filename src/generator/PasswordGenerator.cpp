#include "generator/PasswordGenerator.h"

#include "generator/Passphrase.h"
#include "generator/SystemRandom.h"

#include <algorithm>
#include <vector>

namespace {

// Vowels trade among themselves and a few consonants trade with their look-alikes; the
// letters left out keep themselves, so a processed password only changes their case.
constexpr LetterGroup Group(char upper, char substituteLower)
{
    return {char16_t(upper), char16_t(upper - 'A' + 'a'), char16_t(substituteLower),
            char16_t(substituteLower - 'a' + 'A')};
}

// Every draw comes from the system's secure source, read a block at a time, without
// modulo bias.
quint32 Draw(quint32 count)
{
    return SystemRandom::Bounded(count);
}

CharClass Choose(const CharacterPool &pool)
{
    return pool.Sets()[Draw(quint32(pool.Sets().size()))].charClass;
}

bool HoldsEachClass(const std::vector<quint32> &classes, size_t classCount)
{
    std::vector<bool> seen(classCount, false);
    for (const quint32 index : classes)
        seen[index] = true;
    return std::find(seen.begin(), seen.end(), false) == seen.end();
}

// The class of each character: drawn again as a whole until each class is in it, when the
// settings ask for that and the length allows it.
std::vector<quint32> ClassSequence(const CharacterPool &pool, const GeneratorSettings &normalized)
{
    const auto classCount = quint32(pool.Sets().size());
    const bool eachClass = normalized.eachClass && pool.FitsEachClass(normalized.length);
    std::vector<quint32> classes(normalized.length);
    do {
        for (quint32 &index : classes)
            index = Draw(classCount);
    } while (eachClass && !HoldsEachClass(classes, classCount));
    return classes;
}

// The pool of the settings last used on this thread: Change All Passwords draws thousands
// of passwords under the same settings and need not build it for each.
const CharacterPool &PoolOf(const GeneratorSettings &normalized)
{
    thread_local GeneratorSettings lastSettings;
    thread_local CharacterPool lastPool = CharacterPool::Of(lastSettings.Normalized());
    if (!(normalized == lastSettings)) {
        lastPool = CharacterPool::Of(normalized);
        lastSettings = normalized;
    }
    return lastPool;
}

QString GenerateCharacters(const GeneratorSettings &normalized)
{
    const CharacterPool &pool = PoolOf(normalized);
    QString password;
    password.reserve(int(normalized.length));
    for (const quint32 index : ClassSequence(pool, normalized)) {
        const QString &characters = pool.Sets()[index].characters;
        password.append(characters[qsizetype(Draw(quint32(characters.size())))]);
    }
    return password;
}

} // namespace

const std::array<LetterGroup, 26> LetterTable = {{
    Group('A', 'o'), Group('B', 'p'), Group('C', 'c'), Group('D', 't'), Group('E', 'i'),
    Group('F', 'f'), Group('G', 'k'), Group('H', 'h'), Group('I', 'e'), Group('J', 'j'),
    Group('K', 'g'), Group('L', 'l'), Group('M', 'n'), Group('N', 'm'), Group('O', 'a'),
    Group('P', 'b'), Group('Q', 'q'), Group('R', 'r'), Group('S', 'z'), Group('T', 'd'),
    Group('U', 'y'), Group('V', 'v'), Group('W', 'w'), Group('X', 'x'), Group('Y', 'u'),
    Group('Z', 's'),
}};

namespace {

// The settings last used on this thread brought to what Options could store, for the same
// reason as PoolOf: looking at every symbol of the settings costs more than a draw.
const GeneratorSettings &NormalizedOf(const GeneratorSettings &settings)
{
    thread_local GeneratorSettings lastSettings;
    thread_local GeneratorSettings lastNormalized = lastSettings.Normalized();
    if (!(settings == lastSettings)) {
        lastNormalized = settings.Normalized();
        lastSettings = settings;
    }
    return lastNormalized;
}

} // namespace

QString GeneratePassword(const GeneratorSettings &settings)
{
    const GeneratorSettings &normalized = NormalizedOf(settings);
    if (normalized.kind == GeneratorKind::Passphrase)
        return GeneratePassphrase(normalized);
    return GenerateCharacters(normalized);
}

double GeneratedBits(const GeneratorSettings &settings)
{
    const GeneratorSettings normalized = settings.Normalized();
    if (normalized.kind == GeneratorKind::Passphrase)
        return PassphraseBits(normalized);
    return CharacterPool::Of(normalized).Bits(normalized.length, normalized.eachClass);
}

CharClass ChooseCharClass(const GeneratorSettings &settings)
{
    return Choose(CharacterPool::Of(settings.Normalized()));
}

QString ProcessPassword(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar character : text)
        result.append(SubstituteLetter(character));
    return result;
}

QChar SubstituteLetter(QChar character)
{
    for (const LetterGroup &group : LetterTable) {
        if (group[1] != character.unicode() && group[0] != character.unicode())
            continue;
        return QChar(Draw(2) == 0 ? group[2] : group[3]);
    }
    return character;
}

PasswordSource GeneratorSource(const GeneratorSettings &settings)
{
    // The source keeps a pointer, not a copy: a change in Options applies to the next
    // password it draws.
    const GeneratorSettings *current = &settings;
    return [current] {
        return GeneratePassword(*current);
    };
}
