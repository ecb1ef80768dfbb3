#include "dialogs/ModalDialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/Texts.h"

namespace {

QList<ModalDialog::Script> &Scripts()
{
    static QList<ModalDialog::Script> scripts;
    return scripts;
}

} // namespace

ModalDialog::ModalDialog(QWidget *owner)
    : QDialog(owner)
    , m_frame(new QVBoxLayout(this))
    , m_body(new QVBoxLayout)
{
    m_frame->addLayout(m_body);
    m_frame->addStretch(1);
}

int ModalDialog::Show()
{
    if (!m_initialized) {
        m_initialized = true;
        Initialize();
    }
    setResult(0);
    if (Scripts().isEmpty())
        return exec() == QDialog::Accepted ? kOk : kCancel;

    // Taken off the queue first, so a dialog that the script opens gets the next script.
    const Script script = Scripts().takeFirst();
    script(*this);
    return result() == QDialog::Accepted ? kOk : kCancel;
}

void ModalDialog::QueueScript(Script script)
{
    Scripts().append(std::move(script));
}

int ModalDialog::QueuedScripts()
{
    return Scripts().size();
}

void ModalDialog::ClearScripts()
{
    Scripts().clear();
}

void ModalDialog::accept()
{
    if (AcceptFields())
        QDialog::accept();
}

void ModalDialog::showEvent(QShowEvent *event)
{
    if (QWidget *owner = parentWidget())
        setGeometry(owner->window()->geometry());
    QDialog::showEvent(event);
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && event->type() == QEvent::FocusIn) {
        m_lastFocused = field;
        ShowInputPanel();
    } else if (field && event->type() == QEvent::FocusOut) {
        HideInputPanel();
    }
    return QDialog::eventFilter(watched, event);
}

void ModalDialog::AddOkCancelButtons()
{
    auto *row = new QHBoxLayout;
    QPushButton *ok = AddButton(Texts::kOkButton, QStringLiteral("ok"), row);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ModalDialog::accept);
    QPushButton *cancel = AddButton(Texts::kCancelButton, QStringLiteral("cancel"), row);
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::reject);
    m_body->addLayout(row);
}

QPushButton *ModalDialog::AddButton(const QString &text, const QString &name, QLayout *row)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

void ModalDialog::WatchInputPanel(QLineEdit *field)
{
    field->installEventFilter(this);
}

void ModalDialog::ShowInputPanel()
{
    QGuiApplication::inputMethod()->show();
}

void ModalDialog::HideInputPanel()
{
    QGuiApplication::inputMethod()->hide();
}
