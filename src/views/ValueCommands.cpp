#include "views/ValueCommands.h"

#include "dialogs/MessageBox.h"
#include "dialogs/ModalDialog.h"
#include "clipboard/SecretClipboard.h"
#include "dialogs/TwoFieldDialog.h"
#include "document/CardTemplates.h"
#include "document/DocumentAccess.h"
#include "document/PasswordHistory.h"
#include "document/PasswordRefresh.h"
#include "document/Schema.h"
#include "resources/Plural.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/SessionEdit.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/OneTimePasswordCommands.h"
#include "views/SafeView.h"
#include "views/TreeCommands.h"
#include "views/ValueList.h"

#include <algorithm>

namespace {

ValueDisplay DisplayOf(const SafeView &views)
{
    return views.Switches().showValues ? ValueDisplay::Shown : ValueDisplay::Hidden;
}

bool IsPasswordName(const QString &name)
{
    return name == Schema::kPasswordValue || name.startsWith(Schema::kOldPasswordPrefix)
           || name == Schema::kOneTimePasswordValue;
}

// A password stays masked in the dialog while the list hides values; a note gets lines.
TwoFieldDialog::SecondField FieldFor(const QString &name, ValueDisplay display)
{
    if (IsPasswordName(name) && display == ValueDisplay::Hidden)
        return TwoFieldDialog::SecondField::Secret;
    if (IsMultiLineValueName(name))
        return TwoFieldDialog::SecondField::Lines;
    return TwoFieldDialog::SecondField::Line;
}

// The whole text a row stands for, read from the safe rather than from the cell.
QString RowValueText(const SafeView &views, int row)
{
    const NodeHandle value = views.List()->NodeOfRow(row);
    if (!value.IsNull())
        return value.Text();
    return DescriptionOf(views.CurrentNode());
}

// With the Options switch on, an edited card password keeps the one it replaces as a dated
// "OldPassword: " value, as refresh does; whether one was kept.
bool KeepOldPassword(const SafeView &views, const NodeHandle &value, const QString &name,
                     const QString &newText)
{
    if (!views.Settings().keepOldPasswords || name != Schema::kPasswordValue
        || !IsPasswordReplaced(value.Text(), newText))
        return false;
    return AppendOldPassword(views.CurrentNode(), value.Text(), CurrentDateTimeText());
}

} // namespace

void ValueCommands::CopyValueText()
{
    // A hidden value is copied all the same, through the clipboard's secret path, and
    // never shown on the way.
    const int row = m_view.List()->FirstSelectedRow();
    if (row < 0) {
        m_view.Note(Texts::kSelectValueToCopy);
        return;
    }
    // A one-time password's row shows its code, and the code is what the user wants.
    const NodeHandle value = m_view.List()->NodeOfRow(row);
    const AttributeText name = GetAttributeText(value, Schema::kNameAttribute);
    if (name.code == DomCode::Ok && name.text == Schema::kOneTimePasswordValue
        && m_oneTimePasswords.CopyOneTimeCode(value))
        return;
    SecretClipboard::Instance().Copy(RowValueText(m_view, row));
}

void ValueCommands::EditValue()
{
    const int row = m_view.List()->FirstSelectedRow();
    if (row < 0)
        return;
    if (!IsCard(m_view.CurrentNode())) {
        m_treeCommands.EditCategory();
        return;
    }
    NodeHandle value = m_view.List()->NodeOfRow(row);
    const AttributeText name = GetAttributeText(value, Schema::kNameAttribute);
    if (value.IsNull() || name.code != DomCode::Ok)
        return;
    const QString text = value.Text();
    TwoFieldDialog dialog(m_view.Window(), m_view.Settings().generator);
    dialog.SetFirstLabel(Texts::kNameLabel);
    dialog.SetSecondLabel(Texts::kValueLabel);
    dialog.SetFirstText(name.text);
    dialog.SetSecondText(text);
    dialog.SetSecondField(FieldFor(name.text, DisplayOf(m_view)));
    dialog.SetStrengthShownFor(Schema::kPasswordValue);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A value confirmed as it was is not rewritten: its stored text stays byte for byte.
    if (dialog.FirstText() == name.text && dialog.SecondText() == text)
        return;
    SessionEdit edit(m_view.Session(), Texts::kEditItem);
    if (dialog.FirstText() != name.text
        && SetAttributeText(value, Schema::kNameAttribute, dialog.FirstText()) != DomCode::Ok)
        return;
    const bool kept = name.text == dialog.FirstText()
                      && KeepOldPassword(m_view, value, name.text, dialog.SecondText());
    if (dialog.SecondText() != text)
        (void)value.SetText(dialog.SecondText());
    if (kept) {
        // The old password is a new row at the card's end: the list is shown anew.
        m_view.List()->RefreshValueList(m_view.CurrentNode(), DisplayOf(m_view));
        m_view.List()->SelectValue(value);
        return;
    }
    // The row shows what the safe now holds, also when the text could not be written.
    m_view.List()->SetRowTexts(row, dialog.FirstText(), value.Text(), DisplayOf(m_view));
}

void ValueCommands::DeleteValues()
{
    QStringList names;
    for (int row : m_view.List()->SelectedRows())
        names.append(m_view.List()->topLevelItem(row)->text(0));
    const MessageBox::Answer answer = MessageBox::Show(
        m_view.Window(), Texts::kDeleteQuestion, MessageBox::Icon::Question,
        MessageBox::Buttons::YesNo,
        {Counted(names.size(), Texts::kDeleteValueDetails, Texts::kDeleteValuesDetails)
             .arg(names.join(QStringLiteral(", "))),
         {}});
    if (answer != MessageBox::Answer::Yes)
        return;
    // From the last selected row up, so the rows still to visit keep their indexes. A row
    // whose value cannot be removed (a category's description) is passed over.
    SessionEdit edit(m_view.Session(), Texts::kDeleteItem);
    QList<int> rows = m_view.List()->SelectedRows();
    std::reverse(rows.begin(), rows.end());
    for (int row : rows) {
        const NodeHandle value = m_view.List()->NodeOfRow(row);
        NodeHandle parent = value.Parent();
        if (value.IsNull() || parent.IsNull() || parent.RemoveChild(value) != DomCode::Ok)
            continue;
        m_view.List()->DeleteRow(row);
    }
}
