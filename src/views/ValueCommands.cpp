#include "views/ValueCommands.h"

#include "dialogs/MessageBox.h"
#include "dialogs/ModalDialog.h"
#include "dialogs/TwoFieldDialog.h"
#include "document/DocumentAccess.h"
#include "document/Schema.h"
#include "resources/Texts.h"
#include "session/SafeSession.h"
#include "session/Settings.h"
#include "views/CategoryTree.h"
#include "views/TreeCommands.h"
#include "views/ValueList.h"
#include "views/Workspace.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// Clipboard managers that honour this hint keep the text out of their history.
const QString kPasswordManagerHint = QStringLiteral("x-kde-passwordManagerHint");
const QByteArray kSecretHint = QByteArrayLiteral("secret");

// The value last put on the clipboard, kept only to recognise it when it is time to clear.
struct CopiedValue
{
    QString text;
    QPointer<QTimer> timer;
    std::chrono::milliseconds lifetime = kCopiedValueTextLifetime;
};

CopiedValue &Copied()
{
    static CopiedValue copied;
    return copied;
}

QTimer *ClearTimer()
{
    CopiedValue &copied = Copied();
    if (copied.timer)
        return copied.timer;
    QCoreApplication *application = QCoreApplication::instance();
    copied.timer = new QTimer(application);
    copied.timer->setSingleShot(true);
    QObject::connect(copied.timer, &QTimer::timeout, application, &ClearCopiedValueText);
    // Also when the main window's own clean-up is never reached.
    QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                     &ClearCopiedValueText);
    return copied.timer;
}

ValueDisplay DisplayOf(const Workspace &state)
{
    return state.showValues ? ValueDisplay::Shown : ValueDisplay::Hidden;
}

NodeHandle CurrentNode(const Workspace &state)
{
    return state.tree ? CategoryTree::NodeOf(state.tree->CurrentItem()) : NodeHandle();
}

// The whole text a row stands for, read from the safe rather than from the cell.
QString RowValueText(const Workspace &state, int row)
{
    const NodeHandle value = state.list->NodeOfRow(row);
    if (!value.IsNull())
        return value.Text();
    const AttributeText description
        = GetAttributeText(CurrentNode(state), Schema::kDescriptionAttribute);
    return description.code == DomCode::Ok ? description.text : QString();
}

} // namespace

void CopyValues(Workspace &state)
{
    if (!state.list)
        return;
    QList<NodeHandle> values;
    for (int row : state.list->SelectedRows()) {
        const NodeHandle value = state.list->NodeOfRow(row);
        if (!value.IsNull())
            values.append(value);
    }
    if (values.isEmpty())
        return;
    (void)state.copyBuffer.CopyNodes(values);
}

void CopyValueText(Workspace &state)
{
    // The command copies what the list shows, and the list hides values behind "*".
    if (!state.list || !state.showValues)
        return;
    const int row = state.list->FirstSelectedRow();
    if (row < 0)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    const QString text = RowValueText(state, row);
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(kPasswordManagerHint, kSecretHint);
    clipboard->setMimeData(data);
    CopiedValue &copied = Copied();
    copied.text = text;
    QTimer *timer = ClearTimer();
    timer->start(copied.lifetime);
}

void ClearCopiedValueText()
{
    CopiedValue &copied = Copied();
    if (copied.timer)
        copied.timer->stop();
    if (copied.text.isNull())
        return;
    // Whatever the user copied since then is theirs and stays.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->text() == copied.text)
        clipboard->clear();
    copied.text = QString();
}

void SetCopiedValueTextLifetime(std::chrono::milliseconds lifetime)
{
    Copied().lifetime = lifetime;
}

void EditValue(Workspace &state)
{
    if (!state.list)
        return;
    const int row = state.list->FirstSelectedRow();
    if (row < 0)
        return;
    if (!IsCard(CurrentNode(state))) {
        EditCategory(state);
        return;
    }
    NodeHandle value = state.list->NodeOfRow(row);
    const AttributeText name = GetAttributeText(value, Schema::kNameAttribute);
    if (value.IsNull() || name.code != DomCode::Ok)
        return;
    const QString text = value.Text();
    TwoFieldDialog dialog(state.window, state.settings.generator);
    dialog.SetFirstLabel(Texts::kNameLabel);
    dialog.SetSecondLabel(Texts::kValueLabel);
    dialog.SetFirstText(name.text);
    dialog.SetSecondText(text);
    if (dialog.Show() != ModalDialog::kOk)
        return;
    // A value confirmed as it was is not rewritten: its stored text stays byte for byte.
    if (dialog.FirstText() == name.text && dialog.SecondText() == text)
        return;
    if (dialog.FirstText() != name.text
        && SetAttributeText(value, Schema::kNameAttribute, dialog.FirstText()) != DomCode::Ok)
        return;
    state.session.MarkChanged();
    if (dialog.SecondText() != text)
        (void)value.SetText(dialog.SecondText());
    // The row shows what the safe now holds, also when the text could not be written.
    state.list->SetRowTexts(row, dialog.FirstText(), value.Text(), DisplayOf(state));
}

void DeleteValues(Workspace &state)
{
    if (!state.list)
        return;
    const MessageBox::Answer answer
        = MessageBox::Show(state.window, Texts::kDeleteQuestion, MessageBox::Icon::Question,
                           MessageBox::Buttons::YesNo);
    if (answer != MessageBox::Answer::Yes)
        return;
    // From the last selected row up, so the rows still to visit keep their indexes. A row
    // whose value cannot be removed (a category's description) is passed over.
    QList<int> rows = state.list->SelectedRows();
    std::reverse(rows.begin(), rows.end());
    for (int row : rows) {
        const NodeHandle value = state.list->NodeOfRow(row);
        NodeHandle parent = value.Parent();
        if (value.IsNull() || parent.IsNull() || parent.RemoveChild(value) != DomCode::Ok)
            continue;
        state.list->DeleteRow(row);
        state.session.MarkChanged();
    }
}
