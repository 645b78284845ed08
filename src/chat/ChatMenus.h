#pragma once

#include <QMenu>
#include <QObject>

class QAction;
class QMainWindow;

// The window's menus, for the keyboard as much as for the pointer: the menu bar ("Chat": Leave
// or Join, Do not disturb, Quit on Ctrl+Q; "View": the transcript, the members, Find) and the
// same actions as a pop-up menu at the focused control on the Menu key and Shift+F10. The Chat
// actions are the tray menu's own, so that both always say the same.
class ChatMenus : public QObject {
    Q_OBJECT
public:
    struct ChatActions {
        QAction* leaveOrJoin;
        QAction* doNotDisturb;
        QAction* quit;
    };
    struct ViewActions {
        QAction* showTranscript;
        QAction* showMembers;
        QAction* find;
    };

    ChatMenus(QMainWindow& window, const ChatActions& chat, const ViewActions& view);

    // The pop-up menu at the focused control.
    void popupFromKeyboard();
    QMenu& popupMenu() { return *m_popup; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& m_window;
    // The window's child: a popup needs a parent window to open on, on Wayland.
    QMenu* m_popup;
};
