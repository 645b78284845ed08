#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

class QMenu;

// Pops a menu up once the program's focus has settled. Just after its active window was hidden
// (Ctrl+Q, Hide), the window system has yet to take the focus from it, and the deactivation that
// follows makes Qt close every open pop-up: a menu asked for meanwhile would vanish at once. It
// waits for that deactivation instead, a moment at most.
class SettledPopup : public QObject {
public:
    // Qt itself waits a little for the focus to come back before it deactivates the program.
    static constexpr int kSettleMs = 1000;

    explicit SettledPopup(QMenu& menu);

    void popup(const QPoint& at);

private:
    void popupNow();

    QMenu& m_menu;
    QPoint m_at;
    QTimer m_settling;
};
