#pragma once

#include <QString>

class QTreeWidgetItem;
class SafeView;

enum class FindStart { FirstItem, AfterCurrent };

// Edit > Find: finds a category or card by its name in the tree.
class FindCommand
{
public:
    explicit FindCommand(SafeView &view)
        : m_view(view)
    {}

    // Asks for a text and selects the first category or card whose name is that text.
    void Find();
    // Selects the first matching item in display order (from the top, or after the current
    // item wrapping to the top), opening collapsed categories to show it. Gives found.
    bool FindAndSelect(const QString &text, FindStart start);

private:
    SafeView &m_view;
};

// The item or the first item below it whose name is the text; null when none is.
QTreeWidgetItem *FindItemBelow(QTreeWidgetItem *item, const QString &text);
