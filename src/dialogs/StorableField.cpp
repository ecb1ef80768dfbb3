/*
 * Checks a field's text for a character the safe cannot store and, when there is one, reports it
 * and selects it in the field. The text is read through PresetText, so one-line and multi-line
 * fields share the same check.
 */
#include "dialogs/StorableField.h"

#include "dialogs/MessageBox.h"
#include "dialogs/MultiLineField.h"
#include "dialogs/PresetText.h"
#include "document/XmlCharacterSearch.h"
#include "document/XmlCharacters.h"
#include "resources/Texts.h"

#include <QLineEdit>
#include <QTextCursor>

namespace {

void SelectCharacter(QWidget *field, const UnstorableCharacter &found)
{
    // QString indexes count UTF-16 units, and a code point above U+FFFF takes two, so both halves
    // get selected.
    const int length = found.code > 0xFFFF ? 2 : 1;
    const int index = int(found.index);
    field->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->setSelection(index, length);
        return;
    }
    if (auto *lines = qobject_cast<MultiLineField *>(field)) {
        QTextCursor cursor = lines->textCursor();
        // The first call drops the old selection and sets the anchor; the second moves only the
        // cursor, which selects the character.
        cursor.setPosition(index);
        cursor.setPosition(index + length, QTextCursor::KeepAnchor);
        lines->setTextCursor(cursor);
    }
}

} // namespace

bool IsStorableField(QWidget *dialog, QWidget *field, const QString &label)
{
    const std::optional<UnstorableCharacter> found
        = FirstUnstorableCharacter(PresetText::TextOf(field));
    if (!found)
        return true;
    MessageBox::Information(
        dialog,
        Texts::kUnstorableCharacter.arg(label, CharacterNumber(found->code)).arg(found->position));
    SelectCharacter(field, *found);
    return false;
}
