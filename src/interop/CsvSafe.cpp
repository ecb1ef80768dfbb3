/*
 * Walks a safe's tree to make export records, and builds categories and cards in a document from
 * imported ones. On the way out, TakeSafeRecords hands over the header and then a record for each
 * card. On the way in, CategoryMaker turns a record's group into a category handle, and AddCsvCard
 * fills a card and appends it there, so the category has to be made first.
 */
#include "interop/CsvSafe.h"

#include "interop/CsvCards.h"
#include "document/TreePath.h"

#include "document/DocumentAccess.h"
#include "document/NodeList.h"
#include "document/PathName.h"
#include "document/Schema.h"

namespace {

// The group written for the top level, as KeePassXC names its root group.
const QString kRootGroup = QStringLiteral("Root");

QList<NamedValue> CardValues(const NodeHandle &card)
{
    QList<NamedValue> values;
    for (const NodeHandle &value : CardValueNodes(card)) {
        values.append({NameOf(value), value.Text()});
    }
    return values;
}

} // namespace

bool TakeSafeRecords(const NodeHandle &cards, const std::function<bool(const CsvRecord &)> &take)
{
    bool taken = take(CsvHeader());
    WalkTree(cards, [&taken, &take](const TreeItem &item) {
        // The callback returns nothing to WalkTree, so after a refusal the items still to come are
        // passed over here.
        if (!taken || !IsCard(item.node))
            return;
        // The path less the card's own name is the group below the root.
        const qsizetype groupLength = item.path.size() - EscapeName(item.name).size();
        // For a card "Mail" at "Web/Mail" the length is 8 - 4, so "Web/" is kept and the record's
        // group becomes "Root/Web".
        const QString group = kRootGroup + u'/' + item.path.left(groupLength);
        taken = take(CardRecord(item.depth == 0 ? kRootGroup : group.chopped(1), item.name,
                                CardValues(item.node)));
    });
    return taken;
}

CategoryMaker::CategoryMaker(const SafeDocument &document, const NodeHandle &cards)
    : m_document(document)
    , m_cards(cards)
{}

NodeHandle CategoryMaker::CategoryOf(const QString &group)
{
    QStringList names = SplitNames(group);
    if (names.size() > 1)
        names.removeFirst();
    if (names.isEmpty())
        names.append(kRootGroup);
    NodeHandle parent = m_cards;
    QString path;
    for (const QString &name : names) {
        // The key is the whole path, so "A/Mail/" and "B/Mail/" stay two categories.
        path += EscapeName(name) + u'/';
        NodeHandle &category = m_made[path];
        if (category.IsNull()) {
            category = NewCategory(m_document, name, QString());
            category = parent.AppendChild(category);
        }
        parent = category;
    }
    return parent;
}

bool AddCsvCard(const SafeDocument &document, NodeHandle category, const CsvRecord &record)
{
    NodeHandle card = document.NewElement(Schema::kCardElement);
    if (card.IsNull()
        || SetAttributeText(card, Schema::kNameAttribute, record.at(CsvField::Title))
               != DomCode::Ok)
        return false;
    for (const NamedValue &value : RecordValues(record)) {
        if (card.AppendChild(NewValue(document, value.name, value.text)).IsNull())
            return false;
    }
    // The card joins the category only once it is filled, so a failure above leaves no half-made
    // card there.
    return !category.IsNull() && !category.AppendChild(card).IsNull();
}
