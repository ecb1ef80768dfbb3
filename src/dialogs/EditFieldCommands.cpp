/*
 * Runs the copy, paste and delete commands on a QLineEdit or a QPlainTextEdit, told apart by casts
 * at run time. SelectedText and Insert cover the difference between the two classes for the
 * functions below them. A null pointer fails the casts like any other widget, so callers may pass
 * one when there is no field.
 */
#include "dialogs/EditFieldCommands.h"

#include "clipboard/SecretClipboard.h"
#include "generator/PasswordGenerator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QString SelectedText(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->selectedText();
    if (auto *lines = qobject_cast<QPlainTextEdit *>(field)) {
        // The document marks line breaks in a selection as paragraph separators.
        return lines->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                          QLatin1Char('\n'));
    }
    return {};
}

void Insert(QWidget *field, const QString &text)
{
    // Both classes replace the selection on insertion, and the paste functions rely on that.
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->insert(text);
    else if (auto *lines = qobject_cast<QPlainTextEdit *>(field))
        lines->insertPlainText(text);
}

} // namespace

bool IsTextField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

void CopySelectionToClipboard(QWidget *field)
{
    const QString text = SelectedText(field);
    if (text.isEmpty())
        return;
    SecretClipboard::Instance().Copy(text);
}

void PasteFromClipboard(QWidget *field)
{
    if (!IsTextField(field))
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        Insert(field, text);
}

void PasteGeneratedPassword(QWidget *field, const GeneratorSettings &settings)
{
    // Checked first, so that no password is generated for a widget that cannot take it.
    if (!IsTextField(field))
        return;
    // A new password takes the place of the old one, never joins it: without a selection
    // the whole text goes.
    if (SelectedText(field).isEmpty()) {
        if (auto *line = qobject_cast<QLineEdit *>(field))
            line->selectAll();
        else if (auto *lines = qobject_cast<QPlainTextEdit *>(field))
            lines->selectAll();
    }
    // In a field holding "abc" with "b" selected, the password lands between "a" and "c"; with
    // nothing selected, all of "abc" was selected above and goes.
    Insert(field, GeneratePassword(settings));
}

void DeleteSelection(QWidget *field)
{
    auto *line = qobject_cast<QLineEdit *>(field);
    // Without a selection del() would remove the character after the caret, hence the check.
    // removeSelectedText does nothing in that case.
    if (line && line->hasSelectedText())
        line->del();
    else if (auto *lines = qobject_cast<QPlainTextEdit *>(field))
        lines->textCursor().removeSelectedText();
}
