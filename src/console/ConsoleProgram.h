#pragma once

#include "console/ConsoleFrontEnd.h"
#include "console/ConsoleInput.h"
#include "console/ConsoleOutput.h"
#include "net/UdpEndpoint.h"

#include <QObject>

struct StartOptions;

// The console front end on standard input and output, in the working directory. Needs a
// QCoreApplication, never the widget application.
class ConsoleProgram : public QObject {
    Q_OBJECT
public:
    explicit ConsoleProgram(const StartOptions& options, QObject* parent = nullptr);

    // Runs the event loop until the front end has ended; the program's exit code.
    int exec();
    // Ends as closing the window does: for Ctrl+C, a kill or a closed terminal.
    void requestClose() { m_frontEnd.requestClose(); }

private:
    ConsoleOutput m_output;
    ConsoleInput m_input;
    UdpEndpoint m_endpoint;
    ConsoleFrontEnd m_frontEnd;
};
