#include "console/ConsoleFrontEnd.h"

#include "net/UdpEndpoint.h"

ConsoleFrontEnd::ConsoleFrontEnd(ConsoleInput& input, QIODevice& output, UdpEndpoint& endpoint,
                                 const QDir& workingDirectory, std::optional<QString> handle,
                                 std::optional<QString> port, Kind kind, QIODevice* errors)
    : m_input(input),
      m_endpoint(endpoint),
      m_kind(kind),
      m_lines(output, input),
      m_question(m_input, m_lines),
      m_view(m_lines, m_question, kind == Kind::Service ? errors : nullptr, [this] { end(); }),
      m_server(m_view, endpoint, workingDirectory),
      m_startQuestions(m_lines, m_view, m_server, std::move(handle), std::move(port),
                       kind == Kind::Service ? std::function<void()>([this] { failService(); })
                                             : std::function<void()>()),
      m_commands(m_lines, m_view, m_server) {
    connect(&m_input, &ClosableInput::changed, this, &ConsoleFrontEnd::processInput);
}

void ConsoleFrontEnd::start() {
    m_lines.caption(m_view.caption());
    m_server.runLog().setRequired(m_kind == Kind::Service);
    m_server.openRunLog();
    if (m_kind == Kind::Service && !m_server.runLog().isOpen()) {
        failService();
        return;
    }
    m_startQuestions.begin();
    // The input may have ended already, or hold lines typed ahead.
    processInput();
}

// An open question is answered No first; the window closes once its handling has returned.
void ConsoleFrontEnd::requestClose() {
    m_input.close();
}

void ConsoleFrontEnd::processInput() {
    if (m_processing || m_question.isOpen()) {
        return;
    }
    m_processing = true;
    while (!m_view.hasEnded()) {
        QString line;
        if (m_input.takeLine(line)) {
            handleLine(line);
        } else if (m_input.atEnd()) {
            m_lines.closePrompt();
            m_server.onWindowClose();
        } else {
            break;
        }
    }
    m_processing = false;
}

void ConsoleFrontEnd::handleLine(const QString& line) {
    if (m_view.isRunning()) {
        m_commands.handleLine(line);
    } else if (!m_view.hasEnded()) {
        m_startQuestions.answer(line);
    }
}

void ConsoleFrontEnd::end() {
    m_server.runLog().closeRunLog();
    // Whatever arrives from now on is for a server that has ended.
    m_endpoint.blockSignals(true);
    emit finished();
}

// Nobody is a member yet, so the program ends as the tray's End would, without notices.
void ConsoleFrontEnd::failService() {
    m_exitStatus = 1;
    m_view.endProgram();
}
