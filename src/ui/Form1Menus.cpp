/*
 * Builds both menus once, in the constructor, and wires their items to the window, its chat server
 * or the settings launcher; afterwards the popup methods only show them at a given point. The
 * window is the menus' Qt parent and deletes them, so the class needs no destructor. PopMenu opens
 * directly, IconMenu by way of a SettledPopup.
 */
#include "ui/Form1Menus.h"

#include "ui/Form1.h"
#include "ui/SettingsLauncher.h"
#include "ui/SettledPopup.h"

#include <QMenu>

namespace {

QAction* makeItem(QMenu* menu, const QString& caption, const char* name) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

}  // namespace

Form1Menus::Form1Menus(Form1& window, SettingsLauncher& settings) {
    m_menu = new QMenu(QStringLiteral("PopMenu"), &window);
    m_menu->setObjectName(QStringLiteral("Menu"));
    // The lambda holds the launcher by reference, so the launcher must live as long as this item
    // can be triggered.
    QObject::connect(makeItem(m_menu, QStringLiteral("Setting"), "Setting"), &QAction::triggered,
                     &window, [&settings] { settings.openSettings(); });

    m_iconMenu = new QMenu(QStringLiteral("IconMenu"), &window);
    m_iconMenu->setObjectName(QStringLiteral("IconMenu"));
    m_iconMenuPopup = new SettledPopup(*m_iconMenu);
    QObject::connect(makeItem(m_iconMenu, QStringLiteral("Window Show"), "WShow"),
                     &QAction::triggered, &window, &Form1::WShow_Click);
    QObject::connect(makeItem(m_iconMenu, QStringLiteral("Setting"), "WSetting"),
                     &QAction::triggered, &window, [&settings] { settings.openSettings(); });
    // Opened over a minimised window, the menu's Hide takes it to the tray; over a hidden one it
    // changes nothing.
    QObject::connect(makeItem(m_iconMenu, QStringLiteral("Hide"), "WHide"), &QAction::triggered,
                     &window, &Form1::hideToTray);
    QObject::connect(makeItem(m_iconMenu, QStringLiteral("End"), "WEnd"), &QAction::triggered,
                     &window, [&window] { window.chatServer().endServer(); });
}

void Form1Menus::popupMenu(const QPoint& at) {
    m_menu->popup(at);
}

void Form1Menus::popupMenuFromKeyboard(const QPoint& at) {
    // A second request while the menu is open must not move the choice back to the first item.
    if (m_menu->isVisible()) {
        return;
    }
    m_menu->popup(at);
    // constFirst needs a menu with at least one item; the constructor's Setting guarantees it.
    m_menu->setActiveAction(m_menu->actions().constFirst());
}

void Form1Menus::popupIconMenu(const QPoint& at) {
    m_iconMenuPopup->popup(at);
}
