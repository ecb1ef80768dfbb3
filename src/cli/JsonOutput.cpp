/*
 * Writes JSON answers to standard output. The tree and show documents go through a JsonWriter into
 * OutputPieces as they are made, and the caller gets the status that Finish returns. WriteJson
 * takes the other route and turns a finished QJsonObject into one indented string. The writer does
 * not sort, so the functions here must call Key in alphabetical order to match what QJsonObject
 * would give.
 */
#include "cli/JsonOutput.h"

#include "cli/SafeAccess.h"
#include "document/DocumentAccess.h"
#include "document/ItemWalk.h"
#include "document/NodeList.h"
#include "document/Schema.h"

#include <QJsonDocument>

namespace {

std::string_view KindText(bool isCard)
{
    return isCard ? "card" : "category";
}

void WriteValueJson(JsonWriter &json, const QString &name, const QString &text, ValueTexts texts)
{
    json.BeginObject();
    json.Key("name");
    json.Text(name);
    if (texts == ValueTexts::Shown) {
        json.Key("value");
        json.Text(text);
    }
    json.EndObject();
}

void WriteValuesJson(JsonWriter &json, const NodeHandle &node, ValueTexts texts)
{
    json.Key("values");
    json.BeginArray();
    if (IsCard(node)) {
        for (const NodeHandle &value : CardValueNodes(node)) {
            // The text of a hidden value is not fetched from the node at all; a shown one is wiped
            // as soon as it has been written.
            QString text = texts == ValueTexts::Shown ? value.Text() : QString();
            WriteValueJson(json, NameOf(value), text, texts);
            WipeText(text);
        }
    } else {
        WriteValueJson(json, Schema::kDescriptionRow, DescriptionOf(node), texts);
    }
    json.EndArray();
}

} // namespace

void WriteItemJson(JsonWriter &json, const TrailNames &names, bool isCard,
                   const ItemMatches *matches)
{
    json.BeginObject();
    json.Key("depth");
    // Counts the names above the item: Web alone gives 0, Web/Mail/Work gives 2. The names must
    // not be empty, since back() is read below.
    json.Number(qint64(names.size()) - 1);
    json.Key("kind");
    json.Text(KindText(isCard));
    json.Key("name");
    json.Text(names.back());
    if (matches) {
        json.Key("nameMatches");
        json.Boolean(matches->nameMatches);
    }
    json.Key("path");
    json.BeginText();
    // The pieces go straight into the open text, so the path is not joined into a string of its
    // own first.
    ForEachPathPiece(names, [&json](std::string_view piece) { json.TextPiece(piece); });
    json.EndText();
    if (matches) {
        json.Key("valueMatches");
        json.BeginArray();
        for (const QString &name : matches->valueNames)
            json.Text(name);
        json.EndArray();
    }
    json.EndObject();
}

CliStatus WriteTreeJson(const NodeHandle &cards)
{
    OutputPieces out;
    JsonWriter json(out);
    json.BeginObject();
    json.Key("items");
    json.BeginArray();
    ItemTrail trail;
    // The walk's own result is dropped because the status returned below is the output's, taken
    // from Finish.
    static_cast<void>(WalkDocumentItems(cards, [&](const DocumentItem &item) {
        trail.Enter(item);
        WriteItemJson(json, trail.Names(), item.isCard);
        return out.Ok();
    }));
    json.EndArray();
    json.EndObject();
    return out.Finish();
}

CliStatus WriteShowJson(const QString &path, const NodeHandle &node, bool isTopLevel,
                        ValueTexts texts)
{
    OutputPieces out;
    JsonWriter json(out);
    json.BeginObject();
    json.Key("kind");
    json.Text(isTopLevel ? std::string_view("top level") : KindText(IsCard(node)));
    if (!isTopLevel) {
        json.Key("name");
        json.Text(NameOf(node));
    }
    json.Key("path");
    json.Text(path);
    // The top level has no values of its own but still gets an empty array, so a reader finds the
    // key for every kind.
    if (isTopLevel) {
        json.Key("values");
        json.BeginArray();
        json.EndArray();
    } else {
        WriteValuesJson(json, node, texts);
    }
    json.EndObject();
    return out.Finish();
}

CliStatus WriteJson(const QJsonObject &document)
{
    return WriteOutput(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
}
