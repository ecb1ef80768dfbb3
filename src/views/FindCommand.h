#pragma once

#include <QString>

class SafeView;
class QTreeWidgetItem;

enum class FindStart { FirstItem, AfterCurrent };

// Asks for a text and selects the first category or card whose name is that text.
void FindCommand(SafeView &views);
// Selects the first matching item in display order (from the top, or after the current
// item wrapping to the top), opening collapsed categories to show it. Gives found.
bool FindAndSelect(SafeView &views, const QString &text, FindStart start);
QTreeWidgetItem *FindItemBelow(QTreeWidgetItem *item, const QString &text);
