#pragma once

#include "chat/ChatHistory.h"
#include "chat/ChatTray.h"
#include "chat/ChatWindow.h"
#include "chat/JoinDialog.h"
#include "chat/JoinSettings.h"
#include "chat/TranscriptView.h"
#include "client/ChatSession.h"
#include "client/ClientSocket.h"
#include "client/PeerEntry.h"
#include "desktop/WindowActivation.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <memory>

class DesktopNotification;

// The desktop client: a join through the dialog, the session in the window, the tray, and a
// notification for lines that come while the window is not in front. A later join (after a
// refusal, the server's end or a leave) is a new session on a new socket.
class ChatProgram : public QObject {
    Q_OBJECT
public:
    // Unread lines are counted and notified at most this often: a flood makes one update.
    static constexpr int kNoticeMs = 200;
    // What a notification shows of a line.
    static constexpr qsizetype kMostNoticeCharacters = 200;
    // Members named within this time of the first make one transcript line: the roster a join
    // brings comes as a burst of datagrams.
    static constexpr int kArrivalsMs = 200;

    struct Setup {
        QString settingsFile;
        QStringList ownAddresses;
        int answerWaitMs = ChatSession::kAnswerWaitMs;
        // Where each server's history is kept; empty: none is.
        QString historyFolder;
    };
    // The newest lines of the history shown at a join.
    static constexpr int kShownHistoryLines = 50;
    // The history is written at most this often while lines come.
    static constexpr int kHistorySaveMs = 1000;

    ChatProgram(Setup setup, DesktopNotification& notification, QObject* parent = nullptr);
    ~ChatProgram() override;

    // The dialog with what was used last; a request from the command line joins at once.
    void start(const std::optional<JoinRequest>& fromCommandLine = std::nullopt);
    void join(const JoinRequest& request);
    // Tells the server, once; the program goes on.
    void leave();
    // Tells the server, once, and ends the program.
    void quit();
    // The running window (or the dialog) to the front: a second start, a click in the tray or
    // on a notification. `activationToken`, the person's own from that click or start, lets a
    // Wayland compositor give it the focus; without one the compositor may only mark it.
    void showWindow(const QString& activationToken = {});

    ChatWindow& window() { return m_window; }
    JoinDialog& dialog() { return m_dialog; }
    ChatTray& tray() { return m_tray; }
    ChatSession* session() const { return m_session.get(); }
    int unread() const { return m_unread; }

signals:
    void finished();

private:
    void onJoined(const PeerEntry& server);
    void onEnded(ChatSession::End end, const QString& detail);
    void onChat(const QString& text);
    void note(const QString& text);
    // Every transcript line goes through here, after the members that came before it.
    void write(TranscriptView::Kind kind, const QString& text);
    void writeArrivals();
    void show(TranscriptView::Kind kind, const QString& text);
    void showHistory();
    void saveHistory();
    void sendLine(const QString& text);
    void onWindowClose();
    void markRead();
    void tellUnread();
    void notify(const QString& summary, const QString& body);

    Setup m_setup;
    DesktopNotification& m_notification;
    ChatWindow m_window;
    JoinDialog m_dialog;
    ChatTray m_tray;
    WindowActivation m_activation;
    JoinRequest m_request;
    std::unique_ptr<ClientSocket> m_socket;
    std::unique_ptr<ChatSession> m_session;
    int m_unread = 0;
    QString m_noticeSummary;
    QString m_noticeBody;
    QTimer m_noticeTimer;
    QList<PeerEntry> m_arrivals;
    QTimer m_arrivalsTimer;
    std::unique_ptr<ChatHistory> m_history;
    Outcome m_historyLoaded = Outcome::success();
    bool m_historyFailureTold = false;
    // The histories shown in this run: a join again shows nothing twice.
    QSet<QString> m_historiesShown;
    QTimer m_historyTimer;
};
