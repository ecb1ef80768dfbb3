#include "generator/PasswordGenerator.h"

#include "generator/SystemRandom.h"

namespace {

constexpr int kLetterCount = 26;
constexpr int kDigitCount = 10;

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

// The classes the normalized settings enable, in a fixed order.
struct EnabledClasses
{
    std::array<CharClass, 3> classes{};
    quint32 count = 0;
};

EnabledClasses EnabledOf(const GeneratorSettings &normalized)
{
    EnabledClasses enabled;
    if (normalized.useLowerCase != 0)
        enabled.classes[enabled.count++] = CharClass::LowerCase;
    if (normalized.useUpperCase != 0)
        enabled.classes[enabled.count++] = CharClass::UpperCase;
    if (normalized.useDigits != 0)
        enabled.classes[enabled.count++] = CharClass::Digit;
    return enabled;
}

CharClass Choose(const EnabledClasses &enabled)
{
    return enabled.classes[Draw(enabled.count)];
}

QChar RandomCharacter(CharClass charClass)
{
    switch (charClass) {
    case CharClass::LowerCase:
        return QChar(LetterTable[Draw(kLetterCount)][1]);
    case CharClass::UpperCase:
        return QChar(LetterTable[Draw(kLetterCount)][0]);
    case CharClass::Digit:
        break;
    }
    return QChar(u'0' + char16_t(Draw(kDigitCount)));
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

QString GeneratePassword(const GeneratorSettings &settings)
{
    const GeneratorSettings normalized = settings.Normalized();
    const EnabledClasses enabled = EnabledOf(normalized);
    QString password;
    password.reserve(int(normalized.length));
    for (quint32 i = 0; i < normalized.length; ++i)
        password.append(RandomCharacter(Choose(enabled)));
    return password;
}

CharClass ChooseCharClass(const GeneratorSettings &settings)
{
    return Choose(EnabledOf(settings.Normalized()));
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
