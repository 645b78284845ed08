/*
 * Ties the join dialog, the window, the tray and the notifications to one chat session at a time.
 * join() ends the session before it, saves that server's history and builds a new socket and
 * session, whose signals then drive the window. Chat lines and notes go through write(), which
 * first puts out waiting arrivals, and on to show(), which feeds both the transcript and the
 * history. Three single-shot timers gather bursts of unread lines, arrivals and history writes;
 * the first event starts a timer and later ones do not push it back.
 */
#include "chat/ChatProgram.h"

#include "chat/ChatIcon.h"
#include "chat/JoinWords.h"
#include "chat/MemberPanel.h"
#include "chat/MessageLine.h"
#include "chat/TranscriptView.h"
#include "chat/TranscriptWords.h"
#include "client/ClientProtocol.h"
#include "desktop/DesktopNotification.h"
#include "text/VisibleText.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

// "From NAME >> text", as clients and the server sign their lines: the sender and the text.
std::pair<QString, QString> senderAndText(const QString& line) {
    static const QString kFrom = QStringLiteral("From ");
    static const QString kSeparator = QStringLiteral(" >> ");
    const qsizetype separator = line.indexOf(kSeparator);
    // Only the first separator counts: "From Ann >> a >> b" gives "Ann" and "a >> b". With no name
    // between the two marks the whole line is the text, under the program's name.
    if (line.startsWith(kFrom) && separator > kFrom.size()) {
        return {line.mid(kFrom.size(), separator - kFrom.size()),
                line.mid(separator + kSeparator.size())};
    }
    return {QCoreApplication::translate("ChatProgram", "Tavrik Chat"), line};
}

}  // namespace

// m_dialog reads the addresses from m_setup, since `setup` has been moved from by then; m_setup
// must therefore stay declared before m_dialog.
ChatProgram::ChatProgram(Setup setup, DesktopNotification& notification, QObject* parent)
    : QObject(parent),
      m_setup(std::move(setup)),
      m_notification(notification),
      m_dialog(m_setup.ownAddresses) {
    m_dialog.setWindowIcon(ChatIcon::programIcon());
    connect(&m_dialog, &JoinDialog::joinRequested, this, &ChatProgram::join);
    connect(&m_dialog, &QDialog::rejected, this, [this] {
        // Without a session in the window there is nothing to go back to.
        if (!m_window.isVisible()) {
            quit();
        }
    });
    connect(&m_window, &ChatWindow::closeRequested, this, &ChatProgram::onWindowClose);
    connect(&m_window, &ChatWindow::activated, this, &ChatProgram::markRead);
    connect(&m_window, &ChatWindow::joinAgainRequested, this, [this] { join(m_request); });
    connect(&m_window.message(), &MessageLine::sendRequested, this, &ChatProgram::sendLine);
    // The panel's row serves as the index in the session's member list, so the two must keep the
    // same order.
    connect(&m_window.members(), &MemberPanel::checkChanged, this, [this](int row, bool checked) {
        if (m_session) {
            m_session->members().setSelected({row}, checked);
        }
    });
    connect(&m_window.members(), &MemberPanel::allChecked, this, [this](bool checked) {
        if (!m_session) {
            return;
        }
        QList<qsizetype> rows;
        for (qsizetype row = 0; row < m_session->members().count(); ++row) {
            rows << row;
        }
        m_session->members().setSelected(rows, checked);
        m_window.members().setAllChecked(checked);
    });
    m_window.addMenus(
        {m_tray.leaveOrJoinAction(), m_tray.doNotDisturbAction(), m_tray.quitAction()});
    connect(&m_tray, &ChatTray::showRequested, this, [this] { showWindow(); });
    connect(&m_tray, &ChatTray::leaveRequested, this, &ChatProgram::leave);
    connect(&m_tray, &ChatTray::joinRequested, this, [this] { join(m_request); });
    connect(&m_tray, &ChatTray::quitRequested, this, &ChatProgram::quit);
    connect(&m_notification, &DesktopNotification::activated, this, &ChatProgram::showWindow);
    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, this, &ChatProgram::tellUnread);
    m_arrivalsTimer.setSingleShot(true);
    connect(&m_arrivalsTimer, &QTimer::timeout, this, &ChatProgram::writeArrivals);
    m_historyTimer.setSingleShot(true);
    connect(&m_historyTimer, &QTimer::timeout, this, &ChatProgram::saveHistory);
}

// Writes the lines the history timer still held back. The window is still alive here, which a
// failing save needs for its note.
ChatProgram::~ChatProgram() {
    saveHistory();
}

void ChatProgram::start(const std::optional<JoinRequest>& fromCommandLine) {
    m_request = fromCommandLine.value_or(JoinSettings::load(m_setup.settingsFile));
    m_dialog.setRequest(m_request);
    m_dialog.show();
    if (fromCommandLine) {
        join(*fromCommandLine);
    }
}

// `request` may be m_request itself, when the window or the tray asks to join again; the
// assignment below is then to itself and changes nothing.
void ChatProgram::join(const JoinRequest& request) {
    leave();
    m_request = request;
    JoinSettings::save(m_setup.settingsFile, request);
    m_dialog.setRequest(request);
    m_dialog.show();
    m_dialog.raise();
    m_window.members().clear();

    // Done while m_history is still the old server's. For a join to the same server, the load
    // below then reads back the lines just written.
    saveHistory();
    m_history.reset();
    m_historyFailureTold = false;
    if (!m_setup.historyFolder.isEmpty()) {
        m_history = std::make_unique<ChatHistory>(m_setup.historyFolder, request.serverAddress,
                                                  request.serverPort);
        // The outcome is kept until showHistory(), as a failure is told in the transcript and only
        // once the join has succeeded.
        m_historyLoaded = m_history->load();
    }
    // The old session was built on the old socket, so it goes before that socket is replaced.
    m_session.reset();
    m_socket = std::make_unique<ClientSocket>();
    m_session = std::make_unique<ChatSession>(
        *m_socket,
        ChatSession::Settings{request.handle, request.ownAddress, request.ownPort,
                              request.serverAddress, request.serverPort, m_setup.answerWaitMs});
    ChatSession& session = *m_session;
    connect(&session, &ChatSession::waiting, this, [this] {
        m_dialog.showWaiting(JoinWords::waiting(m_session->settings()), m_setup.answerWaitMs);
    });
    connect(&session, &ChatSession::joined, this, &ChatProgram::onJoined);
    connect(&session, &ChatSession::memberJoined, this, [this](const PeerEntry& entry) {
        const MemberList& members = m_session->members();
        // A newcomer is taken to be the last entry of the session's list; its tick is copied from
        // there.
        m_window.members().addMember(entry, members.at(members.count() - 1).selected);
        m_arrivals << entry;
        if (!m_arrivalsTimer.isActive()) {
            m_arrivalsTimer.start(kArrivalsMs);
        }
    });
    connect(&session, &ChatSession::memberNotListed, this, [this](const PeerEntry& entry) {
        note(tr("The member list is full (%1 entries): %2 is not listed .")
                 .arg(MemberList::kMostMembers)
                 .arg(VisibleText::printable(entry.text)));
    });
    connect(&session, &ChatSession::memberLeft, this, [this](const PeerEntry& entry) {
        m_window.members().removeMember(entry.text);
        note(tr("%1 has left .").arg(VisibleText::printable(entry.text)));
    });
    connect(&session, &ChatSession::chat, this, &ChatProgram::onChat);
    connect(&session, &ChatSession::dropped, this, &ChatProgram::note);
    connect(&session, &ChatSession::ended, this, &ChatProgram::onEnded);
    // Started only after the connections above, so that no signal sent during the start is missed.
    session.start();
}

void ChatProgram::onJoined(const PeerEntry& server) {
    if (const std::optional<PeerEntry> own = PeerEntry::parse(m_session->ownEntry())) {
        m_window.members().setOwn(*own);
    }
    m_window.members().setServer(server, m_session->members().at(0).selected);
    // Before the note of the join: show() adds that note to the history, and it would otherwise be
    // listed among the earlier lines.
    showHistory();
    note(JoinWords::joined(server.text));
    m_dialog.hide();
    m_tray.setJoined(true);
    m_window.showJoined(
        tr("%1 at %2:%3").arg(m_request.handle, m_request.serverAddress).arg(m_request.serverPort));
    showWindow();
}

void ChatProgram::onEnded(ChatSession::End end, const QString& detail) {
    const QString words = JoinWords::ended(end, detail, m_session->settings());
    m_tray.setJoined(false);
    // A failed join is told in the dialog alone: the transcript, the history and the window's
    // state stay as they were.
    if (JoinWords::isJoinFailure(end)) {
        m_dialog.showOutcome(words);
        return;
    }
    note(words);
    saveHistory();
    m_window.members().clear();
    m_window.showEnded(words);
    // Only an end by the server raises a notification, and only while the window is not in front.
    if (end == ChatSession::End::ServerEnded && !m_window.isActiveWindow()) {
        notify(tr("Tavrik Chat"), words);
    }
}

void ChatProgram::onChat(const QString& text) {
    write(TranscriptView::Kind::Chat, text);
    if (m_window.isActiveWindow()) {
        return;
    }
    ++m_unread;
    const auto [sender, line] = senderAndText(text);
    // Each line overwrites the one before: five lines within 200 ms make one notification, with
    // the fifth line's text and a count raised by five.
    m_noticeSummary = VisibleText::printable(sender);
    m_noticeBody = VisibleText::printable(line.left(kMostNoticeCharacters));
    if (!m_noticeTimer.isActive()) {
        m_noticeTimer.start(kNoticeMs);
    }
}

void ChatProgram::tellUnread() {
    m_tray.setUnread(m_unread);
    if (m_unread > 0) {
        notify(m_noticeSummary, m_noticeBody);
    }
}

// Do not disturb silences the notifications only; the transcript and the count go on.
void ChatProgram::notify(const QString& summary, const QString& body) {
    if (!m_tray.doNotDisturb()) {
        m_notification.show(summary, body, ChatIcon::kThemeName);
    }
}

void ChatProgram::markRead() {
    // Stopped first, so that a notification still waiting does not appear for lines already read.
    m_noticeTimer.stop();
    m_unread = 0;
    m_tray.setUnread(0);
    m_notification.close();
}

void ChatProgram::note(const QString& text) {
    write(TranscriptView::Kind::Note, QStringLiteral("-- ") + text);
}

void ChatProgram::write(TranscriptView::Kind kind, const QString& text) {
    // A member who comes and goes within the arrivals' 200 ms is thus still noted as arrived
    // before the note that they left.
    writeArrivals();
    show(kind, text);
}

// The line in the transcript and in the history, as it is shown.
void ChatProgram::show(TranscriptView::Kind kind, const QString& text) {
    m_window.transcript().appendLine(kind, text);
    if (!m_history) {
        return;
    }
    m_history->add(QDateTime::currentDateTime(),
                   kind == TranscriptView::Kind::Chat ? VisibleText::markedLine(text) : text);
    // In a steady flow of lines the file is written about once a second; restarting the timer at
    // each line would put the write off for as long as the flow lasts.
    if (!m_historyTimer.isActive()) {
        m_historyTimer.start(kHistorySaveMs);
    }
}

// The newest part of the history, below a line that says until when it goes; the lines keep
// their own dates and times.
void ChatProgram::showHistory() {
    if (!m_history) {
        return;
    }
    if (!m_historyLoaded.ok()) {
        note(tr("The history of this server (%1) could not be read: %2 . It starts anew.")
                 .arg(m_history->path(), m_historyLoaded.reason()));
        m_historyLoaded = Outcome::success();
        return;
    }
    const std::deque<ChatHistory::Line>& lines = m_history->lines();
    // The path stands for the server here, being made from its address and port.
    if (lines.empty() || m_historiesShown.contains(m_history->path())) {
        return;
    }
    m_historiesShown.insert(m_history->path());
    // Of 120 lines the loop below starts at index 70 and shows 50; of 8 it shows all.
    const auto shown =
        std::min<qsizetype>(static_cast<qsizetype>(lines.size()), kShownHistoryLines);
    // Straight to the transcript, not through show(): that would add the old lines to the history
    // again, under the current time, and invalidate the iterators of the loop below.
    m_window.transcript().appendLine(
        TranscriptView::Kind::Note,
        QStringLiteral("-- ") +
            tr("Earlier with this server, until %1 (the newest %n lines):", nullptr, int(shown))
                .arg(QLocale().toString(lines.back().time, QLocale::ShortFormat)));
    for (auto line = lines.end() - shown; line != lines.end(); ++line) {
        m_window.transcript().appendLine(
            TranscriptView::Kind::History, line->text,
            line->time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")));
    }
}

void ChatProgram::saveHistory() {
    // This save covers whatever the timer was waiting to write.
    m_historyTimer.stop();
    if (!m_history) {
        return;
    }
    const Outcome saved = m_history->save();
    if (!saved.ok() && !m_historyFailureTold) {
        // The note is itself a history line and starts the timer again. Without this flag a folder
        // that can not be written would bring a new note every second.
        m_historyFailureTold = true;
        note(tr("The history can not be kept in %1: %2 .").arg(m_history->path(), saved.reason()));
    }
}

void ChatProgram::writeArrivals() {
    m_arrivalsTimer.stop();
    if (m_arrivals.isEmpty()) {
        return;
    }
    // The list is emptied before the line goes out, and the line goes to show(), as write() would
    // come back here.
    const QList<PeerEntry> arrivals = std::exchange(m_arrivals, {});
    show(TranscriptView::Kind::Note, QStringLiteral("-- ") + TranscriptWords::arrived(arrivals));
}

void ChatProgram::sendLine(const QString& text) {
    if (!m_session || m_session->phase() != ChatSession::Phase::Joined) {
        return;
    }
    const ChatSession::Sent sent = m_session->send(text);
    // A refusal covers the whole line, so no deliveries are looked at. Below, each member can fail
    // alone: with two reached and one not, there is a note for the one and a line naming the two.
    if (!sent.refusal.isEmpty()) {
        note(sent.refusal);
        return;
    }
    QStringList reached;
    for (const ChatSession::Delivery& delivery : sent.deliveries) {
        if (delivery.sent.ok()) {
            reached << delivery.handle;
        } else {
            note(tr("Not sent to %1: %2")
                     .arg(VisibleText::printable(delivery.handle), delivery.sent.reason()));
        }
    }
    if (sent.deliveries.isEmpty()) {
        // When members were ticked but none was reached, neither branch applies: the notes above
        // have said it all.
        note(tr("Nobody is ticked in the member list: the line was not sent ."));
    } else if (!reached.isEmpty()) {
        // "Everybody": every entry listed, when there is more than the server.
        const bool everybody = reached.size() == m_session->members().count() && reached.size() > 1;
        write(TranscriptView::Kind::Own, TranscriptWords::sent(reached, everybody, sent.text));
    }
}

void ChatProgram::onWindowClose() {
    // Without a tray a hidden window could not be brought back.
    if (m_tray.isAvailable()) {
        m_window.hide();
    } else {
        quit();
    }
}

void ChatProgram::showWindow(const QString& activationToken) {
    const bool inSession = m_session && m_session->phase() == ChatSession::Phase::Joined;
    // After a session has ended, the window is still preferred while it is visible; the dialog
    // comes up only when there is no session and the window is hidden.
    QWidget& shown = inSession || m_window.isVisible() ? static_cast<QWidget&>(m_window) : m_dialog;
    // Read before show(), which makes it true. The window handle is used only after show(), as a
    // widget never shown may have none.
    const bool wasShown = shown.isVisible();
    if (shown.isMinimized()) {
        shown.showNormal();
    }
    shown.show();
    shown.raise();
    if (wasShown) {
        m_activation.activate(*shown.windowHandle(), activationToken);
    } else {
        m_activation.activateOnceShown(*shown.windowHandle(), activationToken);
    }
}

void ChatProgram::leave() {
    // The session object is kept after leaving, so its phase and settings can still be read; the
    // next join() replaces it.
    if (m_session) {
        m_session->leave();
    }
}

void ChatProgram::quit() {
    leave();
    emit finished();
}
