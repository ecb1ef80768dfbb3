#include "BenchReport.h"

#include <QElapsedTimer>

#include <cstdio>
#include <limits>

double BestMilliseconds(int repetitions, const std::function<void()> &step)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

void PrintLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void BenchReport::Record(const QString &step, int cardCount, double milliseconds)
{
    if (!m_steps.contains(step))
        m_steps.append(step);
    m_milliseconds[step][cardCount] = milliseconds;
}

double BenchReport::Milliseconds(const QString &step, int cardCount) const
{
    return m_milliseconds.value(step).value(cardCount, 0.0);
}

double BenchReport::Sum(const QStringList &steps, int cardCount) const
{
    double sum = 0;
    for (const QString &step : steps)
        sum += Milliseconds(step, cardCount);
    return sum;
}

void BenchReport::PrintTable() const
{
    QString header = QStringLiteral("%1").arg(QStringLiteral("step (best, ms)"), -34);
    for (const int count : m_cardCounts)
        header += QStringLiteral("%1").arg(QStringLiteral("%1 cards").arg(count), 14);
    PrintLine(header);
    PrintLine(QString(header.size(), QLatin1Char('-')));
    for (const QString &step : m_steps) {
        QString line = QStringLiteral("%1").arg(step, -34);
        for (const int count : m_cardCounts) {
            const auto found = m_milliseconds.value(step).constFind(count);
            const bool measured = found != m_milliseconds.value(step).constEnd();
            line += measured ? QStringLiteral("%1").arg(*found, 14, 'f', 2)
                             : QStringLiteral("%1").arg(QStringLiteral("-"), 14);
        }
        PrintLine(line);
    }
}

void BenchReport::CheckRatio(const QString &target, double measured, double reference,
                             double allowed) const
{
    const double ratio = reference > 0 ? measured / reference : 0;
    const bool pass = reference > 0 && ratio <= allowed;
    PrintLine(QStringLiteral("%1  %2: %3 / %4 = %5x (at most %6x)")
                  .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"), target)
                  .arg(measured, 0, 'f', 2)
                  .arg(reference, 0, 'f', 2)
                  .arg(ratio, 0, 'f', 2)
                  .arg(allowed, 0, 'f', 1));
}
