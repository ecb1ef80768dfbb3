/*
 * Searches CSV records and JSON items for the first text a safe cannot store and builds the
 * sentence that names its place. InObject and InValue call each other to walk nested JSON depth
 * first, lengthening the place as they descend, and each text they meet ends up in UnstorableText.
 * An empty string means nothing was found, so the first non-empty result is passed straight up and
 * stops the walk.
 */
#include "interop/ImportCheck.h"

#include "document/XmlCharacterSearch.h"
#include "document/XmlCharacters.h"
#include "interop/ImportTexts.h"

#include <QJsonArray>

namespace {

QString InValue(const QJsonValue &value, const QString &place, const QString &name,
                qsizetype number);

QString Where(const QString &name, qsizetype number, const QString &place)
{
    return ImportTexts::kUnstorableInItem.arg(name).arg(number).arg(place);
}

QString InObject(const QJsonObject &object, const QString &place, const QString &name,
                 qsizetype number)
{
    for (auto member = object.begin(); member != object.end(); ++member) {
        // Inside "login" the key "password" gives "login.password"; at the item's top the place is
        // empty and the key stands without a dot.
        const QString inner = place.isEmpty() ? member.key() : place + u'.' + member.key();
        QString problem = ImportCheck::UnstorableText(member.key(), Where(name, number, inner));
        if (problem.isEmpty())
            problem = InValue(member.value(), inner, name, number);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

QString InValue(const QJsonValue &value, const QString &place, const QString &name,
                qsizetype number)
{
    if (value.isString())
        return ImportCheck::UnstorableText(value.toString(), Where(name, number, place));
    if (value.isObject())
        return InObject(value.toObject(), place, name, number);
    // Numbers, booleans and null carry no text, so they have nothing to check.
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    for (qsizetype index = 0; index < array.size(); ++index) {
        // Array places count from 0, unlike records and unnamed columns: the second element of
        // "fields" is "fields[1]".
        QString problem
            = InValue(array.at(index), place + QStringLiteral("[%1]").arg(index), name, number);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace

QString ImportCheck::UnstorableText(const QString &text, const QString &where)
{
    const std::optional<UnstorableCharacter> found = FirstUnstorableCharacter(text);
    if (!found)
        return {};
    return ImportTexts::kUnstorableCharacter.arg(where, CharacterNumber(found->code))
        .arg(found->position);
}

QString ImportCheck::UnstorableInRecords(const QString &name, const CsvRecord &header,
                                         const QList<CsvRecord> &records)
{
    for (qsizetype index = 0; index < records.size(); ++index) {
        const CsvRecord &record = records.at(index);
        for (qsizetype field = 0; field < record.size(); ++field) {
            // A record may be longer than the header; with three header names, its fourth field
            // has index 3 and is called "4".
            const QString column
                = field < header.size() ? header.at(field) : QString::number(field + 1);
            // Records are counted as a person counts the file's lines, the header first.
            QString problem = UnstorableText(
                record.at(field),
                ImportTexts::kUnstorableInField.arg(name).arg(index + 2).arg(column));
            if (!problem.isEmpty())
                return problem;
        }
    }
    return {};
}

QString ImportCheck::UnstorableInItem(const QString &name, qsizetype number,
                                      const QJsonObject &item)
{
    return InObject(item, QString(), name, number);
}
