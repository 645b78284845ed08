#pragma once

#include "console/ConsoleAdmissionCommands.h"

#include <QCoreApplication>
#include <QString>

class ChatServer;
class ConsoleLineWriter;
class ConsoleServerView;

// The operator's lines once the server runs: plain text is sent to the selected members, and a
// line that begins with / is a command (/help lists them). The window's controls become these.
class ConsoleCommands {
    Q_DECLARE_TR_FUNCTIONS(ConsoleCommands)

public:
    ConsoleCommands(ConsoleLineWriter& lines, ConsoleServerView& view, ChatServer& server);

    void handleLine(const QString& line);

private:
    void run(const QString& command, const QString& argument);
    void send(const QString& text);
    void list();
    void select(const QString& argument, bool selected);
    // /entry, /entry! or /delete.
    void editAdmission(const QString& command, const QString& argument);
    void setInformMode(const QString& argument);
    void help();

    ConsoleLineWriter& m_lines;
    ConsoleServerView& m_view;
    ChatServer& m_server;
    ConsoleAdmissionCommands m_admission;
};
