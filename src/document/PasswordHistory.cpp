#include "document/PasswordHistory.h"

#include "document/DocumentAccess.h"
#include "document/PasswordRefresh.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"

#include <algorithm>

namespace {

bool IsNewer(const OldPassword &left, const OldPassword &right)
{
    if (left.when.isValid() != right.when.isValid())
        return left.when.isValid();
    return left.when > right.when;
}

} // namespace

std::vector<OldPassword> PasswordHistory(const NodeHandle &card)
{
    std::vector<OldPassword> history;
    for (const NodeHandle &value : CardValueNodes(card)) {
        const QString name = NameOf(value);
        if (!name.startsWith(Schema::kOldPasswordPrefix))
            continue;
        const QString dateText = name.mid(Schema::kOldPasswordPrefix.size());
        history.push_back({value, dateText, ParseDateTimeText(dateText), value.Text()});
    }
    std::stable_sort(history.begin(), history.end(), IsNewer);
    return history;
}

QDateTime LastPasswordChange(const NodeHandle &card)
{
    QDateTime newest;
    for (const NodeHandle &value : CardValueNodes(card)) {
        const QString name = NameOf(value);
        if (!name.startsWith(Schema::kOldPasswordPrefix))
            continue;
        const QDateTime when = ParseDateTimeText(name.mid(Schema::kOldPasswordPrefix.size()));
        if (when.isValid() && (!newest.isValid() || when > newest))
            newest = when;
    }
    return newest;
}

bool IsPasswordReplaced(const QString &oldText, const QString &newText)
{
    return !oldText.isEmpty() && oldText != newText;
}

bool AppendOldPassword(NodeHandle card, const QString &oldText, const QString &dateTimeText)
{
    const NodeHandle value
        = NewValue(SafeDocument::Owning(card), Schema::kOldPasswordPrefix + dateTimeText, oldText);
    return !value.IsNull() && !card.AppendChild(value).IsNull();
}
