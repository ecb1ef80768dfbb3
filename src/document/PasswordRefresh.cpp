#include "document/PasswordRefresh.h"

#include "document/DateTimeWriter.h"
#include "document/DocumentAccess.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"
#include "resources/Texts.h"

#include <QDateTime>
#include <QLocale>

#include <utility>
#include <vector>

namespace {

// The values of a card a refresh reads, each the first value of its name, as
// FindCardValue finds it; found in one pass over the card's children, since a refresh of
// the whole safe looks at every card.
struct RefreshValues
{
    pugi::xml_node password;
    pugi::xml_node autoChange;
    pugi::xml_node actual;
};

RefreshValues FindRefreshValues(const pugi::xml_node &card)
{
    static const QByteArray kValue = Schema::kValueElement.toUtf8();
    static const QByteArray kName = Schema::kNameAttribute.toUtf8();
    static const QByteArray kPassword = Schema::kPasswordValue.toUtf8();
    static const QByteArray kAutoChange = Schema::kAutoChangePasswordValue.toUtf8();
    static const QByteArray kActual = Schema::kActualPasswordValue.toUtf8();
    RefreshValues values;
    for (pugi::xml_node child = card.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || kValue != child.name())
            continue;
        const char *name = child.attribute(kName.constData()).value();
        pugi::xml_node *slot = kPassword == name     ? &values.password
                               : kAutoChange == name ? &values.autoChange
                               : kActual == name     ? &values.actual
                                                     : nullptr;
        if (slot && !*slot)
            *slot = child;
    }
    return values;
}

// The end of the run of the pattern letter at `from`.
qsizetype RunEnd(const QString &format, qsizetype from)
{
    qsizetype end = from;
    while (end < format.size() && format.at(end) == format.at(from))
        ++end;
    return end;
}

// The end of the quoted literal starting at `from`.
qsizetype QuoteEnd(const QString &format, qsizetype from)
{
    const qsizetype close = format.indexOf(u'\'', from + 1);
    return close < 0 ? format.size() : close + 1;
}

// Drops the time-zone letters (and the blank before them) outside quoted literals.
QString WithoutTimeZone(const QString &format)
{
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        if (format.at(i) == u'\'') {
            const qsizetype end = QuoteEnd(format, i);
            result += format.mid(i, end - i);
            i = end;
            continue;
        }
        if (format.at(i) == u't') {
            while (result.endsWith(u' '))
                result.chop(1);
            i = RunEnd(format, i);
            continue;
        }
        result += format.at(i++);
    }
    return result.trimmed();
}

// The separator the format puts between hours and minutes, for the seconds to follow
// the minutes the same way; ":" when the format has no single-sign separator.
QString MinuteSeparator(const QString &format, qsizetype minutes)
{
    if (minutes >= 2 && !format.at(minutes - 1).isLetter() && format.at(minutes - 1) != u'\''
        && format.at(minutes - 2).toLower() == u'h') {
        return format.at(minutes - 1);
    }
    return QStringLiteral(":");
}

QString WithSeconds(const QString &format)
{
    qsizetype minutesEnd = -1;
    qsizetype minutesStart = -1;
    for (qsizetype i = 0; i < format.size();) {
        if (format.at(i) == u'\'') {
            i = QuoteEnd(format, i);
            continue;
        }
        if (format.at(i) == u's')
            return format;
        const qsizetype end = RunEnd(format, i);
        if (format.at(i) == u'm') {
            minutesStart = i;
            minutesEnd = end;
        }
        i = end;
    }
    if (minutesEnd < 0)
        return format + QStringLiteral(":ss");
    return format.left(minutesEnd) + MinuteSeparator(format, minutesStart) + QStringLiteral("ss")
           + format.mid(minutesEnd);
}

// The refresh of one card; the history value is named `historyName`, or after the time of
// the change when that is empty.
RefreshResult RefreshCard(NodeHandle card, RefreshRule rule, const PasswordSource &passwords,
                          const QString &historyName)
{
    if (card.IsNull())
        return {};
    const RefreshValues values = FindRefreshValues(card.Raw());
    if (!values.password)
        return {};
    NodeHandle password(card.Document(), values.password);
    if (rule == RefreshRule::OnlyAutoChange) {
        if (!values.autoChange || !IsYes(NodeHandle(card.Document(), values.autoChange).Text()))
            return {false, true};
    }
    if (!passwords)
        return {false, true};
    const QString name
        = historyName.isEmpty() ? Schema::kOldPasswordPrefix + CurrentDateTimeText() : historyName;
    const NodeHandle history = NewValue(SafeDocument::Owning(card), name, password.Text());
    // The card counts as changed once it may be changed; a failed step of writing the
    // history or the new password leaves the rest of the refresh in place.
    card.AppendChild(history);
    (void)password.SetText(passwords());
    // The history value appended has a name of its own: the value found is still the one
    // MarkPasswordNotActual would change.
    if (values.actual)
        (void)NodeHandle(card.Document(), values.actual).SetText(Schema::kNo);
    return {true, true};
}

} // namespace

RefreshCounts &RefreshCounts::operator+=(const RefreshCounts &other)
{
    changed += other.changed;
    found += other.found;
    return *this;
}

RefreshResult RefreshCardPassword(NodeHandle card, RefreshRule rule,
                                  const PasswordSource &passwords)
{
    return RefreshCard(std::move(card), rule, passwords, {});
}

void MarkPasswordNotActual(const NodeHandle &card)
{
    NodeHandle actual = FindCardValue(card, Schema::kActualPasswordValue);
    if (!actual.IsNull())
        (void)actual.SetText(Schema::kNo);
}

RefreshCounts RefreshPasswordsBelow(const NodeHandle &node, const PasswordSource &passwords)
{
    return RefreshPasswordsBelow(node, passwords, CurrentDateTimeText());
}

RefreshCounts RefreshPasswordsBelow(const NodeHandle &node, const PasswordSource &passwords,
                                    const QString &dateTimeText)
{
    // One time for every card of the pass, formatted once: the locale's formats cost more
    // than the rest of a card's change.
    const QString historyName = Schema::kOldPasswordPrefix + dateTimeText;
    static const QByteArray kCard = Schema::kCardElement.toUtf8();
    // An explicit stack instead of recursion: a hand-made safe may nest categories deeper
    // than the call stack would allow. Each level holds the next child to look at; the
    // refresh changes cards only, never which children a category has.
    RefreshCounts counts;
    std::vector<pugi::xml_node> stack{node.Raw().first_child()};
    while (!stack.empty()) {
        const pugi::xml_node child = stack.back();
        if (!child) {
            stack.pop_back();
            continue;
        }
        stack.back() = child.next_sibling();
        if (child.type() != pugi::node_element)
            continue;
        if (kCard != child.name()) {
            stack.push_back(child.first_child());
            continue;
        }
        const RefreshResult result
            = RefreshCard(NodeHandle(node.Document(), child), RefreshRule::OnlyAutoChange,
                          passwords, historyName);
        counts.found += result.found ? 1 : 0;
        counts.changed += result.changed ? 1 : 0;
    }
    return counts;
}

QString TimeFormatWithSeconds(const QString &format)
{
    return WithSeconds(WithoutTimeZone(format));
}

QString CurrentDateTimeText()
{
    return DateTimeText(QDateTime::currentDateTime());
}

QString DateTimeText(const QDateTime &when)
{
    return DateTimeWriter().Text(when);
}

QDateTime ParseDateTimeText(const QString &text)
{
    const QLocale locale = QLocale::system();
    const QString format = locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(", ")
                           + TimeFormatWithSeconds(locale.timeFormat(QLocale::ShortFormat));
    QDateTime when = locale.toDateTime(text, format);
    // A short date with a two-digit year reads as the 1900s; history is never that old.
    constexpr int kEarliestYear = 1970;
    if (when.isValid() && when.date().year() < kEarliestYear)
        when = when.addYears(100);
    return when;
}

QString RefreshReportText(const RefreshCounts &counts)
{
    return Texts::kRefreshReport.arg(counts.found).arg(counts.changed).arg(counts.Protected());
}
