#include "dialogs/EditFieldCommands.h"

#include "generator/PasswordGenerator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

void CopySelectionToClipboard(QLineEdit *edit)
{
    if (!edit || !edit->hasSelectedText())
        return;
    QGuiApplication::clipboard()->setText(edit->selectedText());
}

void PasteFromClipboard(QLineEdit *edit)
{
    if (!edit)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        edit->insert(text);
}

void PasteGeneratedPassword(QLineEdit *edit, const GeneratorSettings &settings)
{
    if (!edit)
        return;
    edit->insert(GeneratePassword(settings));
}
