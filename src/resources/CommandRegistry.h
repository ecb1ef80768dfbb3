#pragma once

#include "resources/CommandTable.h"

#include <QMap>
#include <QObject>

#include <functional>
#include <map>
#include <string_view>

class QAction;

// The owner of a window's commands: makes each command's action once, from its table row,
// for the owner's whole life, and connects its triggering once. Menus, bars and toolbars
// show these very actions; whether each is enabled is asked of one rule whenever
// RefreshEnabled runs.
class CommandRegistry : public QObject
{
    Q_OBJECT
public:
    // Holds an action for each row of the table, or for each of `commands` when given;
    // the table lives as long as the program.
    CommandRegistry(QObject *owner, std::span<const CommandRow> table);
    CommandRegistry(QObject *owner, std::span<const CommandRow> table,
                    const QList<CommandId> &commands);

    // The action of a command; null for a command this registry does not hold.
    [[nodiscard]] QAction *Action(CommandId command) const;
    // The command of a stable name; CommandId::None for a name this registry does not hold.
    [[nodiscard]] CommandId Named(std::string_view name) const;
    // The command of one of the actions; CommandId::None for any other.
    [[nodiscard]] CommandId CommandOf(const QAction *action) const;
    [[nodiscard]] QList<CommandId> Commands() const { return m_order; }
    // The table row of a command; null for a command this registry does not hold.
    [[nodiscard]] const CommandRow *Row(CommandId command) const { return m_rows.value(command); }

    using EnableRule = std::function<bool(CommandId)>;
    // The rule every action's enabled state follows; without one all are enabled.
    void SetEnableRule(EnableRule rule);
    // Asks the rule for every command.
    void RefreshEnabled();

Q_SIGNALS:
    // A command was chosen: from a menu, a bar, a key or assistive technology.
    void Triggered(CommandId command);
    // A switch went on or off, whichever way it was toggled.
    void Toggled(CommandId command, bool on);

private:
    void Add(const CommandRow &row);
    QAction *MakeAction(const CommandRow &row);

    QMap<CommandId, QAction *> m_actions;
    QMap<CommandId, const CommandRow *> m_rows;
    // The table's names live as long as the program.
    std::map<std::string_view, CommandId> m_named;
    QList<CommandId> m_order;
    EnableRule m_rule;
};
