/*
 * Paints the button in two passes, the style's radio button without text and then the wrapped
 * caption, and takes clicks over its full rectangle.
 */
#include "ui/OptionButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void OptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Emptied so that the style does not draw the caption too, under the wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_RadioButton, option);
    const QRect captionRect =
        style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    painter.drawItemText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         palette(), isEnabled(), caption, QPalette::WindowText);
}

bool OptionButton::hitButton(const QPoint& position) const {
    return rect().contains(position);
}
