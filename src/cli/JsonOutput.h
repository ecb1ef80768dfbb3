#pragma once

#include "cli/CliStatus.h"
#include "document/TreePath.h"
#include "document/NodeHandle.h"

#include <QJsonObject>
#include <QString>

// Whether a JSON document carries the texts of values or only their names.
enum class ValueTexts { Hidden, Shown };

// The entry of one category or card: "path", "name", "kind" ("category" or "card") and
// "depth".
QJsonObject ItemJson(const TreeItem &item);
// The document of ls: "items", every category and card in the order of the listing.
QJsonObject TreeJson(const NodeHandle &cards);
// The document of show: "path", "kind" ("card", "category" or "top level") and "values",
// each with "name" and, when shown, "value". A category's only value is its
// "Description".
QJsonObject ShowJson(const QString &path, const NodeHandle &node, bool isTopLevel,
                     ValueTexts texts);

// Prints the document on standard output, indented, ending with a line break.
CliStatus WriteJson(const QJsonObject &document);
