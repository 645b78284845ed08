#include "ChatFixture.h"
#include "QtPrinters.h"
#include "chat/ChatWindow.h"
#include "chat/JoinDialog.h"
#include "chat/MemberPanel.h"
#include "chat/MessageLine.h"
#include "chat/TranscriptView.h"
#include "client/PeerEntry.h"
#include "desktop/ChatAnnouncer.h"

#include "EventLoop.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

PeerEntry peer(const QString& handle, const QString& address, quint16 port) {
    return *PeerEntry::parse(PeerEntry::make(handle, address, port));
}

class ChatAccessibilityTest : public testing::Test {
protected:
    void SetUp() override {
        m_window.members().setServer(peer("Bob", "127.0.0.1", 5000), true);
        m_window.members().addMember(peer("Cy", "127.0.0.3", 40001), false);
        m_window.members().addMember(peer("Dee", "127.0.0.4", 40002), true);
    }

    QAccessibleInterface* rows() const {
        return QAccessible::queryAccessibleInterface(m_window.members().list());
    }

    ChatWindow m_window;
};

// A reader says "not checked" only of an object that says it can be checked at all.
TEST_F(ChatAccessibilityTest, MemberRowsAreCheckableAndSayWhetherTheyAreTicked) {
    QAccessibleInterface* list = rows();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3);
    const std::vector<std::pair<QString, bool>> expected = {
        {"Bob (the server, 127.0.0.1:5000)", true},
        {"Cy (127.0.0.3:40001)", false},
        {"Dee (127.0.0.4:40002)", true}};
    for (int row = 0; row < 3; ++row) {
        QAccessibleInterface* item = list->child(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::CheckBox);
        EXPECT_EQ(item->text(QAccessible::Name), expected[row].first);
        EXPECT_TRUE(item->state().checkable) << row;
        EXPECT_EQ(item->state().checked, expected[row].second) << row;
        EXPECT_EQ(list->indexOfChild(item), row);
        EXPECT_EQ(item->parent(), list);
        // Asked again, the same object: a reader keeps track of it.
        EXPECT_EQ(list->child(row), item);
    }
}

// The reader's own action ticks as Space does, and the session hears of it; a tick the program
// makes ("All", "None") shows in the row's state too. (That the reader is told of the change on
// the bus is seen with the real reader: the offscreen platform has no bridge.)
TEST_F(ChatAccessibilityTest, TheReadersActionTicksAndEveryTickShowsInTheState) {
    QSignalSpy changes(&m_window.members(), &MemberPanel::checkChanged);
    QAccessibleInterface* cy = rows()->child(1);
    ASSERT_NE(cy->actionInterface(), nullptr);
    EXPECT_EQ(cy->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::toggleAction()});
    cy->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(m_window.members().isChecked(1));
    EXPECT_TRUE(cy->state().checked);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(changes.at(0).at(1).toBool());

    m_window.members().setAllChecked(false);
    EXPECT_EQ(changes.count(), 1);
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(rows()->child(row)->state().checked) << row;
        EXPECT_TRUE(rows()->child(row)->state().checkable) << row;
    }
}

// A member who leaves takes its row object with it; the rows after it move up.
TEST_F(ChatAccessibilityTest, RowsFollowTheMembersThatComeAndGo) {
    QAccessibleInterface* cy = rows()->child(1);
    ASSERT_TRUE(cy->isValid());
    m_window.members().removeMember(PeerEntry::make("Cy", "127.0.0.3", 40001));
    EXPECT_EQ(rows()->childCount(), 2);
    QAccessibleInterface* dee = rows()->child(1);
    ASSERT_NE(dee, nullptr);
    EXPECT_EQ(dee->text(QAccessible::Name), "Dee (127.0.0.4:40002)");
    EXPECT_EQ(rows()->child(2), nullptr);
}

// Every part that takes typing has a name, also the line inside an editable box.
void expectEveryEditablePartNamed(const QWidget& window) {
    QList<QWidget*> editable;
    for (QWidget* part : window.findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(part) != nullptr ||
            qobject_cast<QPlainTextEdit*>(part) != nullptr ||
            qobject_cast<QAbstractSpinBox*>(part) != nullptr ||
            qobject_cast<QComboBox*>(part) != nullptr) {
            editable.append(part);
        }
    }
    ASSERT_FALSE(editable.isEmpty());
    for (QWidget* part : editable) {
        QAccessibleInterface* found = QAccessible::queryAccessibleInterface(part);
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(found->text(QAccessible::Name).isEmpty())
            << part->metaObject()->className() << " " << part->objectName().toStdString();
    }
}

TEST(ChatNamesTest, EveryEditablePartOfTheJoinDialogHasAName) {
    expectEveryEditablePartNamed(JoinDialog({QStringLiteral("192.168.0.5")}));
}

TEST(ChatNamesTest, EveryEditablePartOfTheChatWindowHasAName) {
    expectEveryEditablePartNamed(ChatWindow());
}

// Outside a dialog Qt's buttons take only Space; every button of the window takes Enter too.
TEST_F(ChatAccessibilityTest, EveryButtonAnswersEnter) {
    m_window.showEnded(QStringLiteral("The server has ended the chat."));
    m_window.message().setEnabled(true);
    m_window.message().edit()->setText(QStringLiteral("hi"));
    const QList<QPushButton*> buttons = m_window.findChildren<QPushButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QPushButton* button : buttons) {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicked.count(), 1) << button->objectName().toStdString();
    }
}

// A line that comes while the message line has the focus is announced, the lines sent are not.
TEST_F(ChatAccessibilityTest, ArrivingLinesAreAnnouncedAndOwnLinesAreNot) {
    m_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    m_window.message().edit()->setEnabled(true);
    m_window.message().edit()->setFocus();
    auto* announcer = m_window.findChild<ChatAnnouncer*>();
    ASSERT_NE(announcer, nullptr);
    m_window.transcript().appendLine(TranscriptView::Kind::Own, QStringLiteral("To Cy> hi"));
    EXPECT_TRUE(announcer->isHidden());
    m_window.transcript().appendLine(TranscriptView::Kind::Chat, QStringLiteral("From Cy >> hi"));
    EXPECT_EQ(announcer->announced(), "From Cy >> hi");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(announcer)->role(), QAccessible::Notification);
    EXPECT_FALSE(announcer->isHidden());
}

// With a screen reader listening, Qt's bridge hands the Alt of Alt+M back after the letter has
// done its work, as a lone Alt: the focus stays where the letter sent it, not in the menu bar.
class ChatLateAltTest : public ChatFixture {};

TEST_F(ChatLateAltTest, AnAltThatComesBackLateLeavesTheFocusWhereTheLetterSentIt) {
    ASSERT_NO_FATAL_FAILURE(join());
    window().show();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(&window(), Qt::Key_M, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), window().members().list());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    EXPECT_EQ(QApplication::focusWidget(), window().members().list());
    EXPECT_EQ(window().menuBar()->activeAction(), nullptr);
    // The menus are still there for the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    ASSERT_NE(window().menuBar()->activeAction(), nullptr);
    EXPECT_EQ(window().menuBar()->activeAction()->text(), QStringLiteral("&Chat"));
    QApplication::activePopupWidget()->close();
}

}  // namespace
