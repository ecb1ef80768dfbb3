/*
 * Reports the name, value and open state of labelled combo boxes to accessibility clients. Install
 * registers InterfaceFor with Qt, which calls it when an object needs an interface; a null answer
 * leaves the object to Qt's other factories.
 */
#include "dialogs/ComboBoxInterface.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

bool g_installed = false;

QAccessibleInterface *InterfaceFor(const QString &className, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    // Qt tries the names of an object's base classes too, so a subclass of QComboBox can also
    // arrive here under this name.
    if (className != QLatin1String("QComboBox") || box == nullptr || box->isEditable()
        || box->accessibleName().isEmpty())
        return nullptr;
    return new ComboBoxInterface(box);
}

} // namespace

ComboBoxInterface::ComboBoxInterface(QComboBox *box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{}

void ComboBoxInterface::Install()
{
    if (g_installed)
        return;
    g_installed = true;
    QAccessible::installFactory(&InterfaceFor);
}

QComboBox *ComboBoxInterface::Box() const
{
    return static_cast<QComboBox *>(widget());
}

QString ComboBoxInterface::text(QAccessible::Text text) const
{
    if (text == QAccessible::Name)
        return Box()->accessibleName();
    if (text == QAccessible::Value)
        return Box()->currentText();
    return QAccessibleWidget::text(text);
}

QAccessible::State ComboBoxInterface::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // The drop-down list's visibility decides both flags, so exactly one of expanded and collapsed
    // is set.
    state.expanded = Box()->view()->isVisible();
    state.collapsed = !state.expanded;
    return state;
}

int ComboBoxInterface::childCount() const
{
    return 1;
}

QAccessibleInterface *ComboBoxInterface::child(int index) const
{
    // Must agree with indexOfChild: the list is child 0, and no other index has a child.
    return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
}

int ComboBoxInterface::indexOfChild(const QAccessibleInterface *child) const
{
    return child && child->object() == Box()->view() ? 0 : -1;
}
