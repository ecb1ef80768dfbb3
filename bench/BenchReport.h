#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// The best of a few runs of one step, in milliseconds: the least disturbed run is the
// closest to what the step itself costs.
double BestMilliseconds(int repetitions, const std::function<void()> &step);

// Two sides of a target measured in turn, A, B, A, B, ..., so that a busy spell of the
// machine falls on both alike: the median of each side and the median of the ratios B / A
// of the pairs.
struct PairedTimes
{
    double medianA = 0;
    double medianB = 0;
    double medianRatio = 0;
};

PairedTimes Alternate(int pairs, const std::function<double()> &a,
                      const std::function<double()> &b);
double Median(QList<double> values);

// The measured steps by name and card count, printed as one table, and the targets
// checked against them.
class BenchReport
{
public:
    explicit BenchReport(QList<int> cardCounts)
        : m_cardCounts(std::move(cardCounts))
    {}

    void Record(const QString &step, int cardCount, double milliseconds);
    // Zero when the step was not measured for that count.
    double Milliseconds(const QString &step, int cardCount) const;
    double Sum(const QStringList &steps, int cardCount) const;

    // `figure` says which run of a step the table shows.
    void PrintTable(const QString &figure = QStringLiteral("best")) const;
    // Prints one PASS or FAIL line: measured / reference against the allowed ratio.
    void CheckRatio(const QString &target, double measured, double reference, double allowed) const;
    // The same for the median ratio of paired runs; `unit` names what the sides measure.
    static void CheckPairedRatio(const QString &target, const PairedTimes &times, double allowed,
                                 const QString &unit = QStringLiteral("ms"));

private:
    QList<int> m_cardCounts;
    QStringList m_steps; // in the order they were first recorded
    QMap<QString, QMap<int, double>> m_milliseconds;
};

// Writes a line to standard output at once, so a long run shows its progress.
void PrintLine(const QString &line);
