#pragma once

#include <QProxyStyle>

// The desktop's own style, with one addition: Alt pressed and released alone moves into the
// menu bar, as on other desktops, whatever the style says by itself.
class MenuKeyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
