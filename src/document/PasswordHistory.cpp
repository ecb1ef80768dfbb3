/*
 * Reads and writes the old passwords a card keeps as ordinary values, told from the others by a
 * name prefix with the date text after it. Nothing is stored apart from the card, so each query
 * scans its values again. RestoreOldPassword() combines the other steps: it files the current
 * password through AppendOldPassword(), then puts the old text in its place.
 */
#include "document/PasswordHistory.h"

#include "document/DocumentAccess.h"
#include "document/PasswordRefresh.h"
#include "document/SafeDocument.h"
#include "document/Schema.h"

#include <algorithm>

namespace {

// Readable dates sort before unreadable ones; the stable sort then keeps entries of equal date in
// card order.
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
        // The first readable date is taken whatever it is, since there is nothing valid yet to
        // compare it with.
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

bool RestoreOldPassword(NodeHandle card, const OldPassword &old, const QString &dateTimeText)
{
    // A value already taken off the card has a null parent, so restoring the same entry twice
    // fails here before anything changes.
    if (old.value.IsNull() || old.value.Parent() != card)
        return false;
    const QString restored = old.value.Text();
    NodeHandle current = FindCardValue(card, Schema::kPasswordValue);
    if (current.IsNull()) {
        // The new value starts empty, so IsPasswordReplaced() below finds nothing to keep and no
        // blank history value is made.
        current = NewValue(SafeDocument::Owning(card), Schema::kPasswordValue, QString());
        if (current.IsNull() || card.AppendChild(current).IsNull())
            return false;
    }
    const QString replaced = current.Text();
    // The current text is filed before it is overwritten; if that fails, the password stays as it
    // was. With "b" current and "a" restored, "b" becomes a dated value, the entry of "a" goes and
    // the password reads "a".
    if (IsPasswordReplaced(replaced, restored) && !AppendOldPassword(card, replaced, dateTimeText))
        return false;
    if (card.RemoveChild(old.value) != DomCode::Ok || current.SetText(restored) != DomCode::Ok)
        return false;
    // Changes only a card that has the value for this mark; none is added to a card without it.
    MarkPasswordNotActual(card);
    return true;
}
