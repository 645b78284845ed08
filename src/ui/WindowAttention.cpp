#include "ui/WindowAttention.h"

#include "ui/ProgramIcon.h"
#include "ui/WindowFocus.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

WindowAttention::WindowAttention(QWidget& window, QObject* parent)
    : QObject(parent),
      m_window(window),
      m_notification({QCoreApplication::applicationName(), ProgramIcon::kThemeName, tr("Show")}) {
    m_answer.setSingleShot(true);
    m_answer.setInterval(kAnswerMs);
    connect(&m_answer, &QTimer::timeout, this, &WindowAttention::checkAnswer);
    // Taken back as soon as a window of the program has the focus: what it told is seen.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (focused != nullptr) {
            m_notification.close();
        }
    });
    // Qt 6.4 can not hand the server's activation token on to the compositor; the window comes
    // up as the tray icon brings it.
    connect(&m_notification, &DesktopNotification::activated, this,
            [this] { WindowFocus::bringUp(m_window); });
}

// Not restarted by later arrivals, so that a steady stream of them still gets its answer.
void WindowAttention::request() {
    WindowFocus::request(m_window);
    if (!m_answer.isActive()) {
        m_answer.start();
    }
}

// A box or the settings window of the program's own in front: the operator is here already.
void WindowAttention::checkAnswer() {
    if (!m_window.isVisible() || QGuiApplication::focusWindow() != nullptr) {
        return;
    }
    m_notification.show(m_window.windowTitle(),
                        tr("New arrivals while the window was not in front."),
                        ProgramIcon::kThemeName);
}
