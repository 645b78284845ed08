#pragma once

#include "chat/ChatMenus.h"

#include <QMainWindow>

class ChatAnnouncer;
class FindBar;
class MemberPanel;
class MessageLine;
class QLabel;
class QPushButton;
class TranscriptView;

// The chat window: the member list beside the transcript, the input line below it, a banner
// for how the session stands, and in the status bar the newest line. A screen reader is told of
// the lines that come while its focus is elsewhere in the window.
class ChatWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ChatWindow(QWidget* parent = nullptr);

    MemberPanel& members() const { return *m_members; }
    TranscriptView& transcript() const { return *m_transcript; }
    MessageLine& message() const { return *m_message; }
    FindBar& findBar() const { return *m_findBar; }
    // The menu bar and the keyboard's pop-up menu, with the tray's Chat actions.
    void addMenus(const ChatMenus::ChatActions& chat);
    ChatMenus* menus() const { return m_menus; }

    // The session runs: no banner, the input line takes lines.
    void showJoined(const QString& title);
    // The session has ended: `words` say why; "Join again" is at hand.
    void showEnded(const QString& words);
    QString bannerText() const;

signals:
    // The person closes the window (the program decides whether it hides or quits).
    void closeRequested();
    void activated();
    void joinAgainRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    MemberPanel* m_members;
    TranscriptView* m_transcript;
    MessageLine* m_message;
    QLabel* m_banner;
    QPushButton* m_joinAgain;
    QLabel* m_newest;
    ChatAnnouncer* m_announcer;
    FindBar* m_findBar;
    ChatMenus* m_menus = nullptr;
};
