#pragma once

#include "document/NodeHandle.h"
#include "security/PasswordStrength.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class BreachList;

// One card with a "Password" value, as the report judges its password.
struct PasswordReportRow
{
    NodeHandle card;
    QStringList path; // the names of the categories and the card, from the top level down
    QString password;
    PasswordStrength::Score score = PasswordStrength::Score::VeryWeak;
    double bits = 0;
    QString strength;     // "very weak" … "strong", or "empty"
    int reuseGroup = -1;  // the cards sharing this password; -1 when no other card has it
    QDateTime lastChange; // the newest "OldPassword: " date; invalid when unknown
    qint64 ageDays = -1;  // days since lastChange; -1 when unknown
    bool notActual = false;
    bool empty = false;
    bool weak = false;       // a password that is not empty and rates weak or very weak
    bool old = false;        // replaced more than kOldAfterDays ago
    qint64 breachCount = -1; // how often the breach list holds it; -1 when not looked up
    bool Breached() const { return breachCount > 0; }
};

// The counts at the top of the report.
struct PasswordReportCounts
{
    int cards = 0;
    int weak = 0;
    int reusedPasswords = 0; // passwords on more than one card
    int reusingCards = 0;    // the cards holding them
    int old = 0;
    int notActual = 0;
    int empty = 0;
    int breached = 0;
    bool breachesChecked = false;
};

// The health of every password of a safe: strength, reuse, age, whether it is actual,
// empty or in a breach list. The rows are sorted worst first: a breached password before
// an empty one, before a weak one, before a reused one, before an old one, before one
// not actual; then the weaker before the stronger, then by path.
class PasswordReport
{
public:
    // A password last replaced more than this many days ago counts as old.
    static constexpr qint64 kOldAfterDays = 365;

    // The report of every card below `cards`, ages counted up to `now`. With a breach
    // list, each distinct password is looked up in it once.
    [[nodiscard]] static PasswordReport Build(const NodeHandle &cards, const QDateTime &now,
                                              const BreachList *breaches = nullptr);

    const std::vector<PasswordReportRow> &Rows() const { return m_rows; }
    const PasswordReportCounts &Counts() const { return m_counts; }
    // The rows of the other cards holding the same password as the row at `index`.
    [[nodiscard]] std::vector<int> SharingWith(int index) const;
    // "12 weak, 3 reused by 7 cards, 40 older than a year, 2 not actual, 1 empty" and,
    // when a breach list was used, ", 4 breached".
    [[nodiscard]] QString CountsText() const;

    // A path as the report and the tool show it: names joined by "/".
    [[nodiscard]] static QString PathText(const QStringList &path);

private:
    void Judge(const QDateTime &now, const BreachList *breaches);
    void EstimateRows(const std::vector<int> &rows, const BreachList *breaches);
    void Sort();
    void Count();

    std::vector<PasswordReportRow> m_rows;
    std::vector<std::vector<int>> m_groups;
    PasswordReportCounts m_counts;
};
