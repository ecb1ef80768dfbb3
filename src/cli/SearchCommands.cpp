// search: the paths of the categories and cards whose name, or with --values a value,
// holds a text.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/JsonOutput.h"
#include "cli/SafeAccess.h"

#include "document/DocumentAccess.h"
#include "document/ExactUtf8.h"
#include "document/ItemTrail.h"
#include "document/NodeList.h"
#include "document/Schema.h"
#include "document/TreePath.h"
#include "document/Utf8Text.h"
#include "resources/Texts.h"

#include <string>
#include <string_view>

namespace {

// What a search looks for, and where.
struct SearchRule
{
    // Must not be empty, since QString::contains finds an empty text in every string; RunSearch
    // checks this before it starts a search.
    QString text;
    Qt::CaseSensitivity letterCase = Qt::CaseSensitive;
    bool values = false;
};

// One found item: the names down to it, its own last, and what matched. The names are
// the document's own UTF-8, so a hit costs no copy of a name, however long.
struct SearchHit
{
    TrailNames names;
    bool isCard = false;
    ItemMatches matches;
};

// Passwords, their history and one-time password secrets are never searched, so a search
// cannot probe them.
bool IsSecretValue(std::string_view name)
{
    static const std::string password = Schema::kPasswordValue.toStdString();
    static const std::string oldPassword = Schema::kOldPasswordPrefix.toStdString();
    static const std::string oneTime = Schema::kOneTimePasswordValue.toStdString();
    return name == password || name.starts_with(oldPassword) || name == oneTime;
}

// The names of a card's values that hold the text, looked for in the document's UTF-8.
QStringList MatchingCardValues(const pugi::xml_node &card, const Utf8Text::Needle &needle)
{
    QStringList names;
    std::string joined;
    ForEachCardValue(card, [&](const pugi::xml_node &value) {
        const std::string_view name = NameUtf8(value);
        if (!IsSecretValue(name) && needle.FoundIn(TextUtf8(value, joined)))
            names.append(TextFromUtf8(QByteArrayView(name.data(), qsizetype(name.size()))));
    });
    return names;
}

// A category's description, the one row it has.
QStringList MatchingDescription(const NodeHandle &category, const SearchRule &rule)
{
    const AttributeText description = GetAttributeText(category, Schema::kDescriptionAttribute);
    if (description.code == DomCode::Ok && description.text.contains(rule.text, rule.letterCase))
        return {Schema::kDescriptionRow};
    return {};
}

// Every item is looked at in the document's UTF-8; a hit keeps where its names are.
std::vector<SearchHit> Search(const NodeHandle &cards, const SearchRule &rule)
{
    const Utf8Text::Needle needle(rule.text, rule.letterCase);
    std::vector<SearchHit> hits;
    ItemTrail trail;
    static_cast<void>(WalkDocumentItems(cards, [&](const DocumentItem &item) {
        trail.Enter(item);
        const bool nameMatches = needle.FoundIn(item.name);
        QStringList valueNames;
        if (rule.values && item.isCard)
            valueNames = MatchingCardValues(item.node, needle);
        else if (rule.values)
            valueNames = MatchingDescription(NodeHandle(cards.Document(), item.node), rule);
        if (nameMatches || !valueNames.isEmpty())
            hits.push_back({trail.Names(), item.isCard, {nameMatches, valueNames}});
        return true;
    }));
    return hits;
}

CliStatus WriteHitsJson(const std::vector<SearchHit> &hits)
{
    OutputPieces out;
    JsonWriter json(out);
    json.BeginObject();
    json.Key("items");
    json.BeginArray();
    for (const SearchHit &hit : hits)
        WriteItemJson(json, hit.names, hit.isCard, &hit.matches);
    json.EndArray();
    json.EndObject();
    return out.Finish();
}

// One path a line, a category's ending in "/".
CliStatus WriteHitLines(const std::vector<SearchHit> &hits)
{
    OutputPieces out;
    for (const SearchHit &hit : hits) {
        ForEachPathPiece(hit.names, [&out](std::string_view piece) { out.Append(piece); });
        out.Append(hit.isCard ? "\n" : "/\n");
    }
    return out.Finish();
}

} // namespace

CliStatus RunSearch(const CommandContext &context)
{
    const SearchRule rule{context.arguments.at(1),
                          context.options.isSet(CliOption::kIgnoreCase) ? Qt::CaseInsensitive
                                                                        : Qt::CaseSensitive,
                          context.options.isSet(CliOption::kValues)};
    if (rule.text.isEmpty())
        return CliStatus::Failure(ExitCode::Usage, Texts::kEnterSearchText);
    return ReadSafeCards(context, [&context, &rule](const NodeHandle &cards) {
        const std::vector<SearchHit> hits = Search(cards, rule);
        if (context.options.isSet(CliOption::kJson))
            return WriteHitsJson(hits);
        if (hits.empty()) {
            Remark(context, Texts::kNotFound);
            return CliStatus::Success();
        }
        return WriteHitLines(hits);
    });
}
