#include "ui/WindowAttention.h"

#include "ui/ProgramIcon.h"
#include "ui/WindowFocus.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

WindowAttention::WindowAttention(QWidget& window, WindowActivation& activation, QObject* parent)
    : QObject(parent),
      m_window(window),
      m_activation(activation),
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
    connect(&m_notification, &DesktopNotification::activated, this,
            [this](const QString& token) { WindowFocus::bringUp(m_window, m_activation, token); });
}

// Not restarted by later arrivals, so that a steady stream of them still gets its answer.
void WindowAttention::request(bool justShown) {
    WindowFocus::request(m_window, m_activation, {}, justShown);
    if (!m_answer.isActive()) {
        m_answer.start();
    }
}

// A box or the settings window of the program's own in front: the operator is here already.
void WindowAttention::checkAnswer() {
    if (!m_window.isVisible() || WindowFocus::programInFront()) {
        return;
    }
    m_notification.show(m_window.windowTitle(),
                        tr("New arrivals while the window was not in front."),
                        ProgramIcon::kThemeName);
}
