// Floods: every chat datagram of a burst is handled and logged, also when the window is slow to
// show each line and when the box of a broken datagram is open while the burst arrives.

#include "EventLoop.h"
#include "FakeServerView.h"
#include "FileBytes.h"
#include "QtPrinters.h"
#include "UdpClient.h"
#include "core/ChatServer.h"
#include "core/DatagramDispatcher.h"
#include "net/UdpEndpoint.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

constexpr int kBurst = 20000;

// Keeps the event thread busy for a while, as a window does that lays out a lot of text.
void spend(qint64 ns) {
    QElapsedTimer spent;
    spent.start();
    while (spent.nsecsElapsed() < ns) {
    }
}

// A window that takes a while over each transcript line, or that shows the waiting lines now
// and then and stalls the event thread over it, as a full transcript widget does.
class SlowView : public FakeServerView {
public:
    SlowView() {
        m_stall.setSingleShot(true);
        m_stall.setInterval(50);
        QObject::connect(&m_stall, &QTimer::timeout, [this] { spend(stallNs); });
    }

    // The core hands over several lines at once; each costs the window its time.
    void appendTranscript(const QString& text) override {
        const int added = static_cast<int>(text.count(u'\n'));
        spend(lineCostNs * added);
        if (stallNs > 0 && !m_stall.isActive()) {
            m_stall.start();
        }
        lines += added;
        FakeServerView::appendTranscript(text);
    }

    // In inform mode 1, every datagram of the handling costs this much.
    void bringForward() override {
        spend(forwardCostNs);
        FakeServerView::bringForward();
    }

    qint64 lineCostNs = 0;
    qint64 stallNs = 0;
    qint64 forwardCostNs = 0;
    int lines = 0;

private:
    // Ends with the view, so that no stall outlives its test.
    QTimer m_stall;
};

// Sends `count` numbered chat datagrams from 127.0.0.2, 50,000 a second, on a thread of its own
// so that the server's event thread is busy meanwhile. Paced, so that a loaded machine does not
// drop them on the way; far faster than the slow windows below can show them.
void flood(quint16 port, int count) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        while (std::chrono::steady_clock::now() - start < i * std::chrono::microseconds(20)) {
        }
        const QByteArray text = "chat " + QByteArray::number(i).rightJustified(6, '0');
        sendto(fd, text.constData(), static_cast<size_t>(text.size()), 0,
               reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(fd);
}

class FloodTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        view.handle = QStringLiteral("Bob");
        view.port = QStringLiteral("0");
        server = std::make_unique<ChatServer>(view, endpoint, QDir(m_dir.path()));
        server->openRunLog();
        ASSERT_TRUE(server->startServer());
        view.boxes.clear();
    }

    quint16 port() const { return static_cast<quint16>(endpoint.localPort()); }

    // Runs the burst and waits until its last datagram has been handled, or nothing more comes.
    void burst() {
        std::thread sender(flood, port(), kBurst);
        int seen = -1;
        while (view.lines < kBurst && waitUntil([&] { return view.lines != seen; }, 5000)) {
            seen = view.lines;
        }
        sender.join();
    }

    QStringList logTexts() {
        server->runLog().closeRunLog();
        QStringList texts;
        const QString log = QDir(m_dir.path()).filePath(server->runLog().logFileName());
        for (const QByteArray& line : readFile(log).split('\n')) {
            if (const qsizetype at = line.indexOf("chat "); at >= 0) {
                texts << QString::fromLatin1(line.mid(at).trimmed());
            }
        }
        return texts;
    }

    // Every datagram of the burst logged once, in the order sent.
    void expectAllLogged() {
        const QStringList texts = logTexts();
        EXPECT_EQ(texts.size(), kBurst);
        for (int i = 0; i < texts.size(); ++i) {
            const QString sent =
                QStringLiteral("chat ") + QString::number(i).rightJustified(6, u'0');
            if (texts[i] != sent) {
                ADD_FAILURE() << "log line " << i + 1 << " is " << texts[i].toStdString()
                              << ", not " << sent.toStdString();
                break;
            }
        }
    }

    QTemporaryDir m_dir;
    SlowView view;
    UdpEndpoint endpoint{QHostAddress::LocalHost};
    std::unique_ptr<ChatServer> server;
};

// Handling falls far behind the burst: what waits in the socket must still be taken in.
TEST_F(FloodTest, ASlowWindowLosesNoneOfABurst) {
    view.lineCostNs = 100000;
    burst();
    EXPECT_EQ(view.lines, kBurst);
    // The socket still hears what comes after the burst.
    UdpClient ann(QStringLiteral("127.0.0.3"));
    for (int i = 0; i < 3; ++i) {
        ann.send(QStringLiteral("after"), port());
    }
    EXPECT_TRUE(waitUntil([&] { return view.lines == kBurst + 3; }));
    view.lineCostNs = 0;
    expectAllLogged();
}

// The event thread stalls for longer than the kernel's buffer holds a flood: what arrives then
// must still be taken in.
TEST_F(FloodTest, AWindowThatStallsNowAndThenLosesNoneOfABurst) {
    view.stallNs = 300000000;
    burst();
    EXPECT_EQ(view.lines, kBurst);
    view.stallNs = 0;
    expectAllLogged();
}

// The burst arrives right behind a broken join: its "Error 04" box does not wait for the
// operator, and the burst is handled, in order, while it is open.
TEST_F(FloodTest, ABurstBehindAnError04IsHandledWhileItsBoxIsOpen) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    view.onBox = [&](const FakeServerView::Box& box) {
        ADD_FAILURE() << box.title.toStdString() << " waited for its answer";
    };
    ann.send(QStringLiteral("StartByteAnn"), port());
    ASSERT_TRUE(waitUntil([&] { return !view.boxes.empty(); }));
    burst();
    EXPECT_EQ(view.lines, kBurst);
    EXPECT_EQ(view.boxTitles(), QStringList{QStringLiteral("Error 04")});
    EXPECT_TRUE(view.boxes[0].notice);
    expectAllLogged();
}

// The window closes with more received than can be handled in the time the end may take: the
// handling stops at the bound and what is left is counted in the last record.
TEST_F(FloodTest, TheEndHandlesForABoundedTimeAndCountsTheRest) {
    // 2,000 datagrams take the handling the whole bound; twice that are waiting.
    view.forwardCostNs = DatagramDispatcher::kDrainMs * 1000000 / 2000;
    constexpr int kWaiting = 4000;
    UdpClient ann(QStringLiteral("127.0.0.2"));
    for (int i = 0; i < kWaiting; ++i) {
        ann.send(QStringLiteral("chat %1").arg(i, 6, 10, QChar(u'0')), port());
    }
    QDeadlineTimer deadline(10000);
    while (endpoint.queuedCount() < kWaiting && !deadline.hasExpired()) {
        std::this_thread::yield();
    }
    ASSERT_EQ(endpoint.queuedCount(), kWaiting);
    server->onWindowClose();

    const int handled = static_cast<int>(logTexts().size());
    EXPECT_GT(handled, 0);
    EXPECT_LT(handled, kWaiting);
    const QString record = QStringLiteral(
                               "Datagrams Lost = %1 .  Queue Full = 0 / Receive Buffer "
                               "Full = 0 / Unhandled At End = %1")
                               .arg(kWaiting - handled);
    EXPECT_TRUE(view.transcript.endsWith(record + QStringLiteral("\r\n")));
    const QString log =
        QString::fromLatin1(readFile(QDir(m_dir.path()).filePath(server->runLog().logFileName())));
    EXPECT_TRUE(log.endsWith(record + QStringLiteral("\r\n")));
}

}  // namespace
