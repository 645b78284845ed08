#include "app/ConsoleProgram.h"

#include "app/StartOptions.h"
#include "console/JournalStream.h"

#include <QCoreApplication>
#include <QFile>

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
          &m_errors),
      m_service(isService(options)) {
    m_errors.open(QIODevice::WriteOnly);
    if (m_service) {
        if (JournalStream::isJournal(STDOUT_FILENO)) {
            m_output.markPriorities();
            m_frontEnd.markJournalPriorities();
        }
        m_errorsToJournal = JournalStream::isJournal(STDERR_FILENO);
    }
    connect(&m_frontEnd, &ConsoleFrontEnd::finished, this, [this] {
        reportFailure();
        m_readiness.stopping(m_stopSignal);
        QCoreApplication::exit(m_frontEnd.exitStatus());
    });
}

void ConsoleProgram::requestClose(int signalNumber) {
    if (m_stopSignal == 0) {
        m_stopSignal = signalNumber;
    }
    m_frontEnd.requestClose();
}

// Also the status that `systemctl status` shows, which outlasts the journal lines of a start
// that is retried.
void ConsoleProgram::reportFailure() {
    const QByteArray lines = m_errors.data();
    if (lines.isEmpty()) {
        return;
    }
    QFile errors;
    errors.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    errors.write(m_errorsToJournal ? JournalStream::withPriority(lines, JournalStream::kError)
                                   : lines);
    m_readiness.failed(m_frontEnd.exitStatus(),
                       QString::fromUtf8(lines).trimmed().replace('\n', ' '));
}

int ConsoleProgram::exec() {
    // From inside the event loop, so that an early end leaves it as any other.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_frontEnd.start();
            // Bound only once the server runs: a service that could not start has ended.
            if (m_service && m_endpoint.isBound()) {
                m_readiness.ready(m_endpoint.localIP(), m_endpoint.localPort());
            }
        },
        Qt::QueuedConnection);
    return QCoreApplication::exec();
}
