#pragma once

#include "cli/CliStatus.h"
#include "cli/JsonWriter.h"
#include "document/ItemTrail.h"
#include "document/NodeHandle.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Whether a JSON document carries the texts of values or only their names.
enum class ValueTexts { Hidden, Shown };

// What search adds to an item: whether its name holds the text, and the names of the
// values that do.
struct ItemMatches
{
    bool nameMatches = false;
    QStringList valueNames;
};

// The entry of one category or card, the last of the names: "depth", "kind" ("category"
// or "card"), "name" and "path", with a search's "nameMatches" and "valueMatches".
void WriteItemJson(JsonWriter &json, const TrailNames &names, bool isCard,
                   const ItemMatches *matches = nullptr);
// The document of ls: "items", every category and card in the order of the listing,
// written from the document's UTF-8 as it is walked.
CliStatus WriteTreeJson(const NodeHandle &cards);
// The document of show: "kind" ("card", "category" or "top level"), "name", "path" and
// "values", each with "name" and, when shown, "value". A category's only value is its
// "Description".
CliStatus WriteShowJson(const QString &path, const NodeHandle &node, bool isTopLevel,
                        ValueTexts texts);

// Prints the document on standard output, indented, ending with a line break.
CliStatus WriteJson(const QJsonObject &document);
