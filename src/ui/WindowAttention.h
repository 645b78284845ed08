#pragma once

#include "desktop/DesktopNotification.h"

class WindowActivation;

#include <QObject>
#include <QTimer>

class QWidget;

// Brings the main window forward for an arrival, and tells the operator by a desktop notification
// where the desktop does not let it come forward: Wayland compositors give the focus only for a
// token from the operator's own input, and answer the program's own token by marking the window
// or not at all; an X11 window manager may refuse it too. A moment after the request a window
// the desktop still does not have in front gets one notification, replaced while arrivals keep
// coming and taken back once the program is active; a click on it brings the window up, with the
// notification server's token where it sends one.
class WindowAttention : public QObject {
public:
    // Long enough for a window manager to hand over a focus it grants.
    static constexpr int kAnswerMs = 1000;

    WindowAttention(QWidget& window, WindowActivation& activation, QObject* parent = nullptr);

    // Asks for the window's activation (`justShown`: it was hidden a moment ago); the
    // notification follows where it does not come.
    void request(bool justShown);

private:
    void checkAnswer();

    QWidget& m_window;
    WindowActivation& m_activation;
    DesktopNotification m_notification;
    QTimer m_answer;
};
