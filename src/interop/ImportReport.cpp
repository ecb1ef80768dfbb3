#include "interop/ImportReport.h"

QString ImportReport::Text() const
{
    QStringList lines{
        QStringLiteral("Imported %1 cards in %2 categories.").arg(m_cards).arg(m_categories)};
    lines += m_notes;
    if (m_leftOut.isEmpty()) {
        lines.append(QStringLiteral("Nothing was left out."));
    } else {
        lines.append(QStringLiteral("Left out:"));
        for (const QString &line : m_leftOut)
            lines.append(QStringLiteral("  - ") + line);
    }
    return lines.join(u'\n') + u'\n';
}
