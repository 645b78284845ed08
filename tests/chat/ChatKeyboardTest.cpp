/*
 * Drives the chat window through its menus and keys and checks what the user would see and what
 * reaches the server. The fixture joins first and brings the window to the front, because
 * shortcuts and focus need an active window. Each test then triggers an action or sends a key, and
 * reads the outcome from the focus, the transcript or the datagrams the test's server socket has
 * collected. Menu entries are addressed by their position, so a reordered menu breaks these tests
 * in several places.
 */
#include "ChatFixture.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "chat/FindBar.h"

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTextBlock>

namespace {

// Joined, with the window in front, as a keyboard user has it.
class ChatKeyboardTest : public ChatFixture {
protected:
    // The join is wrapped because a fatal failure inside a helper only returns from that helper.
    // Without the wrapper the tests would go on with no session. Activation is asynchronous, so it
    // is waited for: until the window is active, no widget in it has the keyboard focus that
    // focused() reads.
    void SetUp() override {
        ChatFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(join());
        window().show();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    QMenu* menu(const char* name) { return find<QMenu>(window(), name); }
    // The texts of a menu's entries, "-" for a separator, a shortcut behind a tab.
    static QStringList entries(const QMenu& menu) {
        // Only an action that has a shortcut gets the tab and the key: Quit with Ctrl+Q gives
        // "&Quit\tCtrl+Q", while Leave stays "&Leave". The ampersands of the mnemonics are kept,
        // so the expected texts must have them too.
        QStringList texts;
        for (const QAction* action : menu.actions()) {
            texts << (action->isSeparator()
                          ? QStringLiteral("-")
                          : action->text() + (action->shortcut().isEmpty()
                                                  ? QString()
                                                  : '\t' + action->shortcut().toString()));
        }
        return texts;
    }
    QWidget* focused() { return QApplication::focusWidget(); }
};

TEST_F(ChatKeyboardTest, TheMenuBarHoldsEveryActionWithItsShortcut) {
    const QList<QAction*> bar = window().menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar.at(0)->text(), QStringLiteral("&Chat"));
    EXPECT_EQ(bar.at(1)->text(), QStringLiteral("&View"));
    EXPECT_EQ(entries(*menu("chatMenu")),
              (QStringList{QStringLiteral("&Leave"), QStringLiteral("&Do not disturb"),
                           QStringLiteral("-"), QStringLiteral("&Quit\tCtrl+Q")}));
    EXPECT_TRUE(menu("chatMenu")->actions().at(1)->isCheckable());
    EXPECT_EQ(entries(*menu("viewMenu")),
              (QStringList{QStringLiteral("Show &transcript"), QStringLiteral("Show &members"),
                           QString::fromUtf8("&Find…\tCtrl+F")}));
    // The tray's Do not disturb is the same switch.
    menu("chatMenu")->actions().at(1)->trigger();
    EXPECT_TRUE(program().tray().doNotDisturb());
}

TEST_F(ChatKeyboardTest, LeaveReadsJoinAfterItAndJoinsAgain) {
    // The same action is used throughout: it changes its text and its effect with the session. The
    // server's list is not cleared in between, so the counts add up: the leave notice is the first
    // datagram and the new join request the second.
    QAction* leave = menu("chatMenu")->actions().at(0);
    leave->trigger();
    ASSERT_TRUE(m_server.waitFor(1));
    EXPECT_TRUE(m_server.received().at(0).startsWith(QStringLiteral("EndByteAnn/")));
    EXPECT_EQ(leave->text(), QStringLiteral("&Join"));
    leave->trigger();
    ASSERT_TRUE(m_server.waitFor(2));
    EXPECT_TRUE(m_server.received().at(1).startsWith(QStringLiteral("StartByteAnn/")));
}

TEST_F(ChatKeyboardTest, CtrlQLeavesAndQuits) {
    QSignalSpy finished(&program(), &ChatProgram::finished);
    // The key goes to the message field and not to the menu, so the shortcut has to work while a
    // text field has the focus. The signal is counted without waiting, which requires the quit to
    // be announced during the key press itself.
    QTest::keyClick(window().message().edit(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(finished.size(), 1);
    ASSERT_TRUE(m_server.waitFor(1));
    EXPECT_TRUE(m_server.received().at(0).startsWith(QStringLiteral("EndByteAnn/")));
}

struct MenuKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class MenuKeyTest : public ChatKeyboardTest, public testing::WithParamInterface<MenuKey> {};

// Wherever the focus is, the keyboard's menu offers the window's actions.
TEST_P(MenuKeyTest, OpensTheActionsWhereTheFocusIs) {
    // The casts give the three different pointer types one common type, which the braced list
    // needs.
    for (QWidget* at : {static_cast<QWidget*>(window().message().edit()),
                        static_cast<QWidget*>(window().members().list()),
                        static_cast<QWidget*>(&window().transcript())}) {
        at->setFocus();
        QTest::keyClick(at, GetParam().key, GetParam().modifiers);
        QMenu& popup = window().menus()->popupMenu();
        // The popup may open after the key event has returned, hence the wait. The object name in
        // the message tells which of the three widgets failed.
        ASSERT_TRUE(waitUntil([&] { return popup.isVisible(); })) << at->objectName().toStdString();
        EXPECT_TRUE(entries(popup).contains(QStringLiteral("&Quit\tCtrl+Q")));
        EXPECT_TRUE(entries(popup).contains(QStringLiteral("Show &members")));
        // Near the control that has the focus.
        EXPECT_TRUE(popup.geometry().intersects(
            QRect(at->mapToGlobal(QPoint(0, 0)), at->size()).adjusted(-50, -50, 50, 50)));
        // All three widgets share this one popup. Left open, it would meet the next round's wait
        // at once, and that round would pass without its key having done anything.
        popup.hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest,
                         testing::Values(MenuKey{"MenuKey", Qt::Key_Menu, Qt::NoModifier},
                                         MenuKey{"ShiftF10", Qt::Key_F10, Qt::ShiftModifier}),
                         RowName());

TEST_F(ChatKeyboardTest, ShowMembersAndShowTranscriptMoveTheFocus) {
    menu("viewMenu")->actions().at(1)->trigger();
    EXPECT_EQ(focused(), window().members().list());
    menu("viewMenu")->actions().at(0)->trigger();
    EXPECT_EQ(focused(), &window().transcript());
}

TEST_F(ChatKeyboardTest, CtrlFFindsTextRoundTheTranscriptAndEscapeCloses) {
    for (const char* line : {"From Cy >> apple one", "From Cy >> pear", "From Cy >> apple two"}) {
        m_cy.sendTo(QString::fromLatin1(line), QStringLiteral("127.0.0.2"), port());
    }
    // The last line sent is awaited before the search, so that the second match is there when F3
    // looks for it.
    ASSERT_TRUE(shows(QStringLiteral("apple two")));
    QTest::keyClick(window().message().edit(), Qt::Key_F, Qt::ControlModifier);
    FindBar& bar = window().findBar();
    ASSERT_TRUE(bar.isVisible());
    ASSERT_EQ(focused(), bar.edit());
    EXPECT_FALSE(bar.edit()->accessibleName().isEmpty());

    QTest::keyClicks(bar.edit(), QStringLiteral("apple"));
    // Reads the transcript's cursor anew at each call, since every search moves it. The block is
    // the whole line, which is why the checks look at its end and leave room for what stands
    // before the message.
    const auto foundLine = [&] { return window().transcript().textCursor().block().text(); };
    QTest::keyClick(bar.edit(), Qt::Key_Return);
    EXPECT_TRUE(foundLine().endsWith(QStringLiteral("apple one")));
    QTest::keyClick(bar.edit(), Qt::Key_F3);
    EXPECT_TRUE(foundLine().endsWith(QStringLiteral("apple two")));
    // Round the end to the start.
    QTest::keyClick(bar.edit(), Qt::Key_F3);
    EXPECT_TRUE(foundLine().endsWith(QStringLiteral("apple one")));
    EXPECT_TRUE(bar.statusText().isEmpty());

    // Replaces "apple" with a word that no line holds. The empty status checked before this shows
    // that wrapping round is no failure, while this search has to say so.
    bar.edit()->setText(QStringLiteral("banana"));
    QTest::keyClick(bar.edit(), Qt::Key_Return);
    EXPECT_EQ(bar.statusText(), QStringLiteral("Not found"));

    // In the tab order while it is open; Escape closes it from any of its controls.
    QTest::keyClick(bar.edit(), Qt::Key_Tab);
    ASSERT_EQ(focused(), bar.findChild<QPushButton*>(QStringLiteral("findNext")));
    // Sent to the button that has the focus, not to the edit field, so that Escape is tried from
    // another control of the bar.
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(focused(), &window().transcript());
}

}  // namespace
