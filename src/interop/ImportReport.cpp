/*
 * Joins an import's counts, notes and omissions into the text the user reads.
 */
#include "interop/ImportReport.h"

// The recycled count is not printed by itself; it shows only if a line about it was added.
QString ImportReport::Text() const
{
    QStringList lines{
        QStringLiteral("Imported %1 in %2.")
            .arg(m_cards == 1 ? QStringLiteral("1 card") : QStringLiteral("%1 cards").arg(m_cards),
                 m_categories == 1 ? QStringLiteral("1 category")
                                   : QStringLiteral("%1 categories").arg(m_categories))};
    lines += m_notes;
    if (m_leftOut.isEmpty()) {
        lines.append(QStringLiteral("Nothing was left out."));
    } else {
        lines.append(QStringLiteral("Left out:"));
        for (const QString &line : m_leftOut)
            lines.append(QStringLiteral("  - ") + line);
    }
    // join puts line ends only between the lines, so the last one gets its own here.
    return lines.join(u'\n') + u'\n';
}
