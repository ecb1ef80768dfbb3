// The commands that change cards and move items: set, unset, rm, mv, rename and
// set-description. Each opens the safe, changes its document under the window's rules and
// writes it through ChangeSafe, or leaves the file alone when the change is refused.
#include "cli/CliCommands.h"
#include "cli/CliTexts.h"
#include "cli/CommandSupport.h"
#include "cli/PasswordPrompt.h"
#include "cli/SafeAccess.h"

#include "document/DocumentAccess.h"
#include "document/FragmentBuffer.h"
#include "document/PasswordHistory.h"
#include "document/PasswordRefresh.h"
#include "document/Schema.h"
#include "generator/PasswordGenerator.h"
#include "session/Settings.h"

#include <optional>

namespace {

// Sets the first value of the card named `name`, or appends one when the card has none.
CliStatus SetCardValue(NodeHandle card, const QString &name, const QString &text)
{
    // Both checks come before the card is touched, so a name or text that cannot be stored is
    // refused with no change made here.
    if (CliStatus storable = CheckStorable(name, CliTexts::kUnstorableInName); !storable.Ok())
        return storable;
    if (CliStatus storable = CheckStorable(text, CliTexts::kUnstorableInValue); !storable.Ok())
        return storable;
    NodeHandle value = FindCardValue(card, name);
    if (value.IsNull()) {
        // The node is made by the document that owns the card and appended in the same condition.
        // A null node from either step means the value is not in the card, and is told as out of
        // memory.
        const NodeHandle created = NewValue(SafeDocument::Owning(card), name, text);
        if (created.IsNull() || card.AppendChild(created).IsNull())
            return OutOfMemory();
        return CliStatus::Success();
    }
    if (value.SetText(text) != DomCode::Ok)
        return OutOfMemory();
    return CliStatus::Success();
}

// The outcome of reading --actual. A word that is neither yes nor no gives a failed `status` and
// no `text`, so `status` must be looked at first.
struct [[nodiscard]] ActualChoice
{
    CliStatus status;
    std::optional<QString> text; // "Yes" or "No"; none when --actual is not given
};

// Turns the option into the exact text the card stores. Letter case does not matter: "YES" and
// "yes" both give Schema::kYes. An absent option is a success with no text, which RunSet takes as
// leaving that value alone.
ActualChoice ChosenActual(const QCommandLineParser &options)
{
    if (!options.isSet(CliOption::kActual))
        return {CliStatus::Success(), std::nullopt};
    const QString text = options.value(CliOption::kActual);
    if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return {CliStatus::Success(), Schema::kYes};
    if (text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        return {CliStatus::Success(), Schema::kNo};
    return {CliStatus::Failure(ExitCode::Usage, CliTexts::kBadActual.arg(text)), std::nullopt};
}

// The text `set` stores: the argument, a new password, or a secret read from the user.
PasswordReading ValueText(const CommandContext &context, const QString &name)
{
    // Argument 1 is the card, 2 the value name and 3 the text, so a size above 3 means that the
    // text was typed. An empty text typed as argument 3 counts too: it is returned as it is, with
    // no prompt.
    if (context.arguments.size() > 3)
        return {CliStatus::Success(), context.arguments.at(3)};
    // Reached only without a typed text, since ChosenValueName refuses a text together with
    // --generate.
    if (context.options.isSet(CliOption::kGenerate))
        return {CliStatus::Success(), GeneratePassword(LoadSettings().generator)};
    return ReadSecretText(CliTexts::kValuePrompt.arg(name));
}

// The value name of `set`, checked against its options before the safe is opened.
struct [[nodiscard]] ValueName
{
    CliStatus status;
    QString name; // empty for --actual alone
};

// Takes the name from the arguments, else from the options: --generate without a name means
// Schema::kPasswordValue, and --actual alone succeeds with an empty name. RunSet reads an empty
// name as "no value to set", so an empty argument has to be refused here instead of passing for
// that case.
ValueName ChosenValueName(const CommandContext &context)
{
    const bool generate = context.options.isSet(CliOption::kGenerate);
    if (generate && context.arguments.size() > 3)
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kValueAndGenerate), {}};
    if (context.arguments.size() > 2) {
        if (context.arguments.at(2).isEmpty())
            return {CliStatus::Failure(ExitCode::Usage, CliTexts::kEmptyValueName), {}};
        return {CliStatus::Success(), context.arguments.at(2)};
    }
    if (generate)
        return {CliStatus::Success(), Schema::kPasswordValue};
    if (!context.options.isSet(CliOption::kActual))
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNoValueName), {}};
    return {CliStatus::Success(), {}};
}

// Keeps the card's password as a dated "OldPassword: " value before `newText` replaces it,
// as refresh does; nothing is kept for another value, an empty password or the same text.
CliStatus KeepReplacedPassword(const CommandContext &context, const NodeHandle &card,
                               const QString &name, const QString &newText)
{
    if (name != Schema::kPasswordValue || context.options.isSet(CliOption::kNoHistory))
        return CliStatus::Success();
    const NodeHandle current = FindCardValue(card, Schema::kPasswordValue);
    if (current.IsNull() || !IsPasswordReplaced(current.Text(), newText))
        return CliStatus::Success();
    // The old text is still in the card at this point. A failure here makes RunSet stop before
    // SetCardValue, so a password due to be kept is not overwritten without its dated copy.
    if (!AppendOldPassword(card, current.Text(), CurrentDateTimeText()))
        return OutOfMemory();
    return CliStatus::Success();
}

// Whether `node` is `ancestor` or lies below it.
bool IsWithin(const NodeHandle &node, const NodeHandle &ancestor)
{
    // Climbs from the node through its parents until it meets `ancestor` or runs out of parents.
    // For a node at A/B/C and the ancestor A it compares C, B and then A, and answers true. The
    // node itself is compared first, so an item counts as within itself.
    for (NodeHandle item = node; !item.IsNull(); item = item.Parent()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

// Moves an item as the window's Copy and Paste would, then removes the original: the
// buffer's rules decide which target takes which kind.
CliStatus MoveItem(const NodeHandle &item, const NodeHandle &target, bool targetIsTopLevel,
                   const QString &path)
{
    const FragmentKind kind = IsCard(item) ? FragmentKind::Card : FragmentKind::Category;
    const PasteTarget where = targetIsTopLevel ? PasteTarget::RootItem : PasteTarget::Category;
    FragmentBuffer buffer;
    // The copy is taken into the buffer before any rule is checked, because CanPaste judges what
    // the buffer holds. Up to PasteInto the document is not changed.
    if (!buffer.CopyNodes(item, kind))
        return OutOfMemory();
    if (!buffer.CanPaste(where, true))
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kCardOnlyInCategory);
    // A target inside the item would be removed along with it, and the pasted copy too, so this
    // must be refused before the paste.
    if (IsWithin(target, item))
        return CliStatus::Failure(ExitCode::Usage, CliTexts::kMoveIntoItself.arg(path));
    // The order of the conditions matters: the copy is pasted first, and the original is removed
    // only when the paste gave at least one node. A failed paste therefore leaves the original
    // where it was, and an item without a parent stops before either step.
    NodeHandle parent = item.Parent();
    if (parent.IsNull() || buffer.PasteInto(target).isEmpty()
        || parent.RemoveChild(item) != DomCode::Ok)
        return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotChange);
    return CliStatus::Success();
}

} // namespace

// Settles the value name and the --actual choice first, then makes all changes within one
// ChangeSafe call. One run can do both: with --generate and --actual no, the card gets a new
// password and then the text Schema::kNo.
CliStatus RunSet(const CommandContext &context)
{
    const ValueName name = ChosenValueName(context);
    if (!name.status.Ok())
        return name.status;
    const ActualChoice actual = ChosenActual(context.options);
    if (!actual.status.Ok())
        return actual.status;
    return ChangeSafe(context, [&](const SafeDocument &document) {
        const ItemTarget card = FindItem(document, context.arguments.at(1), ItemKind::Card);
        if (!card.status.Ok())
            return card.status;
        if (!name.name.isEmpty()) {
            // The text is fetched only once the card is found, so a mistyped path fails without
            // asking for a secret or making a password.
            const PasswordReading text = ValueText(context, name.name);
            if (!text.status.Ok())
                return text.status;
            // This must come before SetCardValue, which writes over the text that
            // KeepReplacedPassword reads.
            if (CliStatus kept = KeepReplacedPassword(context, card.node, name.name, text.password);
                !kept.Ok())
                return kept;
            if (CliStatus set = SetCardValue(card.node, name.name, text.password); !set.Ok())
                return set;
        }
        // Tests whether a choice was given, not whether it is yes: "No" is stored as text just
        // like "Yes".
        if (actual.text)
            return SetCardValue(card.node, Schema::kActualPasswordValue, *actual.text);
        return CliStatus::Success();
    });
}

// Removes the one node that FindCardValue returns, so a further value of the same name stays in
// the card. A name the card does not have is a usage failure, not a silent success.
CliStatus RunUnset(const CommandContext &context)
{
    return ChangeSafe(context, [&](const SafeDocument &document) {
        const QString &path = context.arguments.at(1);
        const QString &name = context.arguments.at(2);
        ItemTarget card = FindItem(document, path, ItemKind::Card);
        if (!card.status.Ok())
            return card.status;
        const NodeHandle value = FindCardValue(card.node, name);
        if (value.IsNull())
            return CliStatus::Failure(ExitCode::Usage, CliTexts::kNoSuchValue.arg(path, name));
        if (card.node.RemoveChild(value) != DomCode::Ok)
            return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotChange);
        return CliStatus::Success();
    });
}

CliStatus RunRemove(const CommandContext &context)
{
    return ChangeSafe(context, [&](const SafeDocument &document) {
        const QString &path = context.arguments.at(1);
        const ItemTarget item = FindItem(document, path, ItemKind::CardOrCategory);
        if (!item.status.Ok())
            return item.status;
        // A card is left out of this test because its values are nodes below it, which would make
        // it look like a filled category. A category with elements below it needs --recursive; an
        // empty one goes without it.
        const bool holdsItems = !IsCard(item.node) && ElementDepth(item.node) > 0;
        if (holdsItems && !context.options.isSet(CliOption::kRecursive))
            return CliStatus::Failure(ExitCode::Usage, CliTexts::kCategoryNotEmpty.arg(path));
        NodeHandle parent = item.node.Parent();
        if (parent.IsNull() || parent.RemoveChild(item.node) != DomCode::Ok)
            return CliStatus::Failure(ExitCode::CannotWrite, CliTexts::kCannotChange);
        return CliStatus::Success();
    });
}

CliStatus RunMove(const CommandContext &context)
{
    return ChangeSafe(context, [&](const SafeDocument &document) {
        const QString &path = context.arguments.at(1);
        const ItemTarget item = FindItem(document, path, ItemKind::CardOrCategory);
        if (!item.status.Ok())
            return item.status;
        // Unlike the item, the target may be the top level but not a card, and both are looked up
        // before anything changes.
        const ItemTarget target
            = FindItem(document, context.arguments.at(2), ItemKind::CategoryOrTopLevel);
        if (!target.status.Ok())
            return target.status;
        // The top level is recognised by comparing the target with the cards element. MoveItem
        // turns the answer into PasteTarget::RootItem or PasteTarget::Category, which decides
        // whether a card may go there.
        return MoveItem(item.node, target.node, target.node == CardsElement(document), path);
    });
}

CliStatus RunRename(const CommandContext &context)
{
    return ChangeSafe(context, [&](const SafeDocument &document) {
        const ItemTarget item
            = FindItem(document, context.arguments.at(1), ItemKind::CardOrCategory);
        if (!item.status.Ok())
            return item.status;
        const QString &name = context.arguments.at(2);
        // Checked only after the item is found, since the message differs for a card and a
        // category.
        if (name.isEmpty()) {
            return CliStatus::Failure(ExitCode::Usage, IsCard(item.node)
                                                           ? CliTexts::kEmptyCardName
                                                           : CliTexts::kEmptyCategoryName);
        }
        if (CliStatus storable = CheckStorable(name, CliTexts::kUnstorableInName); !storable.Ok())
            return storable;
        // Only the name attribute is written, so the item keeps its place and all it holds.
        if (SetAttributeText(item.node, Schema::kNameAttribute, name) != DomCode::Ok)
            return OutOfMemory();
        return CliStatus::Success();
    });
}

// Works on categories only. RunRename turns an empty name away, but there is no such test for a
// description: an empty text goes on to CheckStorable and SetAttributeText like any other.
CliStatus RunSetDescription(const CommandContext &context)
{
    return ChangeSafe(context, [&](const SafeDocument &document) {
        const ItemTarget category = FindItem(document, context.arguments.at(1), ItemKind::Category);
        if (!category.status.Ok())
            return category.status;
        const QString &text = context.arguments.at(2);
        if (CliStatus storable = CheckStorable(text, CliTexts::kUnstorableInText); !storable.Ok())
            return storable;
        if (SetAttributeText(category.node, Schema::kDescriptionAttribute, text) != DomCode::Ok)
            return OutOfMemory();
        return CliStatus::Success();
    });
}
