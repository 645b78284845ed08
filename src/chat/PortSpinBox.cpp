#include "chat/PortSpinBox.h"

#include "text/WidthFolding.h"

// The validator may change the text it checks: the box then shows the folded digits.
QValidator::State PortSpinBox::validate(QString& input, int& pos) const {
    input = WidthFolding::fold(input);
    return QSpinBox::validate(input, pos);
}

int PortSpinBox::valueFromText(const QString& text) const {
    return QSpinBox::valueFromText(WidthFolding::fold(text));
}
