#include "cli/JsonOutput.h"

#include "cli/SafeAccess.h"
#include "document/DocumentAccess.h"
#include "document/NodeList.h"
#include "document/Schema.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kPathKey = QStringLiteral("path");
const QString kNameKey = QStringLiteral("name");
const QString kKindKey = QStringLiteral("kind");
const QString kDepthKey = QStringLiteral("depth");
const QString kItemsKey = QStringLiteral("items");
const QString kValuesKey = QStringLiteral("values");
const QString kValueKey = QStringLiteral("value");

QString KindText(const NodeHandle &node)
{
    return IsCard(node) ? QStringLiteral("card") : QStringLiteral("category");
}

QJsonObject ValueJson(const QString &name, const QString &text, ValueTexts texts)
{
    QJsonObject value{{kNameKey, name}};
    if (texts == ValueTexts::Shown)
        value.insert(kValueKey, text);
    return value;
}

QJsonArray CardValues(const NodeHandle &card, ValueTexts texts)
{
    QJsonArray values;
    for (const NodeHandle &value : CardValueNodes(card)) {
        values.append(ValueJson(NameOf(value), value.Text(), texts));
    }
    return values;
}

} // namespace

QJsonObject ItemJson(const TreeItem &item)
{
    return {{kPathKey, item.path},
            {kNameKey, item.name},
            {kKindKey, KindText(item.node)},
            {kDepthKey, item.depth}};
}

QJsonObject TreeJson(const NodeHandle &cards)
{
    QJsonArray items;
    WalkTree(cards, [&items](const TreeItem &item) { items.append(ItemJson(item)); });
    return {{kItemsKey, items}};
}

QJsonObject ShowJson(const QString &path, const NodeHandle &node, bool isTopLevel, ValueTexts texts)
{
    if (isTopLevel)
        return {
            {kPathKey, path}, {kKindKey, QStringLiteral("top level")}, {kValuesKey, QJsonArray()}};
    QJsonObject shown{{kPathKey, path}, {kNameKey, NameOf(node)}, {kKindKey, KindText(node)}};
    if (IsCard(node)) {
        shown.insert(kValuesKey, CardValues(node, texts));
        return shown;
    }
    const QString description = DescriptionOf(node);
    shown.insert(kValuesKey, QJsonArray{ValueJson(Schema::kDescriptionRow, description, texts)});
    return shown;
}

CliStatus WriteJson(const QJsonObject &document)
{
    return WriteOutput(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
}
