#include "ui/Form1KeyPreview.h"

#include "ui/Form1.h"
#include "ui/Form1Controls.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr Qt::KeyboardModifiers kShiftState =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

}  // namespace

Form1KeyPreview::Form1KeyPreview(Form1& window, const Form1Controls& controls)
    : m_window(window), m_controls(controls) {
    m_window.installEventFilter(this);
    for (QWidget* control : m_window.findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }
}

bool Form1KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        return previewKey(watched, *static_cast<QKeyEvent*>(event));
    }
    // The Menu key also comes as a context menu request of the keyboard (on X11, after the key):
    // it opens the window's menu, not a control's own.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        m_window.popupMenuFromKeyboard();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// True swallows the key. Enter never reaches a control, so no box gets a line break and none
// beeps; every other key but the menu's goes on to the focused control.
bool Form1KeyPreview::previewKey(const QObject* watched, const QKeyEvent& key) {
    // The keyboard's way to the pop-up menu, swallowed so that no control opens its own.
    if (key.key() == Qt::Key_Menu ||
        (key.key() == Qt::Key_F10 && (key.modifiers() & kShiftState) == Qt::ShiftModifier)) {
        m_window.popupMenuFromKeyboard();
        return true;
    }
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        if (watched == m_controls.handle()) {
            m_controls.serverPort()->setFocus();
        } else if (watched == m_controls.serverPort()) {
            m_window.chatServer().startServer();
        } else if (watched == m_controls.strings()) {
            m_window.chatServer().sendChat();
        }
        return true;
    }
    // A key the focused control leaves alone comes here again for the window itself: only the
    // first delivery counts. The window's focus child stays known while it is hidden.
    const QWidget* focused = m_window.focusWidget();
    const bool firstDelivery = watched == (focused != nullptr ? focused : &m_window);
    if (key.key() == Qt::Key_Q && (key.modifiers() & kShiftState) == Qt::ControlModifier &&
        firstDelivery) {
        m_window.hideToTray();
    }
    return false;
}
