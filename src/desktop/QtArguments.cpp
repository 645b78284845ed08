/*
 * Classifies Qt's options by two fixed lists, looks for a usable display, and builds an argv whose
 * pointers lead into byte arrays that the object itself holds.
 */
#include "desktop/QtArguments.h"

namespace {

const QStringList kValueOptions = {
    QStringLiteral("-platform"),        QStringLiteral("-platformpluginpath"),
    QStringLiteral("-platformtheme"),   QStringLiteral("-plugin"),
    QStringLiteral("-display"),         QStringLiteral("-geometry"),
    QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"),
    QStringLiteral("-qwindowtitle"),    QStringLiteral("-title"),
    QStringLiteral("-style"),           QStringLiteral("-stylesheet"),
    QStringLiteral("-session"),         QStringLiteral("-name")};
const QStringList kFlags = {QStringLiteral("-reverse"), QStringLiteral("-nograb"),
                            QStringLiteral("-dograb"), QStringLiteral("-sync")};

}  // namespace

// Only the exact spelling matches: "--style" or "-style=x" does not.
bool QtArguments::takesValue(const QString& argument) {
    return kValueOptions.contains(argument);
}

bool QtArguments::isFlag(const QString& argument) {
    return kFlags.contains(argument);
}

// A variable that is set but empty counts as unset; an option counts by its presence, whatever
// value follows.
bool QtArguments::hasDisplay(const QStringList& qtArguments) {
    return qtArguments.contains(QStringLiteral("-platform")) ||
           qtArguments.contains(QStringLiteral("-display")) ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QtArguments::QtArguments(const QByteArray& program, const QStringList& qtArguments) {
    m_arguments << program;
    for (const QString& argument : qtArguments) {
        m_arguments << argument.toLocal8Bit();
    }
    // data() detaches each array, so the pointers lead to writable copies of this object's own,
    // not to the caller's program name.
    for (QByteArray& argument : m_arguments) {
        m_argv.push_back(argument.data());
    }
    // The closing null is not counted: a program with two arguments has argc 3 and four pointers.
    m_argv.push_back(nullptr);
    m_argc = static_cast<int>(m_arguments.size());
}
