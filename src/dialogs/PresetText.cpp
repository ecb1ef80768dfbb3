/*
 * Remembers a stored text beside the form its field gave back, so that Result can tell an edited
 * field from an untouched one. Show has to run before Result.
 */
#include "dialogs/PresetText.h"

#include "dialogs/MultiLineField.h"

#include <QLineEdit>

#include <algorithm>

void PresetText::Show(QWidget *field, const QString &text, int limit)
{
    // A text of 300 characters with a limit of 256 gets room for 300.
    const int room = std::max(limit, int(text.size()));
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->setMaxLength(room);
        line->setText(text);
    } else if (auto *lines = qobject_cast<MultiLineField *>(field)) {
        lines->SetMaxLength(room);
        lines->SetText(text);
    }
    m_text = text;
    // Read back from the field, which may differ from the text: a multi-line field returns a CR LF
    // pair as a single line feed.
    m_shown = TextOf(field);
}

QString PresetText::Result(const QWidget *field) const
{
    const QString current = TextOf(field);
    return current == m_shown ? m_text : current;
}

QString PresetText::TextOf(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *lines = qobject_cast<const MultiLineField *>(field))
        return lines->Text();
    return {};
}
