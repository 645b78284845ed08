/*
 * Runs the client's side of a chat session as a state machine on top of a ClientSocket. start()
 * leads from Idle to Waiting, the server's entry leads on to Joined, and the ways to finish all
 * pass through end(), which sets Ended. Arriving texts are sorted by ClientProtocol::classify();
 * they update the member list, end the session or are passed on as chat. send() goes through that
 * same list to find who gets a line.
 */
#include "client/ChatSession.h"

#include "client/ClientProtocol.h"
#include "client/ClientSocket.h"
#include "text/CodePoints.h"
#include "text/Cp932.h"

#include <QTime>

ChatSession::ChatSession(ClientSocket& socket, Settings settings, QObject* parent)
    : QObject(parent), m_socket(socket), m_settings(std::move(settings)) {
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] { end(End::NoAnswer); });
    connect(&m_socket, &ClientSocket::arrived, this, &ChatSession::onArrival);
    connect(&m_socket, &ClientSocket::dropped, this, [this](qint64 count) {
        // The socket resets its counter when it reports, so the number covers the time since the
        // last report and is no running total. The same holds for the kernel's losses below.
        emit dropped(tr("%1 datagrams were dropped: they came faster than they could be shown .")
                         .arg(count));
    });
    connect(&m_socket, &ClientSocket::lostInKernel, this, [this](qint64 count) {
        emit dropped(tr("%1 datagrams were lost before %2: the system's receive buffer was full .")
                         .arg(count)
                         .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    });
}

void ChatSession::start() {
    // The phase is not checked here, so start() is meant to be called once, on an idle session.
    if (const Outcome bound = m_socket.bind(m_settings.ownAddress, m_settings.ownPort);
        !bound.ok()) {
        end(End::CanNotOpen, bound.reason());
        return;
    }
    // The entry carries the real port, also when the system chose it.
    m_ownEntry = PeerEntry::make(m_settings.handle, m_settings.ownAddress, m_socket.localPort());
    const Outcome sent = m_socket.send(ClientProtocol::join(m_ownEntry), m_settings.serverAddress,
                                       m_settings.serverPort);
    if (!sent.ok()) {
        end(End::CanNotSend, sent.reason());
        return;
    }
    m_phase = Phase::Waiting;
    emit waiting();
    // A slot of waiting() may have called leave(). Starting the timer then would end the session a
    // second time, with NoAnswer.
    if (m_phase == Phase::Waiting) {
        m_answerTimer.start(m_settings.answerWaitMs);
    }
}

void ChatSession::onArrival(const QString& text) {
    // The socket hands on several texts in one turn, so some can still arrive after the one that
    // ended the session.
    if (m_phase == Phase::Ended) {
        return;
    }
    const ClientProtocol::Arrival arrival = ClientProtocol::classify(text);
    switch (arrival.kind) {
        case ClientProtocol::Kind::ServerEntry:
            onServerEntry(arrival.entry);
            break;
        case ClientProtocol::Kind::MemberUp:
            onMemberUp(arrival.entry);
            break;
        case ClientProtocol::Kind::MemberKill:
            onMemberKill(arrival.entry);
            break;
        case ClientProtocol::Kind::Refusal:
            // The whole text is passed on as the detail, for the front end to show.
            end(End::Refused, text);
            break;
        case ClientProtocol::Kind::Chat:
            emit chat(text);
            break;
    }
}

void ChatSession::onServerEntry(const PeerEntry& entry) {
    // A later server entry still updates the list, but joined() is emitted only on the way out of
    // Waiting, so front ends see it once.
    m_members.setServer(entry);
    if (m_phase == Phase::Waiting) {
        m_answerTimer.stop();
        m_phase = Phase::Joined;
        emit joined(entry);
    }
}

// The server also names a client that joined twice as a member of its own.
void ChatSession::onMemberUp(const PeerEntry& entry) {
    // Without this the client would list itself as a member and could select itself as a
    // recipient.
    if (entry.text == m_ownEntry) {
        return;
    }
    switch (m_members.add(entry)) {
        case MemberList::Added::Added:
            emit memberJoined(entry);
            break;
        case MemberList::Added::AlreadyThere:
            break;
        case MemberList::Added::Full:
            emit memberNotListed(entry);
            break;
    }
}

void ChatSession::onMemberKill(const PeerEntry& entry) {
    // The same keyword announces a leaving member and the end of the server, so the server's entry
    // has to be tested first.
    if (m_members.isServer(entry.text)) {
        end(End::ServerEnded, entry.text);
    } else if (m_members.remove(entry.text)) {
        emit memberLeft(entry);
    }
}

ChatSession::Sent ChatSession::send(const QString& text) {
    // Cutting comes before the check of the code page, so a character it lacks at place 60 does
    // not get the line refused: only the first 50 count.
    const QString line = CodePoints::left(text, kMessageLimit);
    const QString datagram = ClientProtocol::chat(m_settings.handle, line);
    // The complete datagram is checked, so the handle that signs it has to be encodable too.
    if (QString refusal = Cp932::lineRefusal(datagram); !refusal.isEmpty()) {
        return {line, refusal, {}};
    }
    QList<Delivery> deliveries;
    for (qsizetype number = 0; number < m_members.count(); ++number) {
        const MemberList::Member& member = m_members.at(number);
        if (!member.selected) {
            continue;
        }
        const bool isServer = m_members.isServer(member.entry.text);
        // A failed send is recorded and the loop goes on, so one bad address does not keep the
        // line from the others.
        deliveries.append(
            {member.entry.handle,
             m_socket.send(datagram, isServer ? m_settings.serverAddress : member.entry.address,
                           isServer ? m_settings.serverPort : member.entry.port)});
    }
    return {Cp932::carried(line), {}, deliveries};
}

void ChatSession::leave() {
    if (m_phase == Phase::Ended) {
        return;
    }
    // No join has been sent yet, so there is nobody to tell.
    if (m_phase == Phase::Idle) {
        end(End::Left);
        return;
    }
    const Outcome sent = m_socket.send(ClientProtocol::leave(m_ownEntry), m_settings.serverAddress,
                                       m_settings.serverPort);
    // The session ends even if the notice could not be sent; only the reason given differs.
    end(sent.ok() ? End::Left : End::CanNotLeave, sent.ok() ? QString() : sent.reason());
}

void ChatSession::end(End why, const QString& detail) {
    // The phase is set before ended() is emitted, so a slot that calls leave() in response returns
    // at once and does not cause a second end.
    m_phase = Phase::Ended;
    m_answerTimer.stop();
    emit ended(why, detail);
}
