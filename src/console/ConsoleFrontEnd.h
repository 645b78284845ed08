#pragma once

#include "console/ConsoleAdmissionCommands.h"
#include "core/ChatServer.h"
#include "core/ServerView.h"

#include <QDir>
#include <QIODevice>
#include <QObject>
#include <QStringList>

#include <optional>

class ConsoleInput;
class QEventLoop;
class UdpEndpoint;

// The chat core with a terminal in place of the windows. It asks for the handle name and the
// port as the main window would, then prints the transcript and every box as lines and takes
// commands from its input; plain text is sent to the selected members. Output lines:
//   transcript lines as they are ("| " in front of one that begins like the lines below);
//   "[Title] text" for each line of a box;  "== caption" when the caption changes;
//   "-- text" for the console's own answers.
class ConsoleFrontEnd : public QObject, public ServerView {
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
    // The program's exit status once it has ended: 0, or 1 for a service that could not run.
    int exitStatus() const { return m_exitStatus; }

    QString handleText() const override { return m_handle; }
    QString portText() const override { return m_port; }
    QString messageText() const override { return m_message; }
    void clearMessage() override { m_message.clear(); }
    void appendTranscript(const QString& text) override;
    QString caption() const override { return m_caption; }
    void setCaption(const QString& text) override;
    void setStartedState() override;
    // Nothing to move: the terminal has one input.
    void focusMessage() override {}
    // There is no window to bring forward.
    void bringForward() override {}
    void showInformation(const QString& text, const QString& title) override;
    // Printed as every box is: the console's boxes never wait.
    void showNotice(const QString& text, const QString& title) override {
        showInformation(text, title);
    }
    // As the console's own line, so that no chat text can pass for one.
    void showAccess(const QString& logText) override { note(logText); }
    bool askYesNo(const QString& text, const QString& title) override;
    void endProgram() override;

signals:
    // The program has ended; the caller leaves its event loop.
    void finished();

private:
    enum class Phase { Handle, Port, Running, Ended };

    void processInput();
    void handleLine(const QString& line);
    void askForHandle();
    void askForPort();
    void tryStart();
    // The service could not run: its boxes are on the error output; the program ends with 1.
    void failService();
    void runCommand(const QString& command, const QString& argument);
    void send(const QString& text);
    void list();
    void select(const QString& argument, bool selected);
    // /entry, /entry! or /delete.
    void editAdmission(const QString& command, const QString& argument);
    void setInformMode(const QString& argument);
    void help();

    // The text cut to what the window's box takes; the operator is told of a cut.
    QString fitToBox(const QString& text, int limit, const QString& box);
    void note(const QString& text);
    // `transcript`: each line is marked where it looks like one of the console's own.
    void writeLines(const QString& text, const QString& prefix = QString(),
                    bool transcript = false);
    void prompt(const QString& text);
    void echoAnswer(const QString& answer);

    ConsoleInput& m_input;
    QIODevice& m_output;
    UdpEndpoint& m_endpoint;
    ChatServer m_server;
    ConsoleAdmissionCommands m_admission;
    Kind m_kind;
    QIODevice* m_errors;
    int m_exitStatus = 0;
    std::optional<QString> m_givenHandle;
    std::optional<QString> m_givenPort;
    Phase m_phase = Phase::Handle;
    QString m_handle;
    QString m_port;
    QString m_message;
    QString m_caption = QStringLiteral("Tavrik Server Edition 1.06");
    // Lines are being handled; a question takes its answer itself meanwhile.
    bool m_processing = false;
    bool m_closeRequested = false;
    // The open question's loop, which waits for the answer.
    QEventLoop* m_question = nullptr;
    // Boxes shown so far, to tell whether the run log reported a failure.
    int m_boxCount = 0;
};
