#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <vector>

// Qt's own command-line options, which the desktop programs pass on to QApplication, and the
// programs' own, read before any application object exists: a mistyped option, --help or
// --version must be answered also where there is no display to open.
class QtArguments {
public:
    // -platform NAME, -display NAME … : Qt's options that take a value.
    static bool takesValue(const QString& argument);
    // -reverse, -sync … : Qt's options without one.
    static bool isFlag(const QString& argument);
    // Whether Qt can open a display: DISPLAY or WAYLAND_DISPLAY is set, or the user chose one
    // (-display) or a platform (-platform, QT_QPA_PLATFORM: offscreen, vnc …) that Qt is left to.
    static bool hasDisplay(const QStringList& qtArguments);

    // argc and argv for QApplication: the program's name, then `qtArguments`. Kept alive for
    // as long as the application object, which holds on to them.
    QtArguments(const QByteArray& program, const QStringList& qtArguments);
    int& argc() { return m_argc; }
    char** argv() { return m_argv.data(); }

private:
    QList<QByteArray> m_arguments;
    std::vector<char*> m_argv;
    int m_argc = 0;
};
