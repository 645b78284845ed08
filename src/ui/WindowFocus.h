#pragma once

class QWidget;

namespace WindowFocus {

// Activates the window unless a modal window holds the input.
void request(QWidget& window);

}  // namespace WindowFocus
