#pragma once

#include "interop/CsvFormat.h"

#include "document/NodeHandle.h"
#include "document/SafeDocument.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// Between a safe and the CSV layout of KeePassXC: the records of its cards for an export,
// and the categories and cards an import makes of records.

// Gives `take` the header and then one record per card, in the order of the tree, each made
// only when the one before it has been taken; each card's group is its category path below
// the root group. Stops at the first record `take` refuses, and says whether all were taken.
[[nodiscard]] bool TakeSafeRecords(const NodeHandle &cards,
                                   const std::function<bool(const CsvRecord &)> &take);

// Builds the categories of an import on the way, each made once, in order of first use.
class CategoryMaker
{
public:
    CategoryMaker(const SafeDocument &document, const NodeHandle &cards);

    // The category of a group field: its path less the first element, the root group. The
    // root group's own entries go into a category named after it, as a card needs one.
    NodeHandle CategoryOf(const QString &group);
    // How many categories were made.
    int Made() const { return int(m_made.size()); }

private:
    SafeDocument m_document;
    NodeHandle m_cards;
    QHash<QString, NodeHandle> m_made;
};

// Appends the card of a record to the category; false when memory ran out.
[[nodiscard]] bool AddCsvCard(const SafeDocument &document, NodeHandle category,
                              const CsvRecord &record);
