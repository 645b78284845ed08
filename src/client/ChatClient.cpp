#include "client/ChatClient.h"

#include "client/ClientProtocol.h"
#include "client/ClientSocket.h"
#include "client/ExitStatus.h"
#include "text/VisibleText.h"

ChatClient::ChatClient(ClientSocket& socket, QIODevice& output, QIODevice& errors,
                       Settings settings, QObject* parent)
    : QObject(parent),
      m_socket(socket),
      m_output(output),
      m_errors(errors),
      m_settings(std::move(settings)) {
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, &ChatClient::onNoAnswer);
    connect(&m_socket, &ClientSocket::arrived, this, &ChatClient::onArrival);
}

void ChatClient::start() {
    if (const Outcome bound = m_socket.bind(m_settings.ownAddress, m_settings.ownPort);
        !bound.ok()) {
        fail(QStringLiteral("can not open port %1 on %2: %3")
                 .arg(m_settings.ownPort)
                 .arg(m_settings.ownAddress, bound.reason()));
        return;
    }
    // The entry carries the real port, also when the system chose it.
    m_ownEntry = PeerEntry::make(m_settings.handle, m_settings.ownAddress, m_socket.localPort());
    const Outcome sent = m_socket.send(ClientProtocol::join(m_ownEntry), m_settings.serverAddress,
                                       m_settings.serverPort);
    if (!sent.ok()) {
        fail(QStringLiteral("can not send to %1:%2: %3")
                 .arg(m_settings.serverAddress)
                 .arg(m_settings.serverPort)
                 .arg(sent.reason()));
        return;
    }
    m_phase = Phase::Waiting;
    note(QStringLiteral("Joining %1:%2 as %3 .")
             .arg(m_settings.serverAddress)
             .arg(m_settings.serverPort)
             .arg(m_ownEntry));
    m_answerTimer.start(m_settings.answerWaitMs);
}

void ChatClient::onArrival(const QString& text) {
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
            fail(QStringLiteral("the server refused to let you in: ") + text);
            break;
        case ClientProtocol::Kind::Chat:
            // One datagram, one line: a line break in it can not make a line of its own.
            writeLine(VisibleText::markedLine(VisibleText::printable(text)));
            break;
    }
}

void ChatClient::onServerEntry(const PeerEntry& entry) {
    m_members.setServer(entry);
    if (m_phase == Phase::Waiting) {
        m_answerTimer.stop();
        m_phase = Phase::Joined;
        note(QStringLiteral("Joined the server %1 . Type a line to send it; /help lists the "
                            "commands .")
                 .arg(VisibleText::printable(entry.text)));
        // The members' "Up" datagrams come in the same burst: the lines wait until those
        // already here are read.
        QMetaObject::invokeMethod(this, &ChatClient::runWaitingLines, Qt::QueuedConnection);
    }
}

// The server also names a client that joined twice as a member of its own.
void ChatClient::onMemberUp(const PeerEntry& entry) {
    if (entry.text == m_ownEntry) {
        return;
    }
    const QString shown = VisibleText::printable(entry.text);
    switch (m_members.add(entry)) {
        case MemberList::Added::Added:
            note(QStringLiteral("%1 is here .").arg(shown));
            break;
        case MemberList::Added::AlreadyThere:
            break;
        case MemberList::Added::Full:
            note(QStringLiteral("The member list is full (%1 entries): %2 is not listed .")
                     .arg(MemberList::kMostMembers)
                     .arg(shown));
            break;
    }
}

void ChatClient::onMemberKill(const PeerEntry& entry) {
    const QString shown = VisibleText::printable(entry.text);
    if (m_members.isServer(entry.text)) {
        note(QStringLiteral("The server %1 has ended .").arg(shown));
        end(ExitStatus::kDone);
    } else if (m_members.remove(entry.text)) {
        note(QStringLiteral("%1 has left .").arg(shown));
    }
}

void ChatClient::onNoAnswer() {
    fail(QStringLiteral("no answer from the server at %1:%2 within %3 seconds")
             .arg(m_settings.serverAddress)
             .arg(m_settings.serverPort)
             .arg(m_settings.answerWaitMs / 1000.0));
}

// Before the answer a line waits, so that a piped message is not lost to the time a join takes.
void ChatClient::handleLine(const QString& line) {
    if (m_phase == Phase::Ended) {
        return;
    }
    if (m_phase == Phase::Joined) {
        runLine(line);
    } else if (m_waitingLines.size() < kMostWaitingLines) {
        m_waitingLines << line;
    } else {
        note(QStringLiteral("The server has not answered yet: \"%1\" is dropped .").arg(line));
    }
}

void ChatClient::runWaitingLines() {
    const QStringList lines = std::exchange(m_waitingLines, {});
    for (const QString& line : lines) {
        if (m_phase != Phase::Joined) {
            return;
        }
        runLine(line);
    }
    if (m_inputEnded) {
        leave();
    }
}

void ChatClient::endOfInput() {
    m_inputEnded = true;
    if (m_phase == Phase::Joined) {
        leave();
    }
}

void ChatClient::runLine(const QString& line) {
    if (line.startsWith(QLatin1String("//"))) {
        send(line.mid(1));
    } else if (line.startsWith('/')) {
        const qsizetype space = line.indexOf(' ');
        runCommand(line.left(space), space < 0 ? QString() : line.mid(space + 1));
    } else if (!line.isEmpty()) {
        send(line);
    }
}

// Sent also while the answer is awaited: the server may have admitted the join already.
void ChatClient::leave() {
    if (m_phase == Phase::Ended) {
        return;
    }
    if (m_phase == Phase::Idle) {
        end(ExitStatus::kDone);
        return;
    }
    const Outcome sent = m_socket.send(ClientProtocol::leave(m_ownEntry), m_settings.serverAddress,
                                       m_settings.serverPort);
    if (!sent.ok()) {
        fail(QStringLiteral("can not tell the server that you leave: ") + sent.reason());
        return;
    }
    note(QStringLiteral("Left ."));
    end(ExitStatus::kDone);
}

void ChatClient::runCommand(const QString& command, const QString& argument) {
    if (command == QLatin1String("/list")) {
        list();
    } else if (command == QLatin1String("/select")) {
        select(argument, true);
    } else if (command == QLatin1String("/unselect")) {
        select(argument, false);
    } else if (command == QLatin1String("/quit")) {
        leave();
    } else if (command == QLatin1String("/help")) {
        help();
    } else {
        note(QStringLiteral("Unknown command %1 ; /help lists the commands .").arg(command));
    }
}

// To the server where the join went, and to each member where the server says it is.
void ChatClient::send(const QString& text) {
    const QString message = text.left(kMessageLimit);
    if (message.size() < text.size()) {
        note(QStringLiteral("The line is cut to %1 characters .").arg(kMessageLimit));
    }
    const QString datagram = ClientProtocol::chat(m_settings.handle, message);
    bool anySelected = false;
    for (qsizetype number = 0; number < m_members.count(); ++number) {
        const MemberList::Member& member = m_members.at(number);
        if (!member.selected) {
            continue;
        }
        anySelected = true;
        const bool isServer = m_members.isServer(member.entry.text);
        const Outcome sent =
            m_socket.send(datagram, isServer ? m_settings.serverAddress : member.entry.address,
                          isServer ? m_settings.serverPort : member.entry.port);
        const QString handle = VisibleText::printable(member.entry.handle);
        if (sent.ok()) {
            writeLine(QStringLiteral("To %1> %2").arg(handle, message));
        } else {
            note(QStringLiteral("Not sent to %1: %2").arg(handle, sent.reason()));
        }
    }
    if (!anySelected) {
        note(QStringLiteral("Nobody is selected: /list shows the members, /select N selects ."));
    }
}

void ChatClient::list() {
    if (m_members.count() == 0) {
        note(QStringLiteral("The list is empty: the server has not answered yet ."));
    }
    for (qsizetype number = 0; number < m_members.count(); ++number) {
        const MemberList::Member& member = m_members.at(number);
        note(QStringLiteral("%1 %2 %3%4")
                 .arg(number, 3)
                 .arg(member.selected ? '*' : ' ')
                 .arg(VisibleText::printable(member.entry.text),
                      number == 0 ? QStringLiteral("  (the server)") : QString()));
    }
}

// Every number is checked before any mark changes.
void ChatClient::select(const QString& argument, bool selected) {
    const QStringList words = argument.split(' ', Qt::SkipEmptyParts);
    QList<qsizetype> numbers;
    for (const QString& word : words) {
        bool ok = false;
        numbers << word.toLongLong(&ok);
        if (!ok) {
            numbers.back() = -1;
        }
    }
    if (numbers.isEmpty()) {
        note(QStringLiteral("Give the numbers that /list shows, for example %1 1 2 .")
                 .arg(selected ? QStringLiteral("/select") : QStringLiteral("/unselect")));
    } else if (!m_members.setSelected(numbers, selected)) {
        note(QStringLiteral("No such number in %1 ; /list shows the members .").arg(argument));
    } else {
        list();
    }
}

void ChatClient::help() {
    note(QStringLiteral("TEXT           send TEXT to the selected entries (//TEXT sends /TEXT)"));
    note(QStringLiteral("/list          the server (0) and the members; * marks the selected"));
    note(QStringLiteral("/select N ...  select entries;  /unselect N ... the other way round"));
    note(
        QStringLiteral("/quit          leave (so do Ctrl+D, Ctrl+C, kill and a closed "
                       "terminal)"));
}

void ChatClient::note(const QString& text) {
    writeLine(QStringLiteral("-- ") + text);
}

void ChatClient::writeLine(const QString& line) {
    m_output.write((line + '\n').toUtf8());
}

void ChatClient::fail(const QString& reason) {
    m_errors.write(
        (QStringLiteral("tavrik-client: ") + VisibleText::printable(reason) + '\n').toUtf8());
    end(ExitStatus::kFailed);
}

void ChatClient::end(int status) {
    m_phase = Phase::Ended;
    m_answerTimer.stop();
    emit finished(status);
}
