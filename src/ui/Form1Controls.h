#pragma once

#include <QCoreApplication>

class ChatAnnouncer;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class Roster;
class TranscriptFeed;

// The main window's controls, laid out on it in their tab order, and which of them take input.
// The window owns them; this keeps the way to each.
class Form1Controls {
    Q_DECLARE_TR_FUNCTIONS(Form1Controls)

public:
    explicit Form1Controls(QWidget& window);

    // The list shows the roster and carries its selection back to it.
    void showRoster(Roster& roster);
    // Before the server starts: only the handle and the port take input.
    void setLoadedState();
    // Once the server runs: the handle, the port and Set no longer take input, the rest does.
    void setStartedState();

    QLineEdit* handle() const { return m_handle; }
    QLineEdit* serverPort() const { return m_serverPort; }
    QPushButton* cmdSet() const { return m_cmdSet; }
    QLineEdit* strings() const { return m_strings; }
    QPushButton* cmdGo() const { return m_cmdGo; }
    TranscriptFeed& transcript() const { return *m_transcript; }
    ChatAnnouncer& announcer() const { return *m_announcer; }
    QListView* userList() const { return m_userList; }

private:
    QWidget& m_window;
    QLineEdit* m_handle = nullptr;
    QLineEdit* m_serverPort = nullptr;
    QPushButton* m_cmdSet = nullptr;
    QLineEdit* m_strings = nullptr;
    QPushButton* m_cmdGo = nullptr;
    QPlainTextEdit* m_all = nullptr;
    TranscriptFeed* m_transcript = nullptr;
    ChatAnnouncer* m_announcer = nullptr;
    QListView* m_userList = nullptr;
};
