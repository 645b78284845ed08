#include "console/ConsoleProgram.h"

#include "console/ConsoleFrontEnd.h"
#include "console/ConsoleInput.h"
#include "console/StartOptions.h"
#include "console/TerminationSignals.h"
#include "net/UdpEndpoint.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

int runConsole(const StartOptions& options) {
    QFile output;
    // Unbuffered: every line is on the terminal (or in the pipe) as soon as it is written.
    if (!output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return 1;
    }
    ConsoleInput input(STDIN_FILENO);
    UdpEndpoint endpoint;
    ConsoleFrontEnd frontEnd(input, output, endpoint, QDir::current(), options.handle,
                             options.port);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &frontEnd,
                     &ConsoleFrontEnd::requestClose);
    QObject::connect(&frontEnd, &ConsoleFrontEnd::finished, qApp, [] { qApp->exit(0); });
    // From inside the event loop, so that an early end leaves it as any other.
    QMetaObject::invokeMethod(&frontEnd, &ConsoleFrontEnd::start, Qt::QueuedConnection);
    return QCoreApplication::exec();
}
