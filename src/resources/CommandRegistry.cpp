/*
 * Turns command table rows into QActions and reports their use as signals carrying a CommandId.
 * Both constructors go through Add, which files each action, its row and its name under the
 * command and keeps the order of adding. RefreshEnabled later walks that order and puts the enable
 * rule to each command.
 */
#include "resources/CommandRegistry.h"

#include <QAction>

namespace {

// A button's tip: the command's name without the dots of a dialog, and its key.
QString ToolTipOf(const CommandRow &row)
{
    QString name = *row.text;
    if (name.endsWith(QStringLiteral("...")))
        name.chop(3);
    if (row.keys.isEmpty())
        return name;
    // Both values go in with one call, so a "%2" within the name would stay as it is. "Find..."
    // with Ctrl+F becomes "Find (Ctrl+F)".
    return QStringLiteral("%1 (%2)").arg(name, row.keys.first().toString(QKeySequence::NativeText));
}

} // namespace

CommandRegistry::CommandRegistry(QObject *owner, std::span<const CommandRow> table)
    : QObject(owner)
{
    setObjectName(QStringLiteral("commands"));
    for (const CommandRow &row : table)
        Add(row);
}

// The order follows `commands`, not the table; a command without a row is skipped.
CommandRegistry::CommandRegistry(QObject *owner, std::span<const CommandRow> table,
                                 const QList<CommandId> &commands)
    : QObject(owner)
{
    setObjectName(QStringLiteral("commands"));
    for (CommandId command : commands) {
        if (const CommandRow *row = RowIn(table, command))
            Add(*row);
    }
}

void CommandRegistry::Add(const CommandRow &row)
{
    // The first row of a command wins; a repeat would otherwise leave a second action with the
    // same shortcuts.
    if (m_actions.contains(row.command))
        return;
    m_actions.insert(row.command, MakeAction(row));
    // Keeps the row's address, and the name map a view of its text, so the table must neither move
    // nor change its rows.
    m_rows.insert(row.command, &row);
    m_named.emplace(row.name, row.command);
    m_order.append(row.command);
}

QAction *CommandRegistry::MakeAction(const CommandRow &row)
{
    auto *action = new QAction(*row.text, this);
    const CommandId command = row.command;
    action->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("Action"));
    action->setData(static_cast<int>(command));
    action->setShortcuts(row.keys);
    action->setShortcutContext(Qt::WindowShortcut);
    if (row.picture) {
        action->setIcon(ToolbarIcon(*row.picture));
        action->setToolTip(ToolTipOf(row));
    }
    if (row.checkable == Checkable::Yes) {
        // A switch follows its state, whichever way it changed: triggering toggles it.
        action->setCheckable(true);
        // Also fires when code calls setChecked with a new state, not just on a user's choice. A
        // switch never emits Triggered.
        connect(action, &QAction::toggled, this,
                [this, command](bool on) { emit Toggled(command, on); });
        return action;
    }
    connect(action, &QAction::triggered, this, [this, command] { emit Triggered(command); });
    return action;
}

QAction *CommandRegistry::Action(CommandId command) const
{
    return m_actions.value(command);
}

CommandId CommandRegistry::Named(std::string_view name) const
{
    const auto found = m_named.find(name);
    return found == m_named.end() ? CommandId::None : found->second;
}

CommandId CommandRegistry::CommandOf(const QAction *action) const
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        if (it.value() == action)
            return it.key();
    }
    return CommandId::None;
}

void CommandRegistry::SetEnableRule(EnableRule rule)
{
    m_rule = std::move(rule);
    RefreshEnabled();
}

// Nothing here watches the state the rule reads, so whoever changes that state calls this
// afterwards.
void CommandRegistry::RefreshEnabled()
{
    for (CommandId command : m_order)
        m_actions.value(command)->setEnabled(!m_rule || m_rule(command));
}
