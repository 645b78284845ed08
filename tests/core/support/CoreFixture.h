#pragma once

#include "AdmissionRecordBytes.h"
#include "EventLoop.h"
#include "FakeServerView.h"
#include "QtPrinters.h"
#include "UdpClient.h"
#include "core/ChatServer.h"
#include "log/TimeStamp.h"
#include "net/UdpEndpoint.h"
#include "text/Cp932.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A chat server as the main window would hold it, without the window: a fresh working folder,
// the endpoint on 127.0.0.1 at a port the system picks, a recording view, the run log open and
// the server started by the operator Bob. Clients are UdpClients on 127.0.0.2, 127.0.0.3 …
class CoreFixture : public testing::Test {
protected:
    static inline const QString kOperator = QStringLiteral("Bob");
    // What the server itself sends to a client to learn that everything before it has arrived.
    static inline const QString kFlushMarker = QStringLiteral("<flush>");

    // `limits` for the endpoint's queue: a few rows need a small one.
    explicit CoreFixture(ArrivalLimits limits = {}) : endpoint(QHostAddress::LocalHost, limits) {}

    void SetUp() override {
        createServer();
        if (!HasFatalFailure()) {
            startServer();
        }
    }

    // The main window's load step.
    void createServer() {
        ASSERT_TRUE(m_dir.isValid());
        view.handle = kOperator;
        view.port = QStringLiteral("0");
        server = std::make_unique<ChatServer>(view, endpoint, QDir(m_dir.path()),
                                              [] { return clockTime(); });
        server->openRunLog();
    }

    // The Set command; the "Server Start" box and its focus belong to the start, not the test.
    void startServer() {
        ASSERT_TRUE(server->startServer());
        view.boxes.clear();
        view.focusMessageCount = 0;
    }

    Roster& roster() { return server->roster(); }
    quint16 serverPort() const { return static_cast<quint16>(endpoint.localPort()); }
    QString ownEntry() { return roster().at(0); }
    QString path(const QString& fileName) const { return QDir(m_dir.path()).filePath(fileName); }

    // Entry.ZQV with a live record for each address, at positions 1, 2 …
    void writeAdmissionFile(const QStringList& addresses) {
        QByteArray bytes;
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            bytes += AdmissionRecordBytes::record(static_cast<qint16>(i + 1),
                                                  addresses[i].toLatin1(), '/');
        }
        writeFile(QStringLiteral("Entry.ZQV"), bytes);
    }

    // Entry.ZQV with all 998 records in use, none of them live for a 127.0.0.x address.
    void writeFullAdmissionFile() {
        QByteArray bytes;
        for (qint16 i = 1; i <= 998; ++i) {
            bytes += i % 2 == 0 ? AdmissionRecordBytes::record(999, QByteArray(15, ' '), ' ')
                                : AdmissionRecordBytes::record(
                                      i, "10.9.0." + QByteArray::number(i % 256), '/');
        }
        writeFile(QStringLiteral("Entry.ZQV"), bytes);
    }

    // Waits until the dispatcher has handled `count` datagrams since the start: in inform mode 1
    // each one brings the window forward once, and its handling ends before control returns.
    bool waitHandled(int count) {
        return waitUntil([&] { return view.bringForwardCount >= count; });
    }

    // Everything `client` received since the last take, in order. The server's endpoint sends a
    // marker behind it, so nothing the server sent before can still be on its way.
    QStringList takeReceived(UdpClient& client) {
        endpoint.setRemote(client.address(), client.port());
        EXPECT_TRUE(endpoint.sendData(kFlushMarker).ok());
        EXPECT_TRUE(waitUntil([&] {
            return !client.received().isEmpty() && client.received().last() == kFlushMarker;
        }));
        QStringList received = client.received();
        received.removeLast();
        client.clear();
        return received;
    }

    // The event texts of this run's log lines, in order.
    QStringList logTexts() {
        // Lines are gathered and written once per turn of the event loop.
        server->runLog().flush();
        QFile file(path(server->runLog().logFileName()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString stamp = formatTimeStamp(clockTime());
        QStringList texts;
        for (const QString& line : Cp932::decode(file.readAll()).split(QStringLiteral("\r\n"))) {
            if (line.isEmpty()) {
                continue;
            }
            const qsizetype at = line.indexOf(stamp);
            EXPECT_GE(at, 0) << line.toStdString();
            texts << line.mid(at + stamp.size() + 1);
        }
        return texts;
    }

    QTemporaryDir m_dir;
    FakeServerView view;
    UdpEndpoint endpoint;
    std::unique_ptr<ChatServer> server;

private:
    static QDateTime clockTime() { return QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26)); }

    void writeFile(const QString& fileName, const QByteArray& bytes) {
        QFile file(path(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

// The same server before the operator's Set command.
class NotStartedFixture : public CoreFixture {
protected:
    void SetUp() override { createServer(); }
};
