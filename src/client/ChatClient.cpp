/*
 * Turns typed lines into calls on a ChatSession, and the session's signals into lines of text. A
 * line that comes before the server's answer is queued; once joined, it is run as a command or
 * sent as chat. News and chat go through writeLine() to m_output, while the reason for a failed
 * end goes through fail() to m_errors. The end of the session arrives in onEnded() and goes out as
 * finished() with an exit status.
 */
#include "client/ChatClient.h"

#include "client/ExitStatus.h"
#include "text/CodePoints.h"
#include "text/VisibleText.h"

ChatClient::ChatClient(ClientSocket& socket, QIODevice& output, QIODevice& errors,
                       Settings settings, QObject* parent)
    : QObject(parent), m_output(output), m_errors(errors), m_session(socket, std::move(settings)) {
    // Session and client are made in the same thread, so these slots run inside the session's
    // emit: onEnded() may run before the call that ended the session has returned.
    connect(&m_session, &ChatSession::waiting, this, &ChatClient::onWaiting);
    connect(&m_session, &ChatSession::joined, this, &ChatClient::onJoined);
    connect(&m_session, &ChatSession::memberJoined, this, [this](const PeerEntry& entry) {
        note(tr("%1 is here .").arg(VisibleText::printable(entry.text)));
    });
    connect(&m_session, &ChatSession::memberNotListed, this, [this](const PeerEntry& entry) {
        note(tr("The member list is full (%1 entries): %2 is not listed .")
                 .arg(MemberList::kMostMembers)
                 .arg(VisibleText::printable(entry.text)));
    });
    connect(&m_session, &ChatSession::memberLeft, this, [this](const PeerEntry& entry) {
        note(tr("%1 has left .").arg(VisibleText::printable(entry.text)));
    });
    // One datagram, one line: a line break in it can not make a line of its own.
    connect(&m_session, &ChatSession::chat, this, [this](const QString& text) {
        writeLine(VisibleText::markedLine(VisibleText::printable(text)));
    });
    // The session words these notices itself; note() only adds the prefix.
    connect(&m_session, &ChatSession::dropped, this, &ChatClient::note);
    connect(&m_session, &ChatSession::ended, this, &ChatClient::onEnded);
}

void ChatClient::start() {
    // A failed bind or a failed first send ends the session inside this call, so a receiver of
    // finished() must be connected before start().
    m_session.start();
}

void ChatClient::onWaiting() {
    // The session emits waiting() only after the join was sent, which is what lets onEnded() tell
    // a real departure from a session that never began.
    m_joinSent = true;
    const Settings& settings = m_session.settings();
    note(tr("Joining %1:%2 as %3 .")
             .arg(settings.serverAddress)
             .arg(settings.serverPort)
             .arg(m_session.ownEntry()));
}

void ChatClient::onJoined(const PeerEntry& server) {
    note(tr("Joined the server %1 . Type a line to send it; /help lists the "
            "commands .")
             .arg(VisibleText::printable(server.text)));
    // The members' "Up" datagrams come in the same burst: the lines wait until those
    // already here are read.
    QMetaObject::invokeMethod(this, &ChatClient::runWaitingLines, Qt::QueuedConnection);
}

void ChatClient::onEnded(ChatSession::End end, const QString& detail) {
    const Settings& settings = m_session.settings();
    // Left and ServerEnded give kDone, the other ends kFailed through fail(). Each case reaches
    // finish() exactly once.
    switch (end) {
        case ChatSession::End::Left:
            // Said only when the server was told: a session that never sent its join just ends.
            if (m_joinSent) {
                note(tr("Left ."));
            }
            finish(ExitStatus::kDone);
            break;
        case ChatSession::End::ServerEnded:
            note(tr("The server %1 has ended .").arg(VisibleText::printable(detail)));
            finish(ExitStatus::kDone);
            break;
        case ChatSession::End::Refused:
            // The server admits by the address a join comes from; the one found by default is
            // seldom on its list when client and server share a machine.
            fail(tr("the server refused to let you in: ") + detail,
                 tr("you joined from the address %1, and the server lets in only the "
                    "addresses on its admission list; --address A chooses another "
                    "(on the server's own machine, a 127.0.0.x address that the list "
                    "holds)")
                     .arg(settings.ownAddress));
            break;
        case ChatSession::End::NoAnswer:
            // Dividing by 1000.0 keeps parts of a second: a wait of 5000 ms reads 5, one of 2500
            // ms reads 2.5.
            fail(tr("no answer from the server at %1:%2 within %3 seconds")
                     .arg(settings.serverAddress)
                     .arg(settings.serverPort)
                     .arg(settings.answerWaitMs / 1000.0));
            break;
        case ChatSession::End::CanNotOpen:
            // Address and reason are filled in by one arg() call, so a "%3" inside the address
            // would not be taken for the next placeholder.
            fail(tr("can not open port %1 on %2: %3")
                     .arg(settings.ownPort)
                     .arg(settings.ownAddress, detail));
            break;
        case ChatSession::End::CanNotSend:
            fail(tr("can not send to %1:%2: %3")
                     .arg(settings.serverAddress)
                     .arg(settings.serverPort)
                     .arg(detail));
            break;
        case ChatSession::End::CanNotLeave:
            fail(tr("can not tell the server that you leave: ") + detail);
            break;
    }
}

// Before the answer a line waits, so that a piped message is not lost to the time a join takes.
void ChatClient::handleLine(const QString& line) {
    if (m_session.phase() == Phase::Ended) {
        return;
    }
    if (m_session.phase() == Phase::Joined) {
        runLine(line);
    } else if (m_waitingLines.size() < kMostWaitingLines) {
        // The oldest lines are kept: with 100 waiting, the 101st is refused below and the first
        // 100 stay in order.
        m_waitingLines << line;
    } else {
        note(tr("The server has not answered yet: \"%1\" is dropped .").arg(line));
    }
}

void ChatClient::runWaitingLines() {
    // The queue is emptied before the first line runs, so the loop works on a list that nothing
    // else can change.
    const QStringList lines = std::exchange(m_waitingLines, {});
    for (const QString& line : lines) {
        // A waiting line may itself end the session. With "hello", "/quit" and "bye" queued,
        // "hello" is run, "/quit" ends the session and "bye" is discarded here.
        if (m_session.phase() != Phase::Joined) {
            return;
        }
        runLine(line);
    }
    // Input that ended during the wait could not leave at that time; it does so now that its lines
    // have run. Without this, a client fed from a pipe would stay in the session after its last
    // line.
    if (m_inputEnded) {
        leave();
    }
}

void ChatClient::endOfInput() {
    m_inputEnded = true;
    // While the answer is still awaited only the flag is set, and runWaitingLines() acts on it
    // later.
    if (m_session.phase() == Phase::Joined) {
        leave();
    }
}

void ChatClient::runLine(const QString& line) {
    // This test must come before the one for a single slash. One slash is removed, so "//away" is
    // sent as the text "/away".
    if (line.startsWith(QLatin1String("//"))) {
        send(line.mid(1));
    } else if (line.startsWith('/')) {
        // For "/select 1 2" the space is at 7, giving the command "/select" and the argument "1
        // 2". For "/list" it is -1, and left(-1) returns the whole line.
        const qsizetype space = line.indexOf(' ');
        runCommand(line.left(space), space < 0 ? QString() : line.mid(space + 1));
    } else if (!line.isEmpty()) {
        send(line);
    }
}

void ChatClient::leave() {
    m_session.leave();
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
        note(tr("Unknown command %1 ; /help lists the commands .").arg(command));
    }
}

void ChatClient::send(const QString& text) {
    const ChatSession::Sent sent = m_session.send(text);
    // A refused line went to nobody, so the note about cutting and the delivery report are
    // skipped.
    if (!sent.refusal.isEmpty()) {
        note(sent.refusal);
        return;
    }
    // The typed text is measured, because sent.text has already been cut. CodePoints does the
    // counting here as it does the cutting in the session, so that both use the same unit: 60
    // characters typed give the note, 50 do not.
    if (CodePoints::count(text) > kMessageLimit) {
        note(tr("The line is cut to %1 characters .").arg(kMessageLimit));
    }
    // Each recipient is reported separately, since a datagram may go out to one and fail for
    // another.
    for (const ChatSession::Delivery& delivery : sent.deliveries) {
        const QString handle = VisibleText::printable(delivery.handle);
        if (delivery.sent.ok()) {
            writeLine(QStringLiteral("To %1> %2").arg(handle, sent.text));
        } else {
            note(tr("Not sent to %1: %2").arg(handle, delivery.sent.reason()));
        }
    }
    // Refusals have returned above, so an empty list here can only mean that no entry is selected.
    if (sent.deliveries.isEmpty()) {
        note(tr("Nobody is selected: /list shows the members, /select N selects ."));
    }
}

void ChatClient::list() {
    if (members().count() == 0) {
        note(tr("The list is empty: the server has not answered yet ."));
    }
    for (qsizetype number = 0; number < members().count(); ++number) {
        const MemberList::Member& member = members().at(number);
        // The number is the position in the member list, the same one that /select takes, with the
        // server at 0. Name and suffix share one arg() call, so a "%4" within a name stays as it
        // is.
        note(QStringLiteral("%1 %2 %3%4")
                 .arg(number, 3)
                 .arg(member.selected ? '*' : ' ')
                 .arg(VisibleText::printable(member.entry.text),
                      number == 0 ? tr("  (the server)") : QString()));
    }
}

// Every number is checked before any mark changes.
void ChatClient::select(const QString& argument, bool selected) {
    // Repeated spaces yield no empty words, and an argument of nothing but spaces leads to the
    // hint below.
    const QStringList words = argument.split(' ', Qt::SkipEmptyParts);
    QList<qsizetype> numbers;
    for (const QString& word : words) {
        bool ok = false;
        numbers << word.toLongLong(&ok);
        if (!ok) {
            // A failed conversion yields 0, which is the server's number, so "/select x" would
            // mean the server. -1 is no position in the list, so the word can not pass for an
            // entry.
            numbers.back() = -1;
        }
    }
    if (numbers.isEmpty()) {
        note(tr("Give the numbers that /list shows, for example %1 1 2 .")
                 .arg(selected ? QStringLiteral("/select") : QStringLiteral("/unselect")));
    } else if (!m_session.members().setSelected(numbers, selected)) {
        note(tr("No such number in %1 ; /list shows the members .").arg(argument));
    } else {
        // The whole list is shown after a change, so the new marks can be seen at once.
        list();
    }
}

void ChatClient::help() {
    note(tr("TEXT           send TEXT to the selected entries (//TEXT sends /TEXT)"));
    note(tr("/list          the server (0) and the members; * marks the selected"));
    note(tr("/select N ...  select entries;  /unselect N ... the other way round"));
    note(
        tr("/quit          leave (so do Ctrl+D, Ctrl+C, kill and a closed "
           "terminal)"));
    note(tr("/help          this list"));
}

void ChatClient::note(const QString& text) {
    writeLine(QStringLiteral("-- ") + text);
}

void ChatClient::writeLine(const QString& line) {
    m_output.write((line + '\n').toUtf8());
}

void ChatClient::fail(const QString& reason, const QString& hint) {
    // The reason may contain text that came from the server, such as a refusal, so its control
    // characters are made visible first.
    QString lines = QStringLiteral("tavrik-client: ") + VisibleText::printable(reason) + '\n';
    if (!hint.isEmpty()) {
        lines += QStringLiteral("tavrik-client: ") + hint + '\n';
    }
    m_errors.write(lines.toUtf8());
    // This comes after the write because a receiver of finished() may end the program.
    finish(ExitStatus::kFailed);
}

void ChatClient::finish(int status) {
    emit finished(status);
}
