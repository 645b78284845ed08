#include "console/ConsoleProgram.h"

#include "console/StartOptions.h"

#include <QCoreApplication>

#include <csignal>

#include <unistd.h>

ConsoleProgram::ConsoleProgram(const StartOptions& options, QObject* parent)
    : QObject(parent),
      m_output(STDOUT_FILENO),
      m_input(STDIN_FILENO),
      m_frontEnd(m_input, m_output, m_endpoint, QDir::current(), options.handle, options.port) {
    // A reader of the output that went away must not stop the server before its notices.
    std::signal(SIGPIPE, SIG_IGN);
    connect(&m_frontEnd, &ConsoleFrontEnd::finished, this, [] { QCoreApplication::exit(0); });
}

int ConsoleProgram::exec() {
    // From inside the event loop, so that an early end leaves it as any other.
    QMetaObject::invokeMethod(&m_frontEnd, &ConsoleFrontEnd::start, Qt::QueuedConnection);
    return QCoreApplication::exec();
}
