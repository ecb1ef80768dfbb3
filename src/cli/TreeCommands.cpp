// The commands that read and grow the tree: ls, show, add-card and add-category.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/JsonOutput.h"
#include "cli/SafeAccess.h"
#include "document/TreePath.h"

#include "document/CardTemplates.h"
#include "document/DocumentAccess.h"
#include "document/ItemWalk.h"
#include "document/PathName.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "session/Settings.h"

namespace {

// Has to be a name FindCardTemplate knows, or adding a card without the template option would fail
// as an unknown template.
const QString kDefaultTemplate = QStringLiteral("Empty");

// The node is for use only when the status is Ok; each failure in FindCategory leaves it null.
struct [[nodiscard]] CategoryTarget
{
    CliStatus status;
    NodeHandle node;
};

// Whether a new item may go to the top level, the Cards element.
enum class TopLevel { Allowed, Refused };

// The category a path names, for a new item to go into.
CategoryTarget FindCategory(const SafeDocument &document, const QString &path, TopLevel topLevel)
{
    const NodeHandle cards = CardsElement(document);
    if (cards.IsNull())
        return {CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNoCardsElement), {}};
    const QStringList names = SplitPath(path);
    // No names means the top level itself. It is refused before the path is resolved, so a card
    // gets a sentence of its own here and not one about a path that does not exist.
    if (names.isEmpty() && topLevel == TopLevel::Refused)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kCardOnlyInCategory), {}};
    const NodeHandle node = ResolvePath(cards, names);
    if (node.IsNull())
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNoSuchPath.arg(path)), {}};
    // A path may well lead to a card, but new items go only into categories.
    if (IsCard(node))
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNotACategory.arg(path)), {}};
    return {CliStatus::Success(), node};
}

// The placeholder does not depend on the value, so a hidden row does not even show whether its
// value is empty.
QString ValueLine(const QString &name, const QString &value, bool showValues)
{
    return VisibleText(name) + QStringLiteral(": ")
           + (showValues ? VisibleText(value) : Texts::kHiddenValue) + QLatin1Char('\n');
}

// The rows the value list shows for a node: a card's values in document order, or a
// category's single description row.
QString ValueLines(const NodeHandle &node, bool showValues)
{
    if (!IsCard(node)) {
        return ValueLine(Schema::kDescriptionRow, DescriptionOf(node), showValues);
    }
    QString lines;
    for (const NodeHandle &value : CardValueNodes(node)) {
        lines += ValueLine(NameOf(value), value.Text(), showValues);
    }
    return lines;
}

// The text of one value, as it is, for a script to take in with $(...).
CliStatus WriteAttribute(const NodeHandle &node, bool isTopLevel, const QString &path,
                         const QString &name)
{
    // The top level is not a card either, so it has to be ruled out by name; otherwise it would be
    // answered like a category with a description.
    if (!isTopLevel && !IsCard(node) && name == Schema::kDescriptionRow)
        return WriteOutput(DescriptionOf(node));
    // The null handle lets the top level, and a category asked for anything but its description,
    // end in the same failure as a card that lacks the value.
    const NodeHandle value = isTopLevel || !IsCard(node) ? NodeHandle() : FindCardValue(node, name);
    if (value.IsNull())
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kNoSuchValue.arg(path, name));
    // Written without VisibleText and without an added line break, unlike the rows of ValueLine.
    return WriteOutput(value.Text());
}

// The names in table order, for the sentence that refuses an unknown template.
QString TemplateNames()
{
    QStringList names;
    for (int row = 0; row < kCardTemplateCount; ++row)
        names.append(QString::fromUtf16(CardTemplates[row].name));
    return names.join(QStringLiteral(", "));
}

} // namespace

CliStatus RunList(const CommandContext &context)
{
    const LoadedSafe safe = LoadSafe(context.arguments.at(0), context.codePage,
                                     CliTexts::kPasswordPrompt, SafeUse::Read);
    if (!safe.status.Ok())
        return safe.status;
    if (context.options.isSet(CliOption::kJson))
        return WriteTreeJson(CardsElement(safe.document));
    // Starts as success, so a listing that hands over no piece still succeeds.
    CliStatus written = CliStatus::Success();
    // The callback returns false once a piece could not be written, and the reason stays in
    // `written`. That is the status returned below, so the result of WriteListing itself can be
    // dropped.
    static_cast<void>(
        WriteListing(CardsElement(safe.document), [&written](const QByteArray &piece) {
            written = WriteOutputUtf8(piece);
            return written.Ok();
        }));
    return written;
}

CliStatus RunShow(const CommandContext &context)
{
    const QString &path = context.arguments.at(1);
    const LoadedSafe safe = LoadSafe(context.arguments.at(0), context.codePage,
                                     CliTexts::kPasswordPrompt, SafeUse::Read);
    if (!safe.status.Ok())
        return safe.status;
    const QStringList names = SplitPath(path);
    const NodeHandle node = ResolvePath(CardsElement(safe.document), names);
    if (node.IsNull())
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kNoSuchPath.arg(path));
    const bool showValues = context.options.isSet(CliOption::kShowValues);
    // Asking for one value by name prints it whether or not values are to be shown, and takes
    // precedence over the JSON option.
    if (context.options.isSet(CliOption::kAttribute))
        return WriteAttribute(node, names.isEmpty(), path,
                              context.options.value(CliOption::kAttribute));
    // Comes before the check for the top level, so JSON output is written for the top level too,
    // where the plain form prints nothing.
    if (context.options.isSet(CliOption::kJson)) {
        return WriteShowJson(path, node, names.isEmpty(),
                             showValues ? ValueTexts::Shown : ValueTexts::Hidden);
    }
    if (names.isEmpty())
        return CliStatus::Success(); // the top level, like the tree's root, has no values
    return WriteOutput(ValueLines(node, showValues));
}

// What can be judged from the arguments alone, the template and the name, is checked before
// LoadSafe, so such a mistake is reported without opening the safe. The category can be looked up
// only in the loaded document.
CliStatus RunAddCard(const CommandContext &context)
{
    const QString &cardName = context.arguments.at(2);
    const QString templateName = context.options.isSet(CliOption::kTemplate)
                                     ? context.options.value(CliOption::kTemplate)
                                     : kDefaultTemplate;
    const int row = FindCardTemplate(templateName);
    if (row < 0)
        return CliStatus::Failure(ExitCode::Usage,
                                  CliTexts::kUnknownTemplate.arg(templateName, TemplateNames()));
    if (cardName.isEmpty())
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kEmptyCardName);
    if (CliStatus storable = CheckStorable(cardName, CliTexts::kUnstorableInName); !storable.Ok())
        return storable;
    const QString &safePath = context.arguments.at(0);
    // SafeUse::Read is not passed here as it is in RunList and RunShow, because this command
    // writes the safe back.
    const LoadedSafe safe = LoadSafe(safePath, context.codePage, CliTexts::kPasswordPrompt);
    if (!safe.status.Ok())
        return safe.status;
    const CategoryTarget category
        = FindCategory(safe.document, context.arguments.at(1), TopLevel::Refused);
    if (!category.status.Ok())
        return category.status;
    // The user's saved generator settings are handed to the template through GeneratorSource.
    const GeneratorSettings generator = LoadSettings().generator;
    const MakeCardResult made
        = MakeCardFromTemplate(row, cardName, category.node, GeneratorSource(generator));
    if (made.code != DomCode::Ok || made.card.IsNull())
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotAdd);
    // The card was made under a node of this document, so storing the document stores the card.
    // Each failure above returns before this call, leaving the new card out of the file.
    return StoreSafe(safe, safe.document);
}

// Follows the order of RunAddCard: name and description are checked first, then the safe is
// loaded, changed in memory and stored. Unlike a card, a category may also go to the top level.
CliStatus RunAddCategory(const CommandContext &context)
{
    const QString &name = context.arguments.at(2);
    if (name.isEmpty())
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kEmptyCategoryName);
    if (CliStatus storable = CheckStorable(name, CliTexts::kUnstorableInName); !storable.Ok())
        return storable;
    // An option that was not given, and has no default, reads as an empty text, which passes
    // through the same check as a given one.
    const QString description = context.options.value(CliOption::kDescription);
    if (CliStatus storable = CheckStorable(description, CliTexts::kUnstorableInText);
        !storable.Ok())
        return storable;
    const QString &safePath = context.arguments.at(0);
    const LoadedSafe safe = LoadSafe(safePath, context.codePage, CliTexts::kPasswordPrompt);
    if (!safe.status.Ok())
        return safe.status;
    CategoryTarget parent = FindCategory(safe.document, context.arguments.at(1), TopLevel::Allowed);
    if (!parent.status.Ok())
        return parent.status;
    const NodeHandle category = NewCategory(safe.document, name, description);
    // A new category is not yet part of the tree; appending it to the parent puts it there. The
    // order of the two tests keeps a null node from being appended.
    if (category.IsNull() || parent.node.AppendChild(category).IsNull())
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotAdd);
    return StoreSafe(safe, safe.document);
}
