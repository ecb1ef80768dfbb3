/*
 * Builds a table of the cards that hold a password, judges each one and puts the worst first. The
 * tree is flattened into rows, the rows are judged, then sorted, then counted. Rows and reuse
 * groups refer to each other by index: a row holds its group's number, a group holds its rows'
 * positions, so whatever moves rows must renumber the groups. The costly estimate and breach
 * lookup run once per distinct password, on several threads when there are many, and the results
 * are copied to the other cards sharing it.
 */
#include "health/PasswordReport.h"

#include "document/DocumentAccess.h"
#include "document/PasswordHistory.h"
#include "document/PathName.h"
#include "document/Schema.h"
#include "health/BreachList.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <thread>

namespace {

// A category with the names leading to it, waiting to be walked.
struct PendingCategory
{
    NodeHandle node;
    QStringList path;
};

// Every card with a "Password" value below `cards`, in the order of the tree.
std::vector<PasswordReportRow> CardsWithPasswords(const NodeHandle &cards)
{
    std::vector<PasswordReportRow> rows;
    // An explicit stack instead of recursion: categories may nest deeper than the call
    // stack allows. Children are pushed in reverse so they come off in document order.
    std::vector<PendingCategory> stack{{cards, {}}};
    while (!stack.empty()) {
        // Moved out rather than referenced: the pushes below may reallocate the stack.
        const PendingCategory category = std::move(stack.back());
        stack.pop_back();
        const std::vector<ShownChild> children = ShownChildren(category.node);
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            QStringList path = category.path;
            path.append(child->name);
            if (!IsCard(child->node)) {
                stack.push_back({child->node, std::move(path)});
                continue;
            }
            // A card without the value gets no row, while a card whose value is empty gets one and
            // is reported as empty.
            const NodeHandle password = FindCardValue(child->node, Schema::kPasswordValue);
            if (password.IsNull())
                continue;
            PasswordReportRow row;
            row.card = child->node;
            row.path = std::move(path);
            row.password = password.Text();
            rows.push_back(std::move(row));
        }
    }
    // The reverse pushes gave each category's cards last to first: put them back.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// How bad a row's worst problem is: the higher, the earlier the row.
int Severity(const PasswordReportRow &row)
{
    // Each weight exceeds the sum of all lower ones (32 against 16 + 8 + 4 + 2 + 1 = 31), so
    // lesser problems only break ties: a weak password alone scores 8 and comes before one that is
    // reused, old and not actual, at 7.
    return (row.Breached() ? 32 : 0) + (row.empty ? 16 : 0) + (row.weak ? 8 : 0)
           + (row.reuseGroup >= 0 ? 4 : 0) + (row.old ? 2 : 0) + (row.notActual ? 1 : 0);
}

bool IsWorse(const PasswordReportRow &left, const PasswordReportRow &right)
{
    const int leftSeverity = Severity(left);
    const int rightSeverity = Severity(right);
    if (leftSeverity != rightSeverity)
        return leftSeverity > rightSeverity;
    // Cards sharing a password carry the same copied bits, so with equal severity the path decides
    // between them.
    if (left.bits != right.bits)
        return left.bits < right.bits;
    return left.path < right.path;
}

} // namespace

PasswordReport PasswordReport::Build(const NodeHandle &cards, const QDateTime &now,
                                     const BreachList *breaches)
{
    PasswordReport report;
    report.m_rows = CardsWithPasswords(cards);
    // Judge comes first because it sets the flags and bits that Sort compares and Count adds up.
    report.Judge(now, breaches);
    report.Sort();
    report.Count();
    report.m_counts.breachesChecked = breaches != nullptr;
    return report;
}

void PasswordReport::Judge(const QDateTime &now, const BreachList *breaches)
{
    // Each distinct password is estimated and looked up once, however many cards hold it.
    QHash<QString, int> firstRow;
    // The first row of each distinct password that is not empty. No index appears twice, which
    // lets the threads write to these rows without locks.
    std::vector<int> distinct;
    for (int index = 0; index < int(m_rows.size()); ++index) {
        PasswordReportRow &row = m_rows[size_t(index)];
        row.empty = row.password.isEmpty();
        row.notActual = IsPasswordNotActual(row.card);
        row.lastChange = LastPasswordChange(row.card);
        // Without a valid last change the age is unknown, which -1 stands for.
        row.ageDays = row.lastChange.isValid() ? row.lastChange.daysTo(now) : -1;
        row.old = row.ageDays > kOldAfterDays;
        // Empty passwords leave here, so they are neither estimated nor looked up, and two cards
        // with empty passwords do not count as reuse.
        if (row.empty) {
            row.strength = QCoreApplication::translate("PasswordReport", "empty");
            continue;
        }
        const auto known = firstRow.constFind(row.password);
        if (known == firstRow.constEnd()) {
            firstRow.insert(row.password, index);
            distinct.push_back(index);
            continue;
        }
        PasswordReportRow &first = m_rows[size_t(*known)];
        // The group is made when the second holder turns up. If rows 0, 3 and 5 share a password,
        // row 3 creates the group {0} and joins it, and row 5 makes it {0, 3, 5}.
        if (first.reuseGroup < 0) {
            first.reuseGroup = int(m_groups.size());
            m_groups.push_back({*known});
        }
        row.reuseGroup = first.reuseGroup;
        m_groups[size_t(row.reuseGroup)].push_back(index);
    }
    EstimateRows(distinct, breaches);
    // The front of a group is still the row that was estimated. This holds only until Sort
    // reorders the members, so the copying has to happen here.
    for (const std::vector<int> &group : m_groups) {
        const PasswordReportRow &first = m_rows[size_t(group.front())];
        for (size_t member = 1; member < group.size(); ++member) {
            PasswordReportRow &row = m_rows[size_t(group[member])];
            row.score = first.score;
            row.bits = first.bits;
            row.strength = first.strength;
            row.weak = first.weak;
            row.breachCount = first.breachCount;
        }
    }
}

void PasswordReport::EstimateRows(const std::vector<int> &rows, const BreachList *breaches)
{
    // The estimator is the slow step and keeps no state between calls: the rows are
    // shared out among threads, each writing only its own rows.
    const auto estimate = [&](size_t begin, size_t end) {
        for (size_t position = begin; position < end; ++position) {
            PasswordReportRow &row = m_rows[size_t(rows[position])];
            const PasswordStrength strength = PasswordStrength::Estimate(row.password);
            row.score = strength.Rating();
            row.bits = strength.Bits();
            row.strength = strength.Word();
            row.weak = strength.IsWeak();
            if (breaches)
                row.breachCount = breaches->Count(row.password);
        }
    };
    constexpr size_t kRowsPerThread = 2000;
    // One thread per full 2,000 rows, at least one and at most the ideal count: 3,999 rows stay on
    // the calling thread, 4,000 may use two.
    const size_t threadCount = std::clamp<size_t>(rows.size() / kRowsPerThread, 1,
                                                  size_t(std::max(1, QThread::idealThreadCount())));
    std::vector<std::thread> threads;
    // Rounded up so that no row is left over: 6,001 rows on three threads give shares of 2,001,
    // 2,001 and 1,999. The min calls below cut the last share to the rows there are.
    const size_t share = (rows.size() + threadCount - 1) / threadCount;
    for (size_t thread = 1; thread < threadCount; ++thread) {
        const size_t begin = std::min(rows.size(), thread * share);
        threads.emplace_back(estimate, begin, std::min(rows.size(), begin + share));
    }
    // The calling thread takes the first share itself; with no rows the range is empty.
    estimate(0, std::min(rows.size(), share));
    // The threads use this function's locals by reference, so all must end before it returns.
    for (std::thread &thread : threads)
        thread.join();
}

void PasswordReport::Sort()
{
    std::vector<int> order(m_rows.size());
    for (int index = 0; index < int(order.size()); ++index)
        order[size_t(index)] = index;
    // Sorts indices, not rows, because the old positions are needed to renumber the groups. The
    // rows may be moved only afterwards, as the comparison reads them.
    std::stable_sort(order.begin(), order.end(), [this](int left, int right) {
        return IsWorse(m_rows[size_t(left)], m_rows[size_t(right)]);
    });
    std::vector<int> newIndex(m_rows.size());
    std::vector<PasswordReportRow> sorted;
    sorted.reserve(m_rows.size());
    for (int index : order) {
        // The inverse of order: for order {2, 0, 1}, old row 2 becomes 0, old row 0 becomes 1 and
        // old row 1 becomes 2. A group {0, 2} then turns into {1, 0} and is sorted to {0, 1}.
        newIndex[size_t(index)] = int(sorted.size());
        sorted.push_back(std::move(m_rows[size_t(index)]));
    }
    m_rows = std::move(sorted);
    for (std::vector<int> &group : m_groups) {
        for (int &member : group)
            member = newIndex[size_t(member)];
        std::sort(group.begin(), group.end());
    }
}

void PasswordReport::Count()
{
    m_counts.cards = int(m_rows.size());
    // Counts passwords, whereas reusingCards counts their holders: one password on three cards
    // gives 1 and 3. A row with several problems adds to several counts.
    m_counts.reusedPasswords = int(m_groups.size());
    for (const PasswordReportRow &row : m_rows) {
        m_counts.weak += row.weak ? 1 : 0;
        m_counts.reusingCards += row.reuseGroup >= 0 ? 1 : 0;
        m_counts.old += row.old ? 1 : 0;
        m_counts.notActual += row.notActual ? 1 : 0;
        m_counts.empty += row.empty ? 1 : 0;
        m_counts.breached += row.Breached() ? 1 : 0;
    }
}

std::vector<int> PasswordReport::SharingWith(int index) const
{
    // The index is a position in the sorted rows. One out of range, or a row whose password no
    // other card has, gives an empty list.
    if (index < 0 || index >= int(m_rows.size()) || m_rows[size_t(index)].reuseGroup < 0)
        return {};
    std::vector<int> others = m_groups[size_t(m_rows[size_t(index)].reuseGroup)];
    others.erase(std::remove(others.begin(), others.end(), index), others.end());
    return others;
}

QString PasswordReport::CountsText() const
{
    const PasswordReportCounts &counts = m_counts;
    QString text = QCoreApplication::translate("PasswordReport",
                                               "%1 weak, %2 reused by %3 cards, %4 older than a "
                                               "year, %5 not actual, %6 empty")
                       .arg(counts.weak)
                       .arg(counts.reusedPasswords)
                       .arg(counts.reusingCards)
                       .arg(counts.old)
                       .arg(counts.notActual)
                       .arg(counts.empty);
    // Without a breach list the number would be 0 and read as if the passwords had been checked,
    // so it is left out.
    if (counts.breachesChecked)
        text += QCoreApplication::translate("PasswordReport", ", %1 breached").arg(counts.breached);
    return text;
}

QString PasswordReport::PathText(const QStringList &path)
{
    QStringList escaped;
    escaped.reserve(path.size());
    // Names are escaped one by one before joining, so the separators themselves are not escaped.
    for (const QString &name : path)
        escaped.append(EscapeName(name));
    return escaped.join(u'/');
}
