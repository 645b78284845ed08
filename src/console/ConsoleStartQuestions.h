#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

class ChatServer;
class ConsoleLineWriter;
class ConsoleServerView;

// The handle name and the port, asked for as the main window's boxes would take them, then the
// server's start. What the command line gave is not asked for.
class ConsoleStartQuestions {
    Q_DECLARE_TR_FUNCTIONS(ConsoleStartQuestions)

public:
    // `serviceFailed`: a service asks nothing; when its server can not start, this runs instead
    // of asking for the port again. Empty on the operator's terminal.
    ConsoleStartQuestions(ConsoleLineWriter& lines, ConsoleServerView& view, ChatServer& server,
                          std::optional<QString> handle, std::optional<QString> port,
                          std::function<void()> serviceFailed);

    // The first question, or the start where both are given.
    void begin();
    // The operator's line while the server has not started yet.
    void answer(const QString& line);

private:
    void askForHandle();
    void askForPort();
    void tryStart();

    ConsoleLineWriter& m_lines;
    ConsoleServerView& m_view;
    ChatServer& m_server;
    std::optional<QString> m_givenHandle;
    std::optional<QString> m_givenPort;
    std::function<void()> m_serviceFailed;
    bool m_askingPort = false;
};
