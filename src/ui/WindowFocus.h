#pragma once

#include <QString>

class QWidget;
class WindowActivation;

namespace WindowFocus {

// Activates the window unless a modal window holds the input. On Wayland this asks the
// compositor for activation (xdg-activation), with `token` or one of the program's own, which it
// may grant, only mark, or ignore. `justShown`: the window was hidden a moment ago.
void request(QWidget& window, WindowActivation& activation, const QString& token = {},
             bool justShown = false);

// Wayland tells a program neither that its window is minimised nor lets it restore one: there
// a window the operator does not see is known only by not being the active one.
bool cannotTellMinimised();

// Whether a window of the program is the one the desktop has in front. On X11 the window
// manager's `_NET_ACTIVE_WINDOW` says so (Qt's own focus window can lag behind it, as under
// GNOME's Xwayland); on Wayland the compositor's keyboard focus, which is what Qt follows there.
bool programInFront();

// Shows a hidden window minimised, however it came to be hidden.
void showMinimised(QWidget& window);

// Visible, normal, raised and asked for the focus. Where the window's state cannot be told (see
// above) and no token from the person's own action comes with the request, a window on the
// screen that is not active is mapped afresh: the compositor then puts it up as a new window,
// not minimised.
void bringUp(QWidget& window, WindowActivation& activation, const QString& token = {});

}  // namespace WindowFocus
