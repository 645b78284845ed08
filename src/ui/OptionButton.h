#pragma once

#include <QRadioButton>

// An option button whose caption wraps onto further lines when it is wider than the button, so
// that the long captions of the settings window fit their narrow buttons.
class OptionButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole button answers a click, also the caption's lower lines.
    bool hitButton(const QPoint& position) const override;
};
