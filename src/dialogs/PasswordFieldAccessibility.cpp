#include "dialogs/PasswordFieldAccessibility.h"

#include "dialogs/PasswordFieldInterface.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>

namespace {

QAccessible::UpdateHandler g_next = nullptr;
bool g_installed = false;

void FilterUpdate(QAccessibleEvent *event);

// The field behind the event when it shows dots in place of its text.
QLineEdit *MaskedField(const QAccessibleEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(event->object());
    if (field == nullptr || field->echoMode() == QLineEdit::Normal)
        return nullptr;
    return field;
}

// As many dots as the text has characters, as the field draws them; nothing for a field
// that shows nothing at all.
QString Dots(const QLineEdit *field, const QString &text)
{
    if (field->echoMode() == QLineEdit::NoEcho)
        return {};
    const QChar dot(
        field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field));
    return QString(text.size(), dot);
}

// Hands the event on to the handler that was in place, or to Qt's own delivery, which
// runs while no handler is installed.
void Forward(QAccessibleEvent *event)
{
    if (g_next != nullptr) {
        g_next(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&FilterUpdate);
}

// Password fields read through an interface of our own; every other object through Qt's.
// A field masked when it is first asked for keeps that interface when it is revealed.
QAccessibleInterface *InterfaceFor(const QString &className, QObject *object)
{
    auto *field = qobject_cast<QLineEdit *>(object);
    if (className != QLatin1String("QLineEdit") || field == nullptr
        || field->echoMode() == QLineEdit::Normal)
        return nullptr;
    return new PasswordFieldInterface(field);
}

void FilterUpdate(QAccessibleEvent *event)
{
    if (const std::unique_ptr<QAccessibleEvent> masked
        = PasswordFieldAccessibility::MaskedEvent(event)) {
        Forward(masked.get());
        return;
    }
    Forward(event);
}

} // namespace

void PasswordFieldAccessibility::Install()
{
    if (g_installed)
        return;
    g_installed = true;
    g_next = QAccessible::installUpdateHandler(&FilterUpdate);
    QAccessible::installFactory(&InterfaceFor);
}

void PasswordFieldAccessibility::Masked(QLineEdit *field)
{
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(field);
    if (made == nullptr || dynamic_cast<PasswordFieldInterface *>(made) != nullptr)
        return;
    // The next reader gets an interface from the factory, now that the field is masked.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

std::unique_ptr<QAccessibleEvent> PasswordFieldAccessibility::MaskedEvent(QAccessibleEvent *event)
{
    QLineEdit *field = MaskedField(event);
    if (field == nullptr)
        return nullptr;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        return std::make_unique<QAccessibleTextInsertEvent>(field, inserted->changePosition(),
                                                            Dots(field, inserted->textInserted()));
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        return std::make_unique<QAccessibleTextRemoveEvent>(field, removed->changePosition(),
                                                            Dots(field, removed->textRemoved()));
    }
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        return std::make_unique<QAccessibleTextUpdateEvent>(field, updated->changePosition(),
                                                            Dots(field, updated->textRemoved()),
                                                            Dots(field, updated->textInserted()));
    }
    default:
        return nullptr;
    }
}
