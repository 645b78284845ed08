#pragma once

#include <QSpinBox>

// A port box that takes the digits an input method in its full-width mode makes (５０００), as
// the ASCII digits they stand for: they become those digits as they are committed.
class PortSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};
