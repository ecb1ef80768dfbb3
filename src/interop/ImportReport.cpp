#include "interop/ImportReport.h"

#include "resources/Plural.h"

QString ImportReport::Text() const
{
    QStringList lines{
        QStringLiteral("Imported %1 in %2.")
            .arg(Counted(m_cards, QStringLiteral("%1 card"), QStringLiteral("%1 cards")),
                 Counted(m_categories, QStringLiteral("%1 category"),
                         QStringLiteral("%1 categories")))};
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
