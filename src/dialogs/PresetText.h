#pragma once

#include <QString>

class QWidget;

// A text from the safe shown in a field (a QLineEdit or a MultiLineField) for editing. The
// safe may hold texts the field cannot show as they are (longer than its limit, or with
// line breaks in a one-line field), so a field the user leaves as it was gives back the
// stored text exactly, never the field's version.
class PresetText
{
public:
    // Puts the text into the field, raising the field's limit so nothing is cut.
    void Show(QWidget *field, const QString &text, int limit);
    // The stored text when the field still shows it, otherwise what the user made of it.
    QString Result(const QWidget *field) const;
    // The text a field holds.
    static QString TextOf(const QWidget *field);

private:
    QString m_text;
    QString m_shown;
};
