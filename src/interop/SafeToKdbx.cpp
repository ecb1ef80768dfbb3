/*
 * Turns the element tree of a safe into KDBX groups and entries, walking it depth first from the
 * cards element and leaving the document unchanged. AddChildren makes a group of an element that
 * is not a card and gives each card to an EntryBuilder. The builder lists the card's values, takes
 * the standard fields out by name and sorts the rest into history, special values or custom
 * fields, so a value that fits nowhere else is still kept.
 */
#include "interop/SafeToKdbx.h"

#include "document/DocumentAccess.h"
#include "document/PasswordRefresh.h"
#include "document/Schema.h"
#include "interop/CardNames.h"

#include <QSet>

#include <algorithm>

namespace {

namespace Field = KdbxFieldName;

struct CardValue
{
    QString name;
    QString text;
};

// Keeps document order and repeated names; both matter later, because the first value of a name
// wins.
QList<CardValue> ValuesOf(const NodeHandle &card)
{
    QList<CardValue> values;
    const NodeList children = card.Children();
    for (int index = 0; index < children.Count(); ++index) {
        const NodeHandle value = children.Item(index);
        if (!value.HasName(Schema::kValueElement))
            continue;
        const AttributeText name = GetAttributeText(value, Schema::kNameAttribute);
        values.append({name.text, value.Text()});
    }
    return values;
}

// A custom field's key that no other field of the entry has, nor a standard one.
QString UniqueKey(const KdbxEntry &entry, const QString &name)
{
    static const QSet<QString> kReserved{Field::kTitle, Field::kUserName, Field::kPassword,
                                         Field::kUrl, Field::kNotes};
    const auto taken = [&entry](const QString &key) {
        return kReserved.contains(key)
               || std::any_of(entry.fields.cbegin(), entry.fields.cend(),
                              [&key](const KdbxField &field) { return field.key == key; });
    };
    QString key = name;
    // Counts up from the original name until a key is free: three values named "Email" become
    // "Email", "Email (2)" and "Email (3)".
    for (int number = 2; taken(key); ++number)
        key = QStringLiteral("%1 (%2)").arg(name).arg(number);
    return key;
}

// Good for one Build, which uses up the value list and appends to the entry. The constructor adds
// the title and Build the user name next, and AddHistory relies on these being fields 0 and 1.
class EntryBuilder
{
public:
    explicit EntryBuilder(const NodeHandle &card)
    {
        const AttributeText name = GetAttributeText(card, Schema::kNameAttribute);
        m_entry.fields.append({Field::kTitle, name.text});
        m_values = ValuesOf(card);
    }

    KdbxEntry Build()
    {
        const QString userName = Take(CardNames::kLogin);
        // Null means that the card has no login value, while an empty one still counts. When a
        // card has both names, the second is not taken here and ends up as a custom field.
        m_entry.fields.append(
            {Field::kUserName, userName.isNull() ? Take(CardNames::kUserName) : userName});
        m_entry.fields.append({Field::kPassword, Take(Schema::kPasswordValue), true});
        m_entry.fields.append({Field::kUrl, Take(CardNames::kUrl)});
        m_entry.fields.append({Field::kNotes, Take(CardNames::kNote)});
        for (const CardValue &value : std::as_const(m_values))
            AddValue(value);
        // The values may stand in any order in the card, so the history is put oldest first.
        // States with the same time may come out in either order.
        std::sort(m_entry.history.begin(), m_entry.history.end(),
                  [](const KdbxEntry &left, const KdbxEntry &right) {
                      return left.modificationTime < right.modificationTime;
                  });
        return m_entry;
    }

private:
    // The text of the first value of that name, which leaves the list; null when none.
    QString Take(const QString &name)
    {
        for (qsizetype index = 0; index < m_values.size(); ++index) {
            if (m_values.at(index).name == name) {
                // Copied before the removal, which destroys the list's own string.
                const QString text = m_values.at(index).text;
                m_values.removeAt(index);
                // Keeps "found but empty" apart from the null that means "not found".
                return text.isNull() ? QStringLiteral("") : text;
            }
        }
        return {};
    }

    bool AddHistory(const CardValue &value)
    {
        if (!value.name.startsWith(Schema::kOldPasswordPrefix))
            return false;
        const QDateTime when = ParseDateTimeText(value.name.mid(Schema::kOldPasswordPrefix.size()));
        // A name with the prefix but no readable date is refused, and AddValue then keeps it as a
        // custom field.
        if (!when.isValid())
            return false;
        KdbxEntry older;
        // The card records old passwords only, so the older state borrows the current title and
        // user name.
        older.fields
            = {m_entry.fields.at(0), m_entry.fields.at(1), {Field::kPassword, value.text, true}};
        older.modificationTime = when.toUTC();
        m_entry.history.append(older);
        return true;
    }

    // Each special place is filled once; a later value of the same name is refused and becomes a
    // custom field. An empty tags value is consumed but leaves the place open for the next one.
    bool AddSpecial(const CardValue &value)
    {
        if (value.name == Schema::kOneTimePasswordValue && m_entry.Field(Field::kOtp).isNull()) {
            m_entry.fields.append({Field::kOtp, value.text, true});
            return true;
        }
        if (value.name == CardNames::kTags && m_entry.tags.isEmpty()) {
            m_entry.tags = value.text;
            return true;
        }
        if (value.name == CardNames::kExpires && !m_entry.expires) {
            // A bare date means the start of that day in local time: "2030-01-31" at UTC+1 is
            // stored as 2030-01-30 23:00 UTC. Text that is no date is refused, so it survives as a
            // custom field.
            const QDateTime when = QDateTime::fromString(value.text.trimmed(), Qt::ISODate);
            if (!when.isValid())
                return false;
            m_entry.expires = true;
            m_entry.expiryTime = when.toUTC();
            return true;
        }
        return false;
    }

    void AddValue(const CardValue &value)
    {
        if (AddHistory(value) || AddSpecial(value))
            return;
        m_entry.fields.append(
            {UniqueKey(m_entry, value.name), value.text, IsSecretName(value.name)});
    }

    KdbxEntry m_entry;
    QList<CardValue> m_values;
};

// Entries and groups go into separate lists, so each keeps its own order but the way cards and
// categories were mixed is lost.
void AddChildren(const NodeHandle &node, KdbxGroup *group)
{
    const NodeList children = node.Children();
    for (int index = 0; index < children.Count(); ++index) {
        const NodeHandle child = children.Item(index);
        if (!child.IsElement())
            continue;
        if (IsCard(child)) {
            group->entries.append(EntryBuilder(child).Build());
            continue;
        }
        KdbxGroup sub;
        sub.name = GetAttributeText(child, Schema::kNameAttribute).text;
        sub.notes = GetAttributeText(child, Schema::kDescriptionAttribute).text;
        // Fills the group before it is moved into its parent, as the local one is not usable
        // afterwards.
        AddChildren(child, &sub);
        group->groups.append(std::move(sub));
    }
}

} // namespace

bool IsSecretName(const QString &name)
{
    static const QStringList kSecretWords{QStringLiteral("password"), QStringLiteral("pin"),
                                          QStringLiteral("secret"),   QStringLiteral("cvv"),
                                          QStringLiteral("cvc"),      QStringLiteral("puk"),
                                          QStringLiteral("totp"),     QStringLiteral("key")};
    const QString lower = name.toLower();
    // Matches parts of words in any letter case: "API Key" matches through "key", and so does
    // "Shipping" through "pin". Here a match just makes the custom field protected.
    return std::any_of(kSecretWords.cbegin(), kSecretWords.cend(),
                       [&lower](const QString &word) { return lower.contains(word); });
}

KdbxDatabase KdbxFromSafe(const SafeDocument &document, const QString &rootName)
{
    KdbxDatabase database;
    database.name = rootName;
    database.root.name = rootName;
    AddChildren(CardsElement(document), &database.root);
    return database;
}
