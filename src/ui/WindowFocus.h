#pragma once

class QWidget;

namespace WindowFocus {

// Activates the window unless a modal window holds the input. On Wayland this asks the
// compositor for activation (xdg-activation), which it may grant, only mark, or ignore.
void request(QWidget& window);

// Wayland tells a program neither that its window is minimised nor lets it restore one: there
// a window the operator does not see is known only by not being the active one.
bool cannotTellMinimised();

// Visible, normal, raised and asked for the focus. Where the window's state cannot be told (see
// above) a window on the screen that is not active is mapped afresh: the compositor then puts it
// up as a new window, not minimised.
void bringUp(QWidget& window);

}  // namespace WindowFocus
