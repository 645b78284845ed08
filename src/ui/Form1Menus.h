#pragma once

class Form1;
class QMenu;
class QPoint;
class SettingsLauncher;
class SettledPopup;

// The main window's two pop-up menus: PopMenu on its free surface, IconMenu at the tray icon.
// They are windows of their own: Enter must still choose their items, so they get no key
// preview.
class Form1Menus {
public:
    Form1Menus(Form1& window, SettingsLauncher& settings);

    void popupMenu(const QPoint& at);
    // From the keyboard: with its first item chosen, so that Enter takes it; once only.
    void popupMenuFromKeyboard(const QPoint& at);
    // Once the program's focus has settled.
    void popupIconMenu(const QPoint& at);
    QMenu* iconMenu() const { return m_iconMenu; }

private:
    QMenu* m_menu = nullptr;
    QMenu* m_iconMenu = nullptr;
    SettledPopup* m_iconMenuPopup = nullptr;
};
