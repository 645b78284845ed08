/*
 * Builds the chat window and switches it between two states: joined, where the input line takes
 * text, and ended, where it is disabled and a banner with a join button may show. New lines reach
 * the status bar and the announcer through the transcript view's signals. Closing, activation and
 * joining again leave as signals, and the state is set through showJoined() and showEnded(). Menus
 * come later through addMenus(), so menus() is null until then.
 */
#include "chat/ChatWindow.h"

#include "chat/ChatIcon.h"
#include "chat/FindBar.h"
#include "chat/MemberPanel.h"
#include "chat/MessageLine.h"
#include "chat/TranscriptView.h"
#include "desktop/ChatAnnouncer.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

// The transcript must exist before the announcer and the find bar, which are given a reference to
// it. Members are initialised in the order the header declares them, so keep that order there.
ChatWindow::ChatWindow(QWidget* parent)
    : QMainWindow(parent),
      m_members(new MemberPanel(this)),
      m_transcript(new TranscriptView(this)),
      m_message(new MessageLine(this)),
      m_banner(new QLabel(this)),
      m_joinAgain(new QPushButton(tr("&Join again"), this)),
      m_newest(new QLabel(this)),
      m_announcer(new ChatAnnouncer(*this, *m_transcript)),
      m_findBar(new FindBar(*m_transcript, this)) {
    setObjectName(QStringLiteral("chatWindow"));
    setWindowTitle(tr("Tavrik Chat"));
    setWindowIcon(ChatIcon::programIcon());

    m_banner->setObjectName(QStringLiteral("banner"));
    // Labels that carry news are named by their text, which a screen reader reads when it changes.
    m_banner->setAccessibleDescription(tr("Session status"));
    m_banner->setWordWrap(true);
    m_joinAgain->setObjectName(QStringLiteral("joinAgain"));
    m_joinAgain->setAccessibleName(tr("Join again"));
    // Enter on the focused button too, not only Space.
    m_joinAgain->setAutoDefault(true);
    connect(m_joinAgain, &QPushButton::clicked, this, &ChatWindow::joinAgainRequested);
    auto* bannerRow = new QHBoxLayout;
    bannerRow->addWidget(m_banner, 1);
    bannerRow->addWidget(m_joinAgain);

    auto* transcriptLabel = new QLabel(tr("&Transcript:"), this);
    transcriptLabel->setBuddy(m_transcript);
    auto* chatSide = new QWidget(this);
    auto* chatLayout = new QVBoxLayout(chatSide);
    chatLayout->setContentsMargins(0, 0, 0, 0);
    chatLayout->addWidget(transcriptLabel);
    chatLayout->addWidget(m_transcript, 1);
    chatLayout->addWidget(m_findBar);
    chatLayout->addWidget(m_message);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_members);
    splitter->addWidget(chatSide);
    // Index 1 is the chat side, so it is favoured over the member list when the window grows.
    splitter->setStretchFactor(1, 3);
    splitter->setChildrenCollapsible(false);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(bannerRow);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    m_newest->setObjectName(QStringLiteral("newestLine"));
    // Named by its text, which a reader that goes to the status bar reads.
    m_newest->setAccessibleDescription(tr("Newest line"));
    // A long line is cut at the window's edge instead of widening it.
    m_newest->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(m_newest, 1);
    connect(m_transcript, &TranscriptView::linesShown, this,
            [this](const QString& newest, int) { m_newest->setText(newest); });
    connect(m_transcript, &TranscriptView::lineComing, m_announcer, &ChatAnnouncer::announce);

    // The tab order follows the window: members, their buttons, transcript, input line, Send.
    setTabOrder(m_members->list(), m_members->findChild<QPushButton*>(QStringLiteral("all")));
    // Each call puts its second widget right after its first, so the chain is built from front to
    // back. The buttons are found by object name: a renamed one gives null, and its link drops
    // out.
    setTabOrder(m_members->findChild<QPushButton*>(QStringLiteral("all")),
                m_members->findChild<QPushButton*>(QStringLiteral("none")));
    setTabOrder(m_members->findChild<QPushButton*>(QStringLiteral("none")), m_transcript);
    // The find bar, while it is open, between the transcript and the input line.
    setTabOrder(m_transcript, m_findBar->edit());
    setTabOrder(m_findBar->edit(), m_findBar->findChild<QPushButton*>(QStringLiteral("findNext")));
    setTabOrder(m_findBar->findChild<QPushButton*>(QStringLiteral("findNext")),
                m_findBar->findChild<QPushButton*>(QStringLiteral("findClose")));
    setTabOrder(m_findBar->findChild<QPushButton*>(QStringLiteral("findClose")), m_message->edit());
    setTabOrder(m_message->edit(), m_message->findChild<QPushButton*>(QStringLiteral("send")));
    resize(760, 480);
    // Begin as ended but without words: no banner, no button, and an input line that stays
    // disabled until showJoined().
    showEnded({});
}

// Call this once: a second call would add another pair of F3 actions, and Qt treats equal
// shortcuts in one window as ambiguous.
void ChatWindow::addMenus(const ChatMenus::ChatActions& chat) {
    auto* showTranscript = new QAction(tr("Show &transcript"), this);
    connect(showTranscript, &QAction::triggered, this, [this] { m_transcript->setFocus(); });
    auto* showMembers = new QAction(tr("Show &members"), this);
    connect(showMembers, &QAction::triggered, this, [this] { m_members->list()->setFocus(); });
    auto* find = new QAction(tr("&Find…"), this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, m_findBar, &FindBar::open);
    m_menus = new ChatMenus(*this, chat, {showTranscript, showMembers, find});

    // F3 and Shift+F3 go on finding; before there is anything to find they open the bar.
    for (const bool backward : {false, true}) {
        auto* again = new QAction(this);
        again->setShortcut(backward ? QKeySequence::FindPrevious : QKeySequence::FindNext);
        connect(again, &QAction::triggered, this, [this, backward] {
            // Closing the bar keeps its text: with "abc" left in a closed bar, the first F3 opens
            // it with "abc" selected and the second one searches.
            if (m_findBar->isHidden() || m_findBar->edit()->text().isEmpty()) {
                m_findBar->open();
            } else {
                m_findBar->find(backward);
            }
        });
        // These actions are in no menu; adding them to the window is what makes their shortcuts
        // work.
        addAction(again);
    }
}

void ChatWindow::showJoined(const QString& title) {
    // The platform adds the program's name.
    setWindowTitle(title);
    m_banner->hide();
    m_joinAgain->hide();
    // Enable first: a disabled widget cannot take the focus.
    m_message->setEnabled(true);
    m_message->edit()->setFocus();
}

void ChatWindow::showEnded(const QString& words) {
    m_banner->setText(words);
    m_banner->setVisible(!words.isEmpty());
    m_joinAgain->setVisible(!words.isEmpty());
    m_message->setEnabled(false);
    if (!words.isEmpty()) {
        // The input line, now disabled, cannot keep the focus, so a keyboard user lands on the
        // button that helps.
        m_joinAgain->setFocus();
    }
}

QString ChatWindow::bannerText() const {
    // showJoined() hides the banner without clearing it, so its old words must not be returned.
    // isHidden() asks about the banner itself and stays right while the whole window is hidden.
    return m_banner->isHidden() ? QString() : m_banner->text();
}

void ChatWindow::closeEvent(QCloseEvent* event) {
    // The event is refused whatever the receiver does, so calling close() on this window only
    // emits the signal again; hiding it takes hide().
    event->ignore();
    emit closeRequested();
}

void ChatWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // ActivationChange comes when the window loses activation as well; only the gain is reported.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        emit activated();
    }
}
