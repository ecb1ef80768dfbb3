#include "dialogs/PresetText.h"

#include <QLineEdit>

#include <algorithm>

void PresetText::Show(QLineEdit *field, const QString &text, int limit)
{
    field->setMaxLength(std::max(limit, int(text.size())));
    field->setText(text);
    m_text = text;
    m_shown = field->text();
}

QString PresetText::Result(const QLineEdit *field) const
{
    const QString current = field->text();
    return current == m_shown ? m_text : current;
}
