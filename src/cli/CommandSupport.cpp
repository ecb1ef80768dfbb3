/*
 * Opens a safe for a command, finds and checks items in it, and prints what the command has to
 * say. ChangeSafe and ReadSafeCards take the safe's path from the first argument, so a command
 * using them must require one. Both hand the open document to a callback and stop at the first
 * failure, passing its status on. FindItem works on a document already open.
 */
#include "cli/CommandSupport.h"

#include "cli/CliTexts.h"
#include "cli/SafeAccess.h"
#include "document/TreePath.h"
#include "document/DocumentAccess.h"
#include "document/PathName.h"
#include "document/XmlCharacterSearch.h"
#include "document/XmlCharacters.h"

#include <QStringList>

#include <cstdio>

ItemTarget FindItem(const SafeDocument &document, const QString &path, ItemKind kind)
{
    const NodeHandle cards = CardsElement(document);
    if (cards.IsNull())
        return {CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNoCardsElement), {}};
    const QStringList names = SplitPath(path);
    const NodeHandle node = ResolvePath(cards, names);
    if (node.IsNull())
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNoSuchPath.arg(path)), {}};
    // No names means the path stands for the Cards element itself. The kind tests below would let
    // it through for CardOrCategory, so it is refused here: as not a card when a card is wanted,
    // otherwise with the top-level message.
    if (names.isEmpty() && kind != ItemKind::CategoryOrTopLevel) {
        const QString message
            = kind == ItemKind::Card ? CliTexts::kNotACard.arg(path) : CliTexts::kTopLevel;
        return {CliStatus::Failure(ExitCode::Usage, message), {}};
    }
    if (kind == ItemKind::Card && !IsCard(node))
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNotACard.arg(path)), {}};
    const bool wantsCategory = kind == ItemKind::Category || kind == ItemKind::CategoryOrTopLevel;
    if (wantsCategory && IsCard(node))
        return {CliStatus::Failure(ExitCode::Usage, CliTexts::kNotACategory.arg(path)), {}};
    return {CliStatus::Success(), node};
}

CliStatus ChangeSafe(const CommandContext &context, const DocumentChange &change)
{
    const QString &path = context.arguments.at(0);
    const LoadedSafe safe = LoadSafe(path, context.codePage, CliTexts::kPasswordPrompt);
    if (!safe.status.Ok())
        return safe.status;
    // The change works on the loaded document itself. A change that fails halfway leaves its edits
    // in memory only, because this return comes before StoreSafe.
    if (CliStatus changed = change(safe.document); !changed.Ok())
        return changed;
    return StoreSafe(safe, safe.document);
}

CliStatus ReadSafeCards(const CommandContext &context, const CardsReading &read)
{
    const LoadedSafe safe = LoadSafe(context.arguments.at(0), context.codePage,
                                     CliTexts::kPasswordPrompt, SafeUse::Read);
    if (!safe.status.Ok())
        return safe.status;
    const NodeHandle cards = CardsElement(safe.document);
    if (cards.IsNull())
        return CliStatus::Failure(ExitCode::NotSafe, CliTexts::kNoCardsElement);
    return read(cards);
}

CliStatus Inform(const CommandContext &context, const QString &line)
{
    if (context.quiet)
        return CliStatus::Success();
    return WriteOutput(VisibleLines(line) + QLatin1Char('\n'));
}

void Remark(const CommandContext &context, const QString &line)
{
    if (context.quiet)
        return;
    // The UTF-8 bytes are a temporary that lives until the end of this statement, long enough for
    // fputs. A failed write is ignored, since a remark has no status to give.
    std::fputs((VisibleLines(line) + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

CliStatus CheckStorable(const QString &text, const QString &what)
{
    const std::optional<UnstorableCharacter> found = FirstUnstorableCharacter(text);
    if (!found)
        return CliStatus::Success();
    const QString character = CharacterNumber(found->code);
    return CliStatus::Failure(
        ExitCode::Usage, CliTexts::kUnstorableCharacter.arg(what, character).arg(found->position));
}
