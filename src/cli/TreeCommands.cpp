// The commands that read and grow the tree: ls, show, add-card and add-category.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/SafeAccess.h"
#include "cli/TreePath.h"

#include "document/CardTemplates.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "session/Settings.h"

namespace {

// Must be a name FindCardTemplate knows, or add-card without a template option ends with the
// unknown template error.
const QString kDefaultTemplate = QStringLiteral("Empty");

// The node is set only when the status is a success, so callers test the status before they use
// the node.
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
    // Has to come before ResolvePath, which answers an empty list with the Cards element itself:
    // for "/" a card would otherwise land on the top level.
    if (names.isEmpty() && topLevel == TopLevel::Refused)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kCardOnlyInCategory), {}};
    const NodeHandle node = ResolvePath(cards, names);
    if (node.IsNull())
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNoSuchPath.arg(path)), {}};
    // ResolvePath accepts a card as the last name, so "Web/Mail" gets this far when Mail is a
    // card, and must be refused as a place for new items.
    if (IsCard(node))
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNotACategory.arg(path)), {}};
    return {CliStatus::Success(), node};
}

// An attribute that cannot be read comes out as empty text, so its row is still printed rather
// than the whole command failing.
QString AttributeOrEmpty(const NodeHandle &node, const QString &attribute)
{
    AttributeText text = GetAttributeText(node, attribute);
    return text.code == DomCode::Ok ? text.text : QString();
}

// The hidden text replaces the value whatever it holds, so the output gives away neither its
// length nor whether it is empty.
QString ValueLine(const QString &name, const QString &value, bool showValues)
{
    return name + QStringLiteral(": ") + (showValues ? value : Texts::kHiddenValue)
           + QLatin1Char('\n');
}

// The rows the value list shows for a node: a card's values in document order, or a
// category's single description row.
QString ValueLines(const NodeHandle &node, bool showValues)
{
    if (!IsCard(node)) {
        return ValueLine(Schema::kDescriptionRow,
                         AttributeOrEmpty(node, Schema::kDescriptionAttribute), showValues);
    }
    QString lines;
    const NodeList values = node.Children();
    for (int index = 0; index < values.Count(); ++index) {
        const NodeHandle value = values.Item(index);
        lines
            += ValueLine(AttributeOrEmpty(value, Schema::kNameAttribute), value.Text(), showValues);
    }
    return lines;
}

// The names in table order, joined for the unknown template message so the user can see what to
// choose from.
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
    const LoadedSafe safe
        = LoadSafe(context.arguments.at(0), context.codePage, CliTexts::kPasswordPrompt);
    if (!safe.status.Ok())
        return safe.status;
    // A safe without a Cards element is no error here: TreeLines gives an empty list for a null
    // node, and the command succeeds with no output.
    const QStringList lines = TreeLines(CardsElement(safe.document));
    // Without this test an empty tree would print one blank line, because the last line break is
    // added after the join.
    if (lines.isEmpty())
        return CliStatus::Success();
    return WriteOutput(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

CliStatus RunShow(const CommandContext &context)
{
    const QString &path = context.arguments.at(1);
    const LoadedSafe safe
        = LoadSafe(context.arguments.at(0), context.codePage, CliTexts::kPasswordPrompt);
    if (!safe.status.Ok())
        return safe.status;
    const QStringList names = SplitPath(path);
    const NodeHandle node = ResolvePath(CardsElement(safe.document), names);
    // Tested before the empty list of names, so a safe without a Cards element fails even for "/",
    // where ResolvePath hands back the null node it was given.
    if (node.IsNull())
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kNoSuchPath.arg(path));
    if (names.isEmpty())
        return CliStatus::Success(); // the top level, like the tree's root, has no values
    return WriteOutput(ValueLines(node, context.options.isSet(CliOption::kShowValues)));
}

// Checks what it can from the arguments alone before it loads the safe, so a mistyped template or
// an empty name is reported without a password prompt. The file is written only as the last step,
// after the card was added to the document in memory.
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
    const QString &safePath = context.arguments.at(0);
    const LoadedSafe safe = LoadSafe(safePath, context.codePage, CliTexts::kPasswordPrompt);
    if (!safe.status.Ok())
        return safe.status;
    const CategoryTarget category
        = FindCategory(safe.document, context.arguments.at(1), TopLevel::Refused);
    if (!category.status.Ok())
        return category.status;
    const GeneratorSettings generator = LoadSettings().generator;
    // The category node belongs to safe.document, so a card made under it is part of what
    // StoreSafe writes below, although safe itself is const.
    const MakeCardResult made
        = MakeCardFromTemplate(row, cardName, category.node, GeneratorSource(generator));
    // Both the code and the node are tested; returning here leaves the file as it was.
    if (made.code != DomCode::Ok || made.card.IsNull())
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotAdd);
    // The password that opened the safe is passed on, so the user is not asked for it a second
    // time.
    return StoreSafe(safe.document, safePath, safe.password, context.codePage);
}

// Follows the same order as RunAddCard: arguments, loading, target, change in memory, then the
// write.
CliStatus RunAddCategory(const CommandContext &context)
{
    const QString &name = context.arguments.at(2);
    if (name.isEmpty())
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kEmptyCategoryName);
    const QString &safePath = context.arguments.at(0);
    const LoadedSafe safe = LoadSafe(safePath, context.codePage, CliTexts::kPasswordPrompt);
    if (!safe.status.Ok())
        return safe.status;
    // Unlike a card, a category may go to the top level, so "/" gives the Cards element as the
    // parent.
    CategoryTarget parent = FindCategory(safe.document, context.arguments.at(1), TopLevel::Allowed);
    if (!parent.status.Ok())
        return parent.status;
    const NodeHandle category
        = NewCategory(safe.document, name, context.options.value(CliOption::kDescription));
    // The new node is not in the tree until AppendChild puts it there. The null test stands first
    // so a category that could not be made is never appended, and a null result from AppendChild
    // also stops the command before the file is written.
    if (category.IsNull() || parent.node.AppendChild(category).IsNull())
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotAdd);
    return StoreSafe(safe.document, safePath, safe.password, context.codePage);
}
