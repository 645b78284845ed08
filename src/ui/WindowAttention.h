#pragma once

#include "desktop/DesktopNotification.h"

#include <QObject>
#include <QTimer>

class QWidget;

// Brings the main window forward for an arrival, and tells the operator by a desktop notification
// where the desktop does not let it come forward: Wayland compositors give the focus only for a
// token from the operator's own input and may merely mark the window or do nothing (and Qt 6.4
// asks for a token only while the program has the focus, so from the background not at all); an
// X11 window manager may refuse it too. A moment after the request a window still not active
// gets one notification, replaced while arrivals keep coming and taken back once the program is
// active; a click on it brings the window up.
class WindowAttention : public QObject {
public:
    // Long enough for a window manager to hand over a focus it grants.
    static constexpr int kAnswerMs = 1000;

    explicit WindowAttention(QWidget& window, QObject* parent = nullptr);

    // Asks for the window's activation; the notification follows where it does not come.
    void request();

private:
    void checkAnswer();

    QWidget& m_window;
    DesktopNotification m_notification;
    QTimer m_answer;
};
