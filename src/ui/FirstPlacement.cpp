#include "ui/FirstPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

FirstPlacement::FirstPlacement(QWidget& window) : QObject(&window), m_window(window) {
    m_window.installEventFilter(this);
}

void FirstPlacement::place(const QPoint& wanted) {
    m_window.move(wanted);
    keepInside();
}

QPoint FirstPlacement::keptInside(const QRect& frame, const QRect& available) {
    const int left =
        std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
    const int top =
        std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
    return QPoint(left, top);
}

void FirstPlacement::keepInside() {
    const QRect frame = m_window.frameGeometry();
    const QPoint inside = keptInside(frame, m_window.screen()->availableGeometry());
    if (inside != frame.topLeft()) {
        m_window.move(inside);
    }
}

// The window manager reports the framed window with a move; at the latest the window's first
// activation finds it framed. The operator's own moves come after that and are left alone.
bool FirstPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (m_settled || watched != &m_window || !m_window.isVisible()) {
        return false;
    }
    const bool framed =
        event->type() == QEvent::Move && m_window.frameGeometry() != m_window.geometry();
    if (framed || event->type() == QEvent::WindowActivate) {
        m_settled = true;
        keepInside();
    }
    return false;
}
