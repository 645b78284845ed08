#include "ChatFixture.h"
#include "RowName.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <atomic>
#include <cstdio>

namespace {

// 100,000 chat lines from another thread, in bursts, so that most of them arrive.
class Flood : public QThread {
public:
    static constexpr int kLines = 100000;
    static constexpr int kBurst = 500;

    explicit Flood(quint16 port) : m_port(port) {}
    std::atomic<bool> done{false};

protected:
    void run() override {
        QUdpSocket socket;
        socket.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0);
        for (int line = 0; line < kLines; ++line) {
            socket.writeDatagram(QStringLiteral("From Cy >> flood line %1").arg(line).toLatin1(),
                                 QHostAddress(QStringLiteral("127.0.0.2")), m_port);
            if (line % kBurst == kBurst - 1) {
                QThread::msleep(2);
            }
        }
        done = true;
    }

private:
    quint16 m_port;
};

struct Place {
    const char* name;
    bool shown;
};

class ChatFloodTest : public ChatFixture, public testing::WithParamInterface<Place> {};

// The window answers throughout: a timer of the event loop, every 50 ms, is never a second late.
// Shown, the transcript lays the lines out; in the tray, each line is also counted as unread.
TEST_P(ChatFloodTest, TheWindowAnswersWithinASecondWhileAFloodComesIn) {
    ASSERT_NO_FATAL_FAILURE(join());
    if (!GetParam().shown) {
        window().hide();
    }
    Flood flood(port());
    QElapsedTimer sinceLastTick;
    qint64 longestGap = 0;
    QTimer ping;
    ping.setInterval(50);
    QObject::connect(&ping, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceLastTick.restart()); });
    sinceLastTick.start();
    ping.start();
    flood.start();
    ASSERT_TRUE(waitUntil([&] { return flood.done.load(); }, 120000));
    flood.wait();
    // The kernel drops what its buffer can not hold: a line after the flood, sent until it is
    // shown, says that all that came before it has been read.
    const QString last = QStringLiteral("From Cy >> after the flood");
    ASSERT_TRUE(waitUntil(
        [&] {
            m_cy.sendTo(last, QStringLiteral("127.0.0.2"), port());
            return transcript().endsWith(last);
        },
        30000));
    ping.stop();
    std::printf("longest gap %lld ms, %d lines shown, %d unread\n",
                static_cast<long long>(longestGap), window().transcript().lineCount(),
                program().unread());
    EXPECT_LT(longestGap, 1000);
    EXPECT_LE(window().transcript().lineCount(), TranscriptView::kMostLines);
    EXPECT_GT(window().transcript().lineCount(), 1000);
    if (!GetParam().shown) {
        // Every line but the notes (the two of the join, and those of datagrams dropped while
        // too many waited or lost in the kernel's buffer), once the last batches are in; a full
        // transcript has let its oldest lines go, which were unread as well.
        EXPECT_TRUE(waitUntil([&] {
            const int notes = 2 +
                              int(transcript().count(QStringLiteral("datagrams were dropped"))) +
                              int(transcript().count(QStringLiteral("datagrams were lost")));
            const int chat = window().transcript().lineCount() - notes;
            return window().transcript().lineCount() < TranscriptView::kMostLines
                       ? program().unread() == chat
                       : program().unread() >= chat;
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ChatFloodTest,
                         testing::Values(Place{"Shown", true}, Place{"InTheTray", false}),
                         RowName());

}  // namespace
