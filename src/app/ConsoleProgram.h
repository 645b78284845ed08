#pragma once

#include "console/ConsoleFrontEnd.h"
#include "console/ConsoleInput.h"
#include "console/ConsoleOutput.h"
#include "net/UdpEndpoint.h"
#include "readiness/ServiceReadiness.h"

#include <QBuffer>
#include <QObject>

struct StartOptions;

// The console front end on standard input and output, in the working directory; with --serve,
// the service: standard input is never read, failures go to standard error. Needs a
// QCoreApplication, never the widget application.
class ConsoleProgram : public QObject {
    Q_OBJECT
public:
    explicit ConsoleProgram(const StartOptions& options, QObject* parent = nullptr);

    // Runs the event loop until the front end has ended; the program's exit code.
    int exec();
    // Ends as closing the window does: for Ctrl+C, a kill or a closed terminal; `signalNumber`
    // is the signal that asked (the service's status line names it).
    void requestClose(int signalNumber);

private:
    void reportFailure();

    ConsoleOutput m_output;
    // Only the service's failures before the server runs go here, and only a few lines; they
    // go to standard error when it ends.
    QBuffer m_errors;
    ConsoleInput m_input;
    UdpEndpoint m_endpoint;
    ConsoleFrontEnd m_frontEnd;
    bool m_service;
    // Standard error is the journal: each line of a failure begins with the error priority.
    bool m_errorsToJournal = false;
    int m_stopSignal = 0;
    ServiceReadiness m_readiness;
};
