#pragma once

#include "client/ChatSession.h"

#include <QIODevice>
#include <QObject>
#include <QStringList>

class ClientSocket;
struct PeerEntry;

// The terminal's front end of a session with a server: typed lines and commands in, lines out.
// Output lines: chat as it came, with its control characters made visible; "To NAME> text" for
// each line sent; "-- text" for the client's own news and answers. Why a session ends goes to
// `errors` when it failed.
class ChatClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnswerWaitMs = ChatSession::kAnswerWaitMs;
    static constexpr qsizetype kMessageLimit = ChatSession::kMessageLimit;
    // Lines typed (or piped) before the server has answered wait for the answer, up to this
    // many; the rest are dropped with a note.
    static constexpr qsizetype kMostWaitingLines = 100;

    using Settings = ChatSession::Settings;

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

    QString ownEntry() const { return m_session.ownEntry(); }
    const MemberList& members() const { return m_session.members(); }

signals:
    // Once, with the exit status.
    void finished(int status);

private:
    using Phase = ChatSession::Phase;

    void onWaiting();
    void onJoined(const PeerEntry& server);
    void onEnded(ChatSession::End end, const QString& detail);

    void runWaitingLines();
    void runLine(const QString& line);
    void runCommand(const QString& command, const QString& argument);
    void send(const QString& text);
    void list();
    void select(const QString& argument, bool selected);
    void help();

    void note(const QString& text);
    void writeLine(const QString& line);
    // `hint`, on a line of its own: what to do about it.
    void fail(const QString& reason, const QString& hint = QString());
    void finish(int status);

    QIODevice& m_output;
    QIODevice& m_errors;
    ChatSession m_session;
    QStringList m_waitingLines;
    bool m_inputEnded = false;
    // The join request went out, so the server is told when the session ends.
    bool m_joinSent = false;
};
