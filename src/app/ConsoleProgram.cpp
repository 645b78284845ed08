#include "app/ConsoleProgram.h"

#include "app/StartOptions.h"

#include <QCoreApplication>

#include <unistd.h>

namespace {

bool isService(const StartOptions& options) {
    return options.mode == StartOptions::Mode::Serve;
}

// An empty --address keeps the detection, so that a unit file can always pass one.
QHostAddress ownAddress(const StartOptions& options) {
    return options.address ? QHostAddress(*options.address) : QHostAddress();
}

}  // namespace

ConsoleProgram::ConsoleProgram(const StartOptions& options, QObject* parent)
    : QObject(parent),
      m_output(STDOUT_FILENO),
      m_input(isService(options) ? ConsoleInput::kNoInput : STDIN_FILENO),
      m_endpoint(ownAddress(options)),
      m_frontEnd(
          m_input, m_output, m_endpoint, QDir::current(), options.handle, options.port,
          isService(options) ? ConsoleFrontEnd::Kind::Service : ConsoleFrontEnd::Kind::Interactive,
          &m_errors) {
    m_errors.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    connect(&m_frontEnd, &ConsoleFrontEnd::finished, this,
            [this] { QCoreApplication::exit(m_frontEnd.exitStatus()); });
}

int ConsoleProgram::exec() {
    // From inside the event loop, so that an early end leaves it as any other.
    QMetaObject::invokeMethod(&m_frontEnd, &ConsoleFrontEnd::start, Qt::QueuedConnection);
    return QCoreApplication::exec();
}
