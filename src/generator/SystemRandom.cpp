#include "generator/SystemRandom.h"

#include <QRandomGenerator>

#include <cerrno>
#include <string.h>

#include <pthread.h>
#include <sys/random.h>

namespace {

// 1,024 numbers per system call: a refresh of many cards makes a few thousand calls
// instead of millions.
constexpr size_t kBlockWords = 1024;

class RandomBlock
{
public:
    RandomBlock() { RegisterForkHandler(); }
    ~RandomBlock() { explicit_bzero(m_words, sizeof m_words); }

    quint32 Next()
    {
        if (m_next == kBlockWords)
            Refill();
        // A used number is not left behind in memory.
        const quint32 word = m_words[m_next];
        m_words[m_next++] = 0;
        return word;
    }

    // The block of the forking thread is the only one a child has; it must not draw what
    // the parent draws.
    void Discard()
    {
        explicit_bzero(m_words, sizeof m_words);
        m_next = kBlockWords;
    }

private:
    static void RegisterForkHandler();

    void Refill()
    {
        auto *bytes = reinterpret_cast<char *>(m_words);
        size_t filled = 0;
        while (filled < sizeof m_words) {
            const ssize_t got = getrandom(bytes + filled, sizeof m_words - filled, 0);
            if (got > 0) {
                filled += size_t(got);
            } else if (got < 0 && errno != EINTR) {
                // Without getrandom(2) (a kernel before 3.17), Qt reads the same source.
                QRandomGenerator::system()->fillRange(m_words, kBlockWords);
                break;
            }
        }
        m_next = 0;
    }

    quint32 m_words[kBlockWords] = {};
    size_t m_next = kBlockWords;
};

thread_local RandomBlock t_block;

void DiscardInChild()
{
    t_block.Discard();
}

void RandomBlock::RegisterForkHandler()
{
    static const int registered = pthread_atfork(nullptr, nullptr, DiscardInChild);
    static_cast<void>(registered);
}

} // namespace

namespace SystemRandom {

quint32 Next()
{
    return t_block.Next();
}

quint32 Bounded(quint32 count)
{
    // The numbers below the largest multiple of count that fits in 32 bits map onto
    // 0 .. count - 1 evenly; the few above it are drawn again.
    const quint32 rest = quint32(-count) % count; // 2^32 mod count
    quint32 word = Next();
    while (word < rest)
        word = Next();
    return word % count;
}

} // namespace SystemRandom
