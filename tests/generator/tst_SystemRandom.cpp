#include "generator/SystemRandom.h"

#include <QSet>
#include <QTest>

#include <array>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// More numbers than two blocks hold, so every draw of a test crosses a refill.
constexpr int kAcrossBlocks = 5000;

} // namespace

class TestSystemRandom : public QObject
{
    Q_OBJECT

private slots:
    void boundedStaysBelowCount_data();
    void boundedStaysBelowCount();
    void boundedGivesEveryValueEvenly();
    void numbersDoNotRepeatAcrossBlocks();
    void forkedChildDrawsOtherNumbers();
};

void TestSystemRandom::boundedStaysBelowCount_data()
{
    QTest::addColumn<quint32>("count");
    QTest::newRow("one value") << quint32(1);
    QTest::newRow("a coin") << quint32(2);
    QTest::newRow("letters") << quint32(26);
    // Nearly half of all 32-bit numbers are drawn again for this count.
    QTest::newRow("just above half the range") << quint32(0x80000001u);
    QTest::newRow("the largest count") << quint32(0xFFFFFFFFu);
}

void TestSystemRandom::boundedStaysBelowCount()
{
    QFETCH(quint32, count);
    bool aboveHalf = false;
    for (int i = 0; i < kAcrossBlocks; ++i) {
        const quint32 value = SystemRandom::Bounded(count);
        QVERIFY2(value < count, qPrintable(QString::number(value)));
        aboveHalf = aboveHalf || value >= (quint64(count) + 1) / 2;
    }
    // The upper half of the values is reached, except for a count of one, which has none.
    QCOMPARE(aboveHalf, count > 1);
}

void TestSystemRandom::boundedGivesEveryValueEvenly()
{
    // 100,000 draws of ten values: each count stays within 5.5 standard deviations of
    // 10,000 unless the mapping onto the values is wrong.
    constexpr int kValues = 10;
    constexpr int kDraws = 100000;
    std::array<int, kValues> counts{};
    for (int i = 0; i < kDraws; ++i)
        ++counts[SystemRandom::Bounded(kValues)];
    for (int value = 0; value < kValues; ++value)
        QVERIFY2(qAbs(counts[value] - kDraws / kValues) < 525,
                 qPrintable(QStringLiteral("%1 drawn %2 times").arg(value).arg(counts[value])));
}

void TestSystemRandom::numbersDoNotRepeatAcrossBlocks()
{
    // 5,000 numbers of 32 bits repeat one another with a chance near 0.3%; a block that
    // is used twice, or not refilled, repeats them all.
    QSet<quint32> seen;
    for (int i = 0; i < kAcrossBlocks; ++i)
        seen.insert(SystemRandom::Next());
    QVERIFY2(seen.size() >= kAcrossBlocks - 2, qPrintable(QString::number(seen.size())));
}

void TestSystemRandom::forkedChildDrawsOtherNumbers()
{
    // The parent's block holds numbers not yet drawn; a child must not draw them too.
    static_cast<void>(SystemRandom::Next());
    int pipeEnds[2];
    QCOMPARE(pipe(pipeEnds), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    std::array<quint32, 4> drawn{};
    if (child == 0) {
        for (quint32 &number : drawn)
            number = SystemRandom::Next();
        const bool written = write(pipeEnds[1], drawn.data(), sizeof drawn) == sizeof drawn;
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::array<quint32, 4> childDrawn{};
    const ssize_t read = ::read(pipeEnds[0], childDrawn.data(), sizeof childDrawn);
    close(pipeEnds[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(read, ssize_t(sizeof childDrawn));
    for (quint32 &number : drawn)
        number = SystemRandom::Next();
    QVERIFY(drawn != childDrawn);
}

QTEST_GUILESS_MAIN(TestSystemRandom)
#include "tst_SystemRandom.moc"
