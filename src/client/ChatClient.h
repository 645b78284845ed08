#pragma once

#include "client/MemberList.h"

#include <QIODevice>
#include <QObject>
#include <QStringList>
#include <QTimer>

class ClientSocket;
struct PeerEntry;

// One session with a server: the join request, the member list the server hands out, chat
// both ways, and the leave notice at the end. Output lines: chat as it came, with its
// control characters made visible; "To NAME> text" for each line sent; "-- text" for the
// client's own news and answers. Why a session ends goes to `errors` when it failed.
class ChatClient : public QObject {
    Q_OBJECT
public:
    // Long enough for a busy server on a slow network, short enough that a wrong address or
    // port is soon found out.
    static constexpr int kAnswerWaitMs = 5000;
    // The server's message box; the line that is sent is cut to it.
    static constexpr qsizetype kMessageLimit = 50;
    // Lines typed (or piped) before the server has answered wait for the answer, up to this
    // many; the rest are dropped with a note.
    static constexpr qsizetype kMostWaitingLines = 100;

    struct Settings {
        QString handle;
        QString ownAddress;
        quint16 ownPort = 0;
        QString serverAddress;
        quint16 serverPort = 0;
        int answerWaitMs = kAnswerWaitMs;
    };

    ChatClient(ClientSocket& socket, QIODevice& output, QIODevice& errors, Settings settings,
               QObject* parent = nullptr);

    // Binds the socket, sends the join request and waits for the server's answer.
    void start();
    // A typed line: a command, or text to send.
    void handleLine(const QString& line);
    // The end of the input: like /quit, after the lines before it.
    void endOfInput();
    // Tells the server and ends: /quit, a signal.
    void leave();

    QString ownEntry() const { return m_ownEntry; }
    const MemberList& members() const { return m_members; }

signals:
    // Once, with the exit status.
    void finished(int status);

private:
    enum class Phase { Idle, Waiting, Joined, Ended };

    void onArrival(const QString& text);
    void onServerEntry(const PeerEntry& entry);
    void onMemberUp(const PeerEntry& entry);
    void onMemberKill(const PeerEntry& entry);
    void onNoAnswer();

    void runWaitingLines();
    void runLine(const QString& line);
    void runCommand(const QString& command, const QString& argument);
    void send(const QString& text);
    void list();
    void select(const QString& argument, bool selected);
    void help();

    void note(const QString& text);
    void writeLine(const QString& line);
    void fail(const QString& reason);
    void end(int status);

    ClientSocket& m_socket;
    QIODevice& m_output;
    QIODevice& m_errors;
    const Settings m_settings;
    QString m_ownEntry;
    MemberList m_members;
    QTimer m_answerTimer;
    QStringList m_waitingLines;
    bool m_inputEnded = false;
    Phase m_phase = Phase::Idle;
};
