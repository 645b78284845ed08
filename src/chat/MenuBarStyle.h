#pragma once

#include <QProxyStyle>

// The application's style for the window's menu bar and its menus, without what a lone Alt does
// to them: a move into the bar, an open menu closed. With a screen reader listening, Qt's
// accessibility bridge hands each key back to the program only after the reader has seen it,
// late: the bar then took the Alt of an Alt+letter (Alt+M, to the member list) for a lone one and
// moved the focus into itself, and the Alt of Alt+C closed the menu it had just opened. Alt+C and
// Alt+V still open the menus, the Menu key and Shift+F10 the same actions at the focused control,
// Escape closes them.
class MenuBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};
