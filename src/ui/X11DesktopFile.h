#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// Ties every window of the program to its installed desktop entry on X11: a task manager that
// reads `_KDE_NET_WM_DESKTOP_FILE` (KDE Plasma's) then names and pictures the window as the entry
// does, whatever WM_CLASS says. Qt sets no such property itself. Each window gets it as its
// native window is made, before it is mapped. Elsewhere than on X11 it does nothing: there the
// Wayland app id says the same.
class X11DesktopFile : public QObject {
public:
    // `entryName`: the entry's file name without ".desktop".
    X11DesktopFile(QString entryName, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mark(quintptr window);

    QByteArray m_entryName;
    std::uint32_t m_property = 0;
    std::uint32_t m_utf8String = 0;
};
