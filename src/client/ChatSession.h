#pragma once

#include "client/MemberList.h"
#include "text/Outcome.h"

#include <QObject>
#include <QTimer>

class ClientSocket;
struct PeerEntry;

// One session with a server, whatever shows it: the join request, the answer awaited, the member
// list the server hands out, chat both ways and the leave notice. Both clients, the terminal's
// and the desktop's, are front ends over it; it tells them what happens and keeps no text of its
// own.
class ChatSession : public QObject {
    Q_OBJECT
public:
    // Long enough for a busy server on a slow network, short enough that a wrong address or
    // port is soon found out.
    static constexpr int kAnswerWaitMs = 5000;
    // The server's message box; a line that is sent is cut to it.
    static constexpr qsizetype kMessageLimit = 50;

    struct Settings {
        QString handle;
        QString ownAddress;
        quint16 ownPort = 0;
        QString serverAddress;
        quint16 serverPort = 0;
        int answerWaitMs = kAnswerWaitMs;
    };

    enum class Phase { Idle, Waiting, Joined, Ended };

    // Why a session ended. `reason` of ended() is the system's text for the socket failures.
    enum class End { Left, ServerEnded, Refused, NoAnswer, CanNotOpen, CanNotSend, CanNotLeave };
    Q_ENUM(End)

    // One recipient of a line and whether the datagram went out.
    struct Delivery {
        QString handle;
        Outcome sent;
    };

    ChatSession(ClientSocket& socket, Settings settings, QObject* parent = nullptr);

    // Binds the socket, sends the join request and waits for the server's answer.
    void start();
    // What became of a line.
    struct Sent {
        // The line as it went out, decoded back from its bytes: what the others read.
        QString text;
        // Why nothing went out (characters the code page lacks, named); empty when it went.
        QString refusal;
        // Empty when nobody is selected, or the line was refused.
        QList<Delivery> deliveries;
    };

    // `text`, cut to kMessageLimit characters, to every selected entry: the server where the
    // join went, each member where the server says it is. A line the code page can not carry is
    // not sent at all, since the others would get "?" in place of what was typed.
    Sent send(const QString& text);
    // Tells the server (also while the answer is awaited: the server may have admitted the join
    // already) and ends; once.
    void leave();

    Phase phase() const { return m_phase; }
    const Settings& settings() const { return m_settings; }
    QString ownEntry() const { return m_ownEntry; }
    const MemberList& members() const { return m_members; }
    MemberList& members() { return m_members; }

signals:
    // The join request is out.
    void waiting();
    // The server's answer; its entry heads the member list.
    void joined(const PeerEntry& server);
    void memberJoined(const PeerEntry& entry);
    // The list holds kMostMembers already: `entry` is not listed.
    void memberNotListed(const PeerEntry& entry);
    void memberLeft(const PeerEntry& entry);
    // Chat text exactly as it came.
    void chat(const QString& text);
    // Datagrams that came faster than they could be handled were dropped, here or in the
    // kernel's receive buffer: `note` says how many, and when.
    void dropped(const QString& note);
    // Once. `detail`: the system's reason of a socket failure, the refusal's text.
    void ended(ChatSession::End end, const QString& detail);

private:
    void onArrival(const QString& text);
    void onServerEntry(const PeerEntry& entry);
    void onMemberUp(const PeerEntry& entry);
    void onMemberKill(const PeerEntry& entry);
    void end(End why, const QString& detail = {});

    ClientSocket& m_socket;
    const Settings m_settings;
    QString m_ownEntry;
    MemberList m_members;
    QTimer m_answerTimer;
    Phase m_phase = Phase::Idle;
};
