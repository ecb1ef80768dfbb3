/*
 * Times steps, reduces the samples to a best or a median, and prints them as a table or as PASS
 * and FAIL lines. BenchReport stores milliseconds by step and card count for the table and the
 * sums, while both ratio checks judge only the figures passed to them. A missed target prints FAIL
 * and the run goes on.
 */
#include "BenchReport.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

double BestMilliseconds(int repetitions, const std::function<void()> &step)
{
    // Any real time is below this start value, which is also what comes back when there are no
    // repetitions.
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Sorts its own copy, so the caller's samples keep their order and can still be matched pair by
// pair. An even count averages the middle two: 4, 1, 2, 3 gives 2.5.
double Median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 == 1 ? values.at(middle)
                                  : (values.at(middle - 1) + values.at(middle)) / 2;
}

PairedTimes Alternate(int pairs, const std::function<double()> &a, const std::function<double()> &b)
{
    QList<double> sideA;
    QList<double> sideB;
    QList<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        sideA.append(a());
        sideB.append(b());
        // The ratio is taken within each pair, so its median can differ from the ratio of the
        // medians: A of 10, 20, 30 and B of 12, 22, 60 give 1.2, not 22 / 20 = 1.1.
        ratios.append(sideA.last() > 0 ? sideB.last() / sideA.last() : 0);
    }
    return {Median(sideA), Median(sideB), Median(ratios)};
}

void PrintLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void BenchReport::Record(const QString &step, int cardCount, double milliseconds)
{
    // The map sorts by name, so this list keeps the order of the rows. Recording a step again adds
    // no row, and the same card count overwrites the earlier time.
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

void BenchReport::PrintTable(const QString &figure) const
{
    // A negative width pads on the right, so names align left and the 14-wide figures align right.
    QString header = QStringLiteral("%1").arg(QStringLiteral("step (%1, ms)").arg(figure), -34);
    for (const int count : m_cardCounts)
        header += QStringLiteral("%1").arg(QStringLiteral("%1 cards").arg(count), 14);
    PrintLine(header);
    PrintLine(QString(header.size(), QLatin1Char('-')));
    for (const QString &step : m_steps) {
        QString line = QStringLiteral("%1").arg(step, -34);
        for (const int count : m_cardCounts) {
            const auto found = m_milliseconds.value(step).constFind(count);
            const bool measured = found != m_milliseconds.value(step).constEnd();
            // A count without a record shows "-", to tell it from a measured zero.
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
    // A zero reference fails instead of passing with a ratio of 0. For example, 25 against 20
    // gives 1.25 and passes when 1.3 is allowed.
    const bool pass = reference > 0 && ratio <= allowed;
    PrintLine(QStringLiteral("%1  %2: %3 / %4 = %5x (at most %6x)")
                  .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"), target)
                  .arg(measured, 0, 'f', 2)
                  .arg(reference, 0, 'f', 2)
                  .arg(ratio, 0, 'f', 2)
                  .arg(allowed, 0, 'g', 3));
}

void BenchReport::CheckPairedRatio(const QString &target, const PairedTimes &times, double allowed,
                                   const QString &unit)
{
    // Alternate gives a ratio of 0 when side A is zero, which would pass without the check on
    // medianA.
    const bool pass = times.medianA > 0 && times.medianRatio <= allowed;
    PrintLine(QStringLiteral("%1  %2: median ratio %3x (at most %4x); medians %5 / %6 %7")
                  .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"), target)
                  .arg(times.medianRatio, 0, 'f', 2)
                  .arg(allowed, 0, 'g', 3)
                  .arg(times.medianB, 0, 'f', 2)
                  .arg(times.medianA, 0, 'f', 2)
                  .arg(unit));
}
