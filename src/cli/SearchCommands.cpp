// search: the paths of the categories and cards whose name, or with --values a value,
// holds a text.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/JsonOutput.h"
#include "cli/SafeAccess.h"
#include "document/TreePath.h"

#include "document/DocumentAccess.h"
#include "document/NodeList.h"
#include "document/Schema.h"
#include "resources/Texts.h"

#include <QJsonArray>

namespace {

// What a search looks for, and where.
struct SearchRule
{
    QString text;
    Qt::CaseSensitivity letterCase = Qt::CaseSensitive;
    bool values = false;
};

// One found item and the names of the values that hold the text.
struct SearchHit
{
    TreeItem item;
    bool nameMatches = false;
    QStringList valueNames;
};

// Passwords, their history and one-time password secrets are never searched, so a search
// cannot probe them.
bool IsSecretValue(const QString &name)
{
    return name == Schema::kPasswordValue || name.startsWith(Schema::kOldPasswordPrefix)
           || name == Schema::kOneTimePasswordValue;
}

QStringList MatchingValues(const NodeHandle &node, const SearchRule &rule)
{
    QStringList names;
    if (!IsCard(node)) {
        const AttributeText description = GetAttributeText(node, Schema::kDescriptionAttribute);
        if (description.code == DomCode::Ok
            && description.text.contains(rule.text, rule.letterCase))
            names.append(Schema::kDescriptionRow);
        return names;
    }
    for (const NodeHandle &value : CardValueNodes(node)) {
        const QString valueName = NameOf(value);
        if (!IsSecretValue(valueName) && value.Text().contains(rule.text, rule.letterCase))
            names.append(valueName);
    }
    return names;
}

std::vector<SearchHit> Search(const NodeHandle &cards, const SearchRule &rule)
{
    std::vector<SearchHit> hits;
    WalkTree(cards, [&](const TreeItem &item) {
        SearchHit hit{item, item.name.contains(rule.text, rule.letterCase), {}};
        if (rule.values)
            hit.valueNames = MatchingValues(item.node, rule);
        if (hit.nameMatches || !hit.valueNames.isEmpty())
            hits.push_back(hit);
    });
    return hits;
}

QJsonObject HitsJson(const std::vector<SearchHit> &hits)
{
    QJsonArray items;
    for (const SearchHit &hit : hits) {
        QJsonObject entry = ItemJson(hit.item);
        entry.insert(QStringLiteral("nameMatches"), hit.nameMatches);
        entry.insert(QStringLiteral("valueMatches"), QJsonArray::fromStringList(hit.valueNames));
        items.append(entry);
    }
    return {{QStringLiteral("items"), items}};
}

QString HitLines(const std::vector<SearchHit> &hits)
{
    QString lines;
    for (const SearchHit &hit : hits)
        lines += hit.item.path + (IsCard(hit.item.node) ? QString() : QStringLiteral("/")) + u'\n';
    return lines;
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
            return WriteJson(HitsJson(hits));
        if (hits.empty()) {
            Remark(context, Texts::kNotFound);
            return CliStatus::Success();
        }
        return WriteOutput(HitLines(hits));
    });
}
