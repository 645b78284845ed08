#pragma once

#include "EventLoop.h"
#include "UdpClient.h"
#include "chat/ChatProgram.h"
#include "chat/MemberPanel.h"
#include "chat/MessageLine.h"
#include "chat/TranscriptView.h"
#include "desktop/DesktopNotification.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The desktop client Ann on 127.0.0.2, with the server Bob on 127.0.0.1 and the member Cy on
// 127.0.0.3 played by plain sockets, and its settings in a folder of its own.
class ChatFixture : public testing::Test {
protected:
    static constexpr int kShortAnswerWaitMs = 300;

    ChatFixture() : m_server(QStringLiteral("127.0.0.1")), m_cy(QStringLiteral("127.0.0.3")) {}

    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        makeProgram();
    }

    void makeProgram() {
        m_program = std::make_unique<ChatProgram>(
            ChatProgram::Setup{
                settingsFile(), {QStringLiteral("127.0.0.1")}, kShortAnswerWaitMs, historyFolder()},
            m_notification);
    }

    QString settingsFile() const { return m_folder.filePath(QStringLiteral("tavrik-chat.conf")); }
    QString historyFolder() const { return m_folder.filePath(QStringLiteral("history")); }
    QString bob() const { return m_server.entry(QStringLiteral("Bob")); }
    QString cy() const { return m_cy.entry(QStringLiteral("Cy")); }
    ChatProgram& program() { return *m_program; }
    JoinDialog& dialog() { return m_program->dialog(); }
    ChatWindow& window() { return m_program->window(); }

    template <typename Widget>
    Widget* find(QWidget& parent, const char* name) {
        auto* widget = parent.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Fills the dialog as a person would and presses Enter in the handle field.
    void fillAndJoin(const QString& ownAddress = QStringLiteral("127.0.0.2")) {
        find<QLineEdit>(dialog(), "serverAddress")->setText(QStringLiteral("127.0.0.1"));
        find<QSpinBox>(dialog(), "serverPort")->setValue(m_server.port());
        find<QLineEdit>(dialog(), "handle")->setText(QStringLiteral("Ann"));
        // Typed: on one machine the client joins from a loopback address of its own.
        find<QComboBox>(dialog(), "ownAddress")->setCurrentText(ownAddress);
        QTest::keyClick(find<QLineEdit>(dialog(), "handle"), Qt::Key_Return);
    }

    // Started through the dialog; the join request has reached the server.
    void start() {
        program().start();
        fillAndJoin();
        ASSERT_TRUE(m_server.waitFor(1));
        ASSERT_TRUE(
            m_server.received().at(0).startsWith(QStringLiteral("StartByteAnn/127.0.0.2/")));
        m_server.clear();
    }
    quint16 port() const { return m_program->session()->ownEntry().section('/', 2).toUShort(); }
    void answer(const QString& text) { m_server.sendTo(text, QStringLiteral("127.0.0.2"), port()); }
    // Joined, with Cy as the one member.
    void join() {
        ASSERT_NO_FATAL_FAILURE(start());
        answer("Server" + bob());
        answer("Up" + cy());
        ASSERT_TRUE(waitUntil([&] { return window().members().count() == 2; }));
    }

    QString transcript() const { return m_program->window().transcript().toPlainText(); }
    bool shows(const QString& text) {
        return waitUntil([&] { return transcript().contains(text); });
    }
    void type(const QString& text) {
        QLineEdit* line = window().message().edit();
        line->setText(text);
        QTest::keyClick(line, Qt::Key_Return);
    }

    QTemporaryDir m_folder;
    UdpClient m_server;
    UdpClient m_cy;
    // No notification daemon unless a test brings one.
    QDBusConnection m_bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("chat-program"));
    DesktopNotification m_notification{
        {QStringLiteral("Tavrik Chat"), QStringLiteral("tavrik-chat"), QStringLiteral("Show")},
        m_bus};
    std::unique_ptr<ChatProgram> m_program;
};
