/*
 * Draws wordlist indices independently and with equal chance, so a word may repeat within a
 * passphrase and the entropy is simply the bits of one draw times the word count.
 */
#include "generator/Passphrase.h"

#include "generator/SystemRandom.h"
#include "generator/Wordlist.h"

#include <QStringList>

#include <cmath>

QString GeneratePassphrase(const GeneratorSettings &normalized)
{
    QStringList words;
    words.reserve(qsizetype(normalized.wordCount));
    for (quint32 i = 0; i < normalized.wordCount; ++i)
        words.append(Wordlist::Word(int(SystemRandom::Bounded(quint32(Wordlist::kWordCount)))));
    return words.join(normalized.wordSeparator);
}

double PassphraseBits(const GeneratorSettings &normalized)
{
    return normalized.wordCount * std::log2(double(Wordlist::kWordCount));
}
