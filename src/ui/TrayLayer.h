#pragma once

#include <QObject>
#include <QPoint>

class QIcon;
class QMenu;
class QString;

// The program's icon in the notification area. The desktop's tray is one implementation; the
// tests pass their own, so that the main window's tray handling runs without a desktop.
class TrayLayer : public QObject {
    Q_OBJECT
public:
    // The mouse actions on the icon that the main window answers, numbered as the shell
    // numbers its mouse messages.
    static constexpr int kLeftDoubleClick = 515;
    static constexpr int kRightButtonDown = 516;

    using QObject::QObject;

    // Puts the icon into the tray. Only the first call takes effect: later ones change neither
    // the icon nor its tip.
    virtual void add(const QIcon& icon, const QString& tip) = 0;
    // Takes the icon out of the tray, for the end of the program.
    virtual void remove() = 0;
    // There is a notification area that can show the icon.
    virtual bool isAvailable() const = 0;
    // The panel draws the icon's menu itself, from the one it was offered, and the program must
    // pop up none of its own (a StatusNotifierItem panel; an XEmbed tray draws nothing).
    virtual bool panelDrawsMenu() const = 0;
    // Offers `menu` to a panel that draws it; nullptr withdraws it. Nothing where the panel
    // draws no menu.
    virtual void offerMenu(QMenu* menu) = 0;

signals:
    // A mouse action on the icon, with the pointer's position on the screen.
    void mouseMessage(int message, const QPoint& pointer);
};
