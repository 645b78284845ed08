/*
 * Leads from the handle name to the port and on to the server's start. What the command line gave
 * is used directly; otherwise a prompt is written and the operator's line comes back through
 * answer, where m_askingPort tells which question it belongs to. Each value is cut to its limit
 * and stored in the view before the server is started.
 */
#include "console/ConsoleStartQuestions.h"

#include "console/ConsoleLineWriter.h"
#include "console/ConsoleServerView.h"
#include "core/ChatServer.h"
#include "text/HandleName.h"

namespace {

// The limits of the main window's boxes.
constexpr int kHandleLimit = HandleName::kLimit;
constexpr int kPortLimit = 10;

}  // namespace

ConsoleStartQuestions::ConsoleStartQuestions(ConsoleLineWriter& lines, ConsoleServerView& view,
                                             ChatServer& server, std::optional<QString> handle,
                                             std::optional<QString> port,
                                             std::function<void()> serviceFailed)
    : m_lines(lines),
      m_view(view),
      m_server(server),
      m_givenHandle(std::move(handle)),
      m_givenPort(std::move(port)),
      m_serviceFailed(std::move(serviceFailed)) {}

void ConsoleStartQuestions::begin() {
    if (m_givenHandle) {
        m_view.setHandle(
            m_lines.fitToBox(*m_givenHandle, kHandleLimit, QStringLiteral("Handle Name")));
        askForPort();
    } else {
        askForHandle();
    }
}

void ConsoleStartQuestions::answer(const QString& line) {
    m_lines.echoAnswer(line);
    if (m_askingPort) {
        m_view.setPort(m_lines.fitToBox(line, kPortLimit, QStringLiteral("Server Port")));
        tryStart();
        return;
    }
    // Checked as the window's box would hold it.
    const QString handle = m_lines.fitToBox(line, kHandleLimit, QStringLiteral("Handle Name"));
    // An empty name is allowed here. A refused one leaves the view's handle as it was, and the
    // same question is asked again.
    if (const QString refused = HandleName::refusal(handle, HandleName::Empty::Allowed);
        !refused.isEmpty()) {
        m_lines.note(refused);
        askForHandle();
    } else {
        m_view.setHandle(handle);
        askForPort();
    }
}

void ConsoleStartQuestions::askForHandle() {
    m_askingPort = false;
    m_lines.prompt(QStringLiteral("Handle Name: "));
}

// A port given on the command line is tried once; after a failed start the operator is asked.
void ConsoleStartQuestions::askForPort() {
    m_askingPort = true;
    if (m_givenPort) {
        m_view.setPort(m_lines.fitToBox(*m_givenPort, kPortLimit, QStringLiteral("Server Port")));
        // Reset before the start, because a failed start may come back to askForPort: with the
        // value still there, the same port would be tried again and again without the operator
        // being asked.
        m_givenPort.reset();
        tryStart();
        return;
    }
    m_lines.prompt(QStringLiteral("Server Port: "));
}

void ConsoleStartQuestions::tryStart() {
    if (!m_server.startServer()) {
        // A set callback stands for the service mode: it takes the place of a new port question
        // after a failure, and its presence also keeps the operator's hint from being printed
        // after a success.
        if (m_serviceFailed) {
            m_serviceFailed();
        } else {
            askForPort();
        }
    } else if (!m_serviceFailed) {
        m_lines.note(tr("Plain text goes to the selected members; /help lists the commands ."));
    }
}
