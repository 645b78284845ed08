#include "chat/ChatMenus.h"

#include "chat/MenuBarStyle.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace {

constexpr Qt::KeyboardModifiers kShiftState =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

void addChat(QMenu& menu, const ChatMenus::ChatActions& chat) {
    menu.addAction(chat.leaveOrJoin);
    menu.addAction(chat.doNotDisturb);
    menu.addSeparator();
    menu.addAction(chat.quit);
}

void addView(QMenu& menu, const ChatMenus::ViewActions& view) {
    menu.addAction(view.showTranscript);
    menu.addAction(view.showMembers);
    menu.addAction(view.find);
}

}  // namespace

ChatMenus::ChatMenus(QMainWindow& window, const ChatActions& chat, const ViewActions& view)
    : QObject(&window), m_window(window), m_popup(new QMenu(&window)) {
    QMenu* chatMenu = window.menuBar()->addMenu(tr("&Chat"));
    chatMenu->setObjectName(QStringLiteral("chatMenu"));
    addChat(*chatMenu, chat);
    QMenu* viewMenu = window.menuBar()->addMenu(tr("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    addView(*viewMenu, view);
    // The shortcuts work also while the menu bar is hidden or not yet shown.
    window.addActions({chat.leaveOrJoin, chat.doNotDisturb, chat.quit, view.showTranscript,
                       view.showMembers, view.find});

    m_popup->setObjectName(QStringLiteral("keyboardMenu"));
    m_popup->setAccessibleName(tr("Chat"));
    addChat(*m_popup, chat);
    m_popup->addSeparator();
    addView(*m_popup, view);
    // Made after the bar and the menus, it is destroyed after them.
    auto* style = new MenuBarStyle;
    style->setParent(&window);
    for (QWidget* bar :
         std::initializer_list<QWidget*>{window.menuBar(), chatMenu, viewMenu, m_popup}) {
        bar->setStyle(style);
    }
    window.installEventFilter(this);
    // Not in the menus themselves, where the keys are the menu's own.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (qobject_cast<QMenu*>(control) == nullptr) {
            control->installEventFilter(this);
        }
    }
}

void ChatMenus::popupFromKeyboard() {
    QWidget* at = m_window.focusWidget() != nullptr ? m_window.focusWidget() : &m_window;
    m_popup->popup(at->mapToGlobal(at->rect().center()));
}

// The Menu key also comes as a context menu request of the keyboard (on X11, after the key):
// it opens these actions, not a control's own.
bool ChatMenus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && (key->modifiers() & kShiftState) == Qt::ShiftModifier)) {
            popupFromKeyboard();
            return true;
        }
    }
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        popupFromKeyboard();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
