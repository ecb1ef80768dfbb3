/*
 * Answers one style hint itself, whatever the widget or option, and leaves the others to the base
 * style.
 */
#include "app/MenuKeyStyle.h"

int MenuKeyStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
