#include "ui/FirstPlacement.h"

#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The scaled coordinate whose own pixel, as Qt rounds it, lies within [low, high]: rounding
// either way may step over the edge.
int scaledWithin(int native, int low, int high, double ratio) {
    for (const double scaled : {std::floor(native / ratio), std::ceil(native / ratio)}) {
        const long back = std::lround(scaled * ratio);
        if (back >= low && back <= high) {
            return static_cast<int>(scaled);
        }
    }
    return static_cast<int>(std::floor(native / ratio));
}

}  // namespace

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

// In the screen's own pixels: Qt's scaled ones round the frame and the screen each their own way,
// and at a scale of 1.5 the frame could end a pixel past the edge. Only windows of a screen at the
// origin (the only kind the program places) are handled natively.
void FirstPlacement::keepInside() {
    const QWindow* window = m_window.windowHandle();
    const QPlatformWindow* native = window != nullptr ? window->handle() : nullptr;
    const QPlatformScreen* screen = native != nullptr ? native->screen() : nullptr;
    if (screen == nullptr || screen->geometry().topLeft() != QPoint(0, 0)) {
        const QRect frame = m_window.frameGeometry();
        const QPoint inside = keptInside(frame, m_window.screen()->availableGeometry());
        if (inside != frame.topLeft()) {
            m_window.move(inside);
        }
        return;
    }
    const QMargins margins = native->frameMargins();
    const QRect frame = native->geometry().marginsAdded(margins);
    const QRect available = screen->availableGeometry();
    const QPoint inside = keptInside(frame, available);
    if (inside == frame.topLeft()) {
        return;
    }
    // The window itself is placed, not its frame, whose scaled margins Qt rounds once more.
    const QPoint client = inside + QPoint(margins.left(), margins.top());
    const int lowestLeft = available.left() + margins.left();
    const int lowestTop = available.top() + margins.top();
    const double ratio = window->devicePixelRatio();
    const QPoint scaled(
        scaledWithin(client.x(), lowestLeft,
                     std::max(lowestLeft, available.right() + 1 - frame.width() + margins.left()),
                     ratio),
        scaledWithin(client.y(), lowestTop,
                     std::max(lowestTop, available.bottom() + 1 - frame.height() + margins.top()),
                     ratio));
    m_window.setGeometry(QRect(scaled, m_window.size()));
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
