#pragma once

#include "console/ClosableInput.h"
#include "console/ConsoleCommands.h"
#include "console/ConsoleLineWriter.h"
#include "console/ConsoleServerView.h"
#include "console/ConsoleStartQuestions.h"
#include "console/ConsoleYesNoQuestion.h"
#include "core/ChatServer.h"

#include <QDir>
#include <QIODevice>
#include <QObject>

#include <optional>

class ConsoleInput;
class UdpEndpoint;

// The chat core with a terminal in place of the windows. It asks for the handle name and the
// port as the main window would, then prints the transcript and every box as lines (see
// ConsoleLineWriter) and takes commands from its input. The end of the input, or a request to
// close, closes the window.
class ConsoleFrontEnd : public QObject {
    Q_OBJECT
public:
    // Interactive: prompts, and commands from the input. Service: handle and port are given and
    // nothing is ever asked; a server that can not run (the run log, the port) ends with status
    // 1 and its box on `errors` instead of the output.
    enum class Kind { Interactive, Service };

    ConsoleFrontEnd(ConsoleInput& input, QIODevice& output, UdpEndpoint& endpoint,
                    const QDir& workingDirectory, std::optional<QString> handle = std::nullopt,
                    std::optional<QString> port = std::nullopt, Kind kind = Kind::Interactive,
                    QIODevice* errors = nullptr);

    // The load step: the run log is opened, then the handle and the port are asked for, unless
    // given, and the server is started.
    void start();
    // Ends as closing the window does (Ctrl+C, a kill, a closed terminal).
    void requestClose();

    ChatServer& server() { return m_server; }
    // The output is the journal: each line begins with its priority.
    void markJournalPriorities() { m_lines.markPriorities(); }
    // The program's exit status once it has ended: 0, or 1 for a service that could not run.
    int exitStatus() const { return m_exitStatus; }

signals:
    // The program has ended; the caller leaves its event loop.
    void finished();

private:
    void processInput();
    void handleLine(const QString& line);
    // What ending the program does once the view has ended it.
    void end();
    // The service could not run: its boxes are on the error output; the program ends with 1.
    void failService();

    ClosableInput m_input;
    UdpEndpoint& m_endpoint;
    Kind m_kind;
    ConsoleLineWriter m_lines;
    ConsoleYesNoQuestion m_question;
    ConsoleServerView m_view;
    ChatServer m_server;
    ConsoleStartQuestions m_startQuestions;
    ConsoleCommands m_commands;
    int m_exitStatus = 0;
    // Lines are being handled; a question takes its answer itself meanwhile.
    bool m_processing = false;
};
