#include "EventLoop.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "UdpClient.h"
#include "net/ArrivalQueue.h"
#include "net/LocalAddress.h"
#include "net/UdpEndpoint.h"

#include <QNetworkInterface>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

namespace {

class UdpEndpointTest : public testing::Test {
protected:
    // Port 0 lets the system pick a free one, so tests don't collide over a fixed number. A fatal
    // failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(endpoint.bind(QStringLiteral("0")).ok()); }

    quint16 port() const { return static_cast<quint16>(endpoint.localPort()); }

    // Empties the queue without waiting: the result holds only what has arrived so far and may be
    // empty. Callers that expect something poll around it.
    std::vector<Datagram> takeAll() {
        std::vector<Datagram> all;
        Datagram datagram;
        while (endpoint.takeDatagram(datagram)) {
            all.push_back(datagram);
        }
        return all;
    }

    UdpEndpoint endpoint{QHostAddress::LocalHost};
};

TEST_F(UdpEndpointTest, ReadsBackTheBoundPortAndTheFixedAddress) {
    EXPECT_TRUE(endpoint.isBound());
    EXPECT_GT(endpoint.localPort(), 0);
    EXPECT_EQ(endpoint.localIP(), QStringLiteral("127.0.0.1"));
}

TEST_F(UdpEndpointTest, APortInUseFailsWithTheSystemsReason) {
    // Same address and port as the fixture's endpoint, which stays bound meanwhile; that is what
    // makes the bind fail.
    UdpEndpoint second(QHostAddress::LocalHost);
    const Outcome outcome = second.bind(QString::number(port()));
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.reason().contains(QStringLiteral("in use")))
        << outcome.reason().toStdString();
    EXPECT_FALSE(second.isBound());
}

TEST_F(UdpEndpointTest, ABoundEndpointCannotBeBoundAgain) {
    // SetUp has already bound it. Port 0 rules out a port conflict as the cause, so the refusal
    // comes from the endpoint being bound.
    EXPECT_FALSE(endpoint.bind(QStringLiteral("0")).ok());
}

TEST_F(UdpEndpointTest, SendsOneDatagramOfCp932BytesToTheDestination) {
    QUdpSocket raw;
    // A plain socket instead of UdpClient, so that the bytes are compared as they were sent. Each
    // × is two bytes in CP932, 81 7E, so the three make six.
    ASSERT_TRUE(raw.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    endpoint.setRemote(QStringLiteral("127.0.0.3"), raw.localPort());
    ASSERT_TRUE(endpoint.sendData(QString::fromUtf8("×××You Were Refused Conection .")).ok());
    ASSERT_TRUE(waitUntil([&] { return raw.hasPendingDatagrams(); }));
    EXPECT_EQ(raw.receiveDatagram().data(),
              QByteArray("\x81\x7e\x81\x7e\x81\x7eYou Were Refused Conection ."));

    // The destination stays set between sends.
    ASSERT_TRUE(endpoint.sendData(QStringLiteral("again")).ok());
    ASSERT_TRUE(waitUntil([&] { return raw.hasPendingDatagrams(); }));
    EXPECT_EQ(raw.receiveDatagram().data(), QByteArray("again"));
}

// Each host's arrivals in the order sent, with their source addresses; hosts may interleave.
TEST_F(UdpEndpointTest, KeepsEachHostsArrivalsInOrderWithTheirSourceAddress) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    QSignalSpy arrivals(&endpoint, &UdpEndpoint::dataArrival);
    const QByteArray largest(65507, 'x');
    ann.send(QStringLiteral("one"), port());
    cy.send(QString::fromUtf8("二"), port());
    ann.sendBytes(QByteArray(), port());
    ann.sendBytes(largest, port());
    std::vector<Datagram> all;
    ASSERT_TRUE(waitUntil([&] {
        for (Datagram& datagram : takeAll()) {
            all.push_back(datagram);
        }
        return all.size() >= 4;
    }));
    // Announced on the event thread, possibly after the datagrams were taken.
    EXPECT_TRUE(waitUntil([&] { return arrivals.count() >= 1; }));
    ASSERT_EQ(all.size(), 4u);
    std::vector<Datagram> fromAnn;
    std::copy_if(all.begin(), all.end(), std::back_inserter(fromAnn),
                 [](const Datagram& d) { return d.source == QStringLiteral("127.0.0.2"); });
    ASSERT_EQ(fromAnn.size(), 3u);
    EXPECT_EQ(fromAnn[0].text, QStringLiteral("one"));
    EXPECT_EQ(fromAnn[1].text, QString());
    EXPECT_EQ(fromAnn[2].text.size(), largest.size());
    const auto fromCy = std::find_if(all.begin(), all.end(), [](const Datagram& d) {
        return d.source == QStringLiteral("127.0.0.3");
    });
    ASSERT_NE(fromCy, all.end());
    EXPECT_EQ(fromCy->text, QString::fromUtf8("二"));
}

// Many hosts at once, each sending from two ports in turn (a client's socket and another
// program of the same host): every host's datagrams come out in the order sent, whichever of
// its ports they left from.
TEST_F(UdpEndpointTest, AHostsDatagramsFromSeveralPortsStayInOrder) {
    constexpr int kHosts = 8;
    constexpr int kEach = 400;
    std::vector<std::unique_ptr<UdpClient>> senders;
    for (int host = 0; host < kHosts; ++host) {
        for (int socket = 0; socket < 2; ++socket) {
            senders.push_back(
                std::make_unique<UdpClient>(QStringLiteral("127.0.0.%1").arg(host + 2)));
        }
    }
    for (int i = 0; i < kEach; ++i) {
        for (int host = 0; host < kHosts; ++host) {
            senders[static_cast<std::size_t>(2 * host + i % 2)]->send(QString::number(i), port());
        }
    }
    std::map<QString, int> next;
    int taken = 0;
    bool inOrder = true;
    ASSERT_TRUE(waitUntil([&] {
        for (const Datagram& datagram : takeAll()) {
            inOrder = inOrder && datagram.text.toInt() == next[datagram.source]++;
            ++taken;
        }
        return taken >= kHosts * kEach;
    }));
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(next.size(), std::size_t{kHosts});
    EXPECT_EQ(endpoint.drops().total(), 0);
}

struct BadPort {
    const char* name;
    QString text;
};

class UdpEndpointBadPort : public testing::TestWithParam<BadPort> {};

TEST_P(UdpEndpointBadPort, IsRefusedWithAReasonAndLeavesTheEndpointUnbound) {
    // A fresh endpoint, not the fixture's: one already bound would refuse for that reason and hide
    // whether the text was judged.
    UdpEndpoint endpoint(QHostAddress::LocalHost);
    const Outcome outcome = endpoint.bind(GetParam().text);
    EXPECT_FALSE(outcome.ok());
    EXPECT_FALSE(outcome.reason().isEmpty());
    EXPECT_FALSE(endpoint.isBound());
}

// The text must be a whole number in range, with nothing around it. 65536 is one past the last
// port, and 9999999999 doesn't fit in 32 bits, so a wrapped conversion would show up here.
INSTANTIATE_TEST_SUITE_P(Texts, UdpEndpointBadPort,
                         testing::Values(BadPort{"Empty", ""}, BadPort{"Letters", "abc"},
                                         BadPort{"Negative", "-1"}, BadPort{"TooLarge", "65536"},
                                         BadPort{"LeadingBlank", " 5000"},
                                         BadPort{"TrailingText", "5000x"},
                                         BadPort{"Huge", "9999999999"}),
                         RowName());

struct Destination {
    const char* name;
    QString host;
    qint32 port;
};

// UdpEndpointTest is not parameterised itself, so the parameter interface is added beside it. The
// endpoint is therefore bound, and only the destination can make the send fail.
class UdpEndpointBadDestination : public UdpEndpointTest,
                                  public testing::WithParamInterface<Destination> {};

TEST_P(UdpEndpointBadDestination, IsAFailedSendWithoutALookUp) {
    // Nothing is reported at this point; a bad destination shows in the Outcome of the next
    // sendData.
    endpoint.setRemote(GetParam().host, GetParam().port);
    const Outcome outcome = endpoint.sendData(QStringLiteral("x"));
    EXPECT_FALSE(outcome.ok());
    EXPECT_FALSE(outcome.reason().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Hosts, UdpEndpointBadDestination,
                         testing::Values(Destination{"HostName", "localhost", 5000},
                                         Destination{"ThreeParts", "127.0.1", 5000},
                                         Destination{"PartTooLarge", "127.0.0.256", 5000},
                                         Destination{"Blank", " 127.0.0.1", 5000},
                                         Destination{"IPv6", "::1", 5000},
                                         Destination{"Empty", "", 5000},
                                         Destination{"PortZero", "127.0.0.1", 0},
                                         Destination{"NegativePort", "127.0.0.1", -5},
                                         Destination{"PortTooLarge", "127.0.0.1", 70000},
                                         // The system's parser takes no leading zeros.
                                         Destination{"LeadingZero", "010.0.0.1", 5000},
                                         Destination{"LeadingZeroLast", "127.0.0.01", 5000}),
                         RowName());

// An address the system's parser refuses once left 0.0.0.0 behind, which is this host: the send
// must fail before anything leaves, also when it names the endpoint's own port.
TEST_F(UdpEndpointTest, AnAddressTheSystemRefusesSendsNothingToThisHost) {
    // With the endpoint's own port, a datagram that went to this host by mistake would land in the
    // queue read below.
    endpoint.setRemote(QStringLiteral("010.0.0.1"), endpoint.localPort());
    const Outcome outcome = endpoint.sendData(QStringLiteral("to myself"));
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.reason().contains(QStringLiteral("010.0.0.1")));
    // Silence can't be waited for, so a marker is sent afterwards. A stray datagram would have
    // been queued ahead of it and would be the front element.
    UdpClient ann(QStringLiteral("127.0.0.2"));
    ann.send(QStringLiteral("marker"), port());
    std::vector<Datagram> all;
    ASSERT_TRUE(waitUntil([&] {
        all = takeAll();
        return !all.empty();
    }));
    EXPECT_EQ(all.front().text, QStringLiteral("marker"));
}

// A burst goes out in order, more than one system call's worth; a failed send ends it there:
// what came before has gone out, nothing after it goes.
TEST_F(UdpEndpointTest, ABurstSendsInOrderAndStopsAtAFailure) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    UdpClient cy(QStringLiteral("127.0.0.3"));
    endpoint.beginBurst();
    for (int i = 0; i < 100; ++i) {
        // The destination changes with every datagram, even numbers to ann and odd ones to cy, so
        // each must keep the address that was set when it was sent.
        endpoint.setRemote(i % 2 == 0 ? ann.address() : cy.address(),
                           i % 2 == 0 ? ann.port() : cy.port());
        ASSERT_TRUE(endpoint.sendData(QString::number(i)).ok());
    }
    endpoint.setRemote(QStringLiteral("010.0.0.1"), ann.port());
    // The refused address is reported by this call. endBurst still succeeds, because the hundred
    // before it were sent.
    EXPECT_FALSE(endpoint.sendData(QStringLiteral("refused")).ok());
    EXPECT_TRUE(endpoint.endBurst().ok());
    endpoint.setRemote(ann.address(), ann.port());
    ASSERT_TRUE(endpoint.sendData(QStringLiteral("after")).ok());

    // Fifty even numbers plus "after" make 51 for ann, and cy gets the fifty odd ones. Comparing
    // whole lists then shows order, losses and extras at once.
    ASSERT_TRUE(ann.waitFor(51));
    ASSERT_TRUE(cy.waitFor(50));
    QStringList toAnn;
    QStringList toCy;
    for (int i = 0; i < 100; i += 2) {
        toAnn << QString::number(i);
        toCy << QString::number(i + 1);
    }
    toAnn << QStringLiteral("after");
    EXPECT_EQ(ann.received(), toAnn);
    EXPECT_EQ(cy.received(), toCy);
}

// Whatever still waits when the receiving ends is counted, not silently thrown away.
TEST_F(UdpEndpointTest, StoppingCountsWhatStillWaits) {
    UdpClient ann(QStringLiteral("127.0.0.2"));
    for (int i = 0; i < 5; ++i) {
        ann.send(QStringLiteral("waiting"), port());
    }
    // All five must be queued before one is taken; otherwise the count of four below would depend
    // on timing.
    ASSERT_TRUE(waitUntil([&] { return endpoint.queuedCount() == 5; }));
    Datagram first;
    ASSERT_TRUE(endpoint.takeDatagram(first));
    EXPECT_EQ(endpoint.stopReceiving(), 4);
    EXPECT_FALSE(endpoint.takeDatagram(first));
}

// What the queue has no room for waits in the kernel's buffer, and is taken once the event
// thread has made room: nothing is dropped while the kernel can hold it.
TEST(UdpEndpointLimits, WhatTheQueueHasNoRoomForWaitsInTheKernel) {
    UdpEndpoint endpoint(QHostAddress::LocalHost, ArrivalLimits{1024 * 1024, 3});
    ASSERT_TRUE(endpoint.bind(QStringLiteral("0")).ok());
    UdpClient ann(QStringLiteral("127.0.0.2"));
    for (int i = 0; i < 5; ++i) {
        ann.send(QString::number(i), static_cast<quint16>(endpoint.localPort()));
    }
    ASSERT_TRUE(waitUntil([&] { return endpoint.queuedCount() == 3; }));
    // Given the time to take more, the receiving thread leaves them where they are.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(endpoint.queuedCount(), 3);
    QStringList taken;
    ASSERT_TRUE(waitUntil([&] {
        for (Datagram datagram; endpoint.takeDatagram(datagram);) {
            taken << datagram.text;
        }
        return taken.size() == 5;
    }));
    EXPECT_EQ(taken, (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(endpoint.drops().total(), 0);
}

// The queue's two caps, on batches as the receiving thread makes them.
struct QueueRow {
    const char* name;
    ArrivalLimits limits;
    int datagramBytes;
    int kept;
};

class ArrivalQueueCaps : public testing::TestWithParam<QueueRow> {};

TEST_P(ArrivalQueueCaps, KeepWhatFitsAndCountTheRest) {
    const QueueRow& row = GetParam();
    ArrivalQueue queue(row.limits);
    const QByteArray payload(row.datagramBytes, 'x');
    constexpr int kPushed = 8;
    for (int i = 0; i < kPushed; ++i) {
        ReceivedBatch batch;
        batch.append(payload.constData(), static_cast<std::size_t>(payload.size()), 0x7F000002);
        queue.push(batch);
    }
    EXPECT_EQ(queue.pushedTotal(), row.kept);
    EXPECT_EQ(queue.droppedFull(), kPushed - row.kept);

    // Taking makes room again, as much as was taken (small batches are joined while they wait).
    ReceivedBatch taken;
    bool released = false;
    ASSERT_TRUE(queue.take(taken, released));
    const int freed = taken.count();
    ASSERT_GE(freed, 1);
    for (int i = 0; i < freed + 1; ++i) {
        ReceivedBatch more;
        more.append(payload.constData(), static_cast<std::size_t>(payload.size()), 0x7F000002);
        queue.push(more);
    }
    EXPECT_EQ(queue.pushedTotal(), row.kept + freed);
    EXPECT_EQ(queue.discardAll(), row.kept);
}

// The byte rows fill their cap exactly, so reaching it is allowed and passing it is not: 5 * 200 =
// 1000, and 4 * (65495 + 12) = 4 * 65507.
INSTANTIATE_TEST_SUITE_P(Rows, ArrivalQueueCaps,
                         testing::Values(QueueRow{"ByCount", {1024 * 1024, 5}, 10, 5},
                                         // Each costs its bytes and a slot: 188 + 12.
                                         QueueRow{"ByBytes", {1000, 1000}, 188, 5},
                                         QueueRow{
                                             "LargestDatagrams", {4 * 65507, 1000}, 65507 - 12, 4}),
                         RowName());

// Room kept for one receiving thread is not given to another until its batch is queued, so that
// several threads together never take more off their sockets than the queue holds.
TEST(ArrivalQueueRoom, RoomKeptForOneThreadIsNotGivenToAnother) {
    constexpr qint64 kEach = 100 + ReceivedBatch::kSlotBytes;
    ArrivalQueue queue(ArrivalLimits{10 * kEach, 1000});
    const ArrivalRoom first = queue.keepRoom(8, 100);
    EXPECT_EQ(first.datagrams, 8);
    EXPECT_EQ(queue.keepRoom(8, 100).datagrams, 2);
    EXPECT_EQ(queue.keepRoom(8, 100).datagrams, 0);
    // The first thread queues one datagram: the seven it did not use are free again.
    ReceivedBatch batch;
    const QByteArray payload(100, 'x');
    batch.append(payload.constData(), 100, 0x7F000002);
    queue.push(batch, first);
    EXPECT_EQ(queue.keepRoom(8, 100).datagrams, 7);
    EXPECT_EQ(queue.droppedFull(), 0);
}

// A burst of a million chat datagrams of 60 bytes fits the queue as it is by default.
TEST(ArrivalQueueDefaults, AMillionChatDatagramsFit) {
    ArrivalQueue queue;
    const QByteArray payload(60, 'x');
    // Divides evenly: 15625 batches of 64 are exactly 1000000 datagrams. None is taken meanwhile,
    // so all of them must fit at once.
    constexpr int kBatches = 1000000 / 64;
    for (int i = 0; i < kBatches; ++i) {
        ReceivedBatch batch;
        for (int j = 0; j < 64; ++j) {
            batch.append(payload.constData(), 60, 0x7F000002);
        }
        queue.push(batch);
    }
    EXPECT_EQ(queue.pushedTotal(), kBatches * 64);
    EXPECT_EQ(queue.droppedFull(), 0);
}

TEST(LocalAddress, TheDefaultRouteNamesItsInterface) {
    // eth1 comes first but has a non-zero destination, so picking the first line would give the
    // wrong name. A table with only its header gives an empty name.
    const QByteArray table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
        "eth1\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"
        "eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\n";
    EXPECT_EQ(defaultRouteInterface(table), QStringLiteral("eth0"));
    EXPECT_EQ(defaultRouteInterface("Iface\tDestination\n"), QString());
}

struct RouteRow {
    const char* name;
    QByteArray table;
    QString interface;
};

class DefaultRoute : public testing::TestWithParam<RouteRow> {};

TEST_P(DefaultRoute, OnlyAZeroDestinationWithAZeroMask) {
    EXPECT_EQ(defaultRouteInterface(GetParam().table), GetParam().interface);
}

const QByteArray kRouteHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";

// In "LowestMetricOfSeveral" metric 100 wins over 600 although it is listed later. "ShortLine"
// ends before the mask column, so its zero destination alone must not make it the default.
INSTANTIATE_TEST_SUITE_P(
    Tables, DefaultRoute,
    testing::Values(
        // A VPN's route to 0.0.0.0/1 (mask 80) and a bridge's to 0.0.0.0/8 are not the default.
        RouteRow{"ZeroDestinationWithAMask",
                 kRouteHeader + "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000080\n"
                                "br0\t00000000\t00000000\t0001\t0\t0\t0\t000000FF\n"
                                "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n",
                 "eth0"},
        RouteRow{"LowestMetricOfSeveral",
                 kRouteHeader + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\n"
                                "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n",
                 "eth0"},
        RouteRow{"NoDefaultRoute",
                 kRouteHeader + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", ""},
        RouteRow{"ShortLine", kRouteHeader + "eth0\t00000000\t0100A8C0\n", ""}),
    RowName());

// The address depends on the machine, so only its form can be checked.
TEST(LocalAddress, IsAlwaysADottedAddress) {
    EXPECT_TRUE(isDottedIPv4(findLocalAddress()));
}

// Only looked at, never sent to.
TEST(LocalAddress, OwnAddressesAreLoopbackTheWildcardAndEveryInterfaceAddress) {
    for (const char* own : {"127.0.0.1", "127.255.3.4", "0.0.0.0"}) {
        EXPECT_TRUE(isOwnAddress(QString::fromLatin1(own))) << own;
    }
    // Reads the addresses of the machine running the test, so none are fixed here. IPv6 ones are
    // passed over.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            EXPECT_TRUE(isOwnAddress(address.toString())) << address.toString().toStdString();
        }
    }
    EXPECT_TRUE(isOwnAddress(findLocalAddress()));
    // 192.0.2.0/24 is kept for documentation: no host has it.
    for (const char* other : {"192.0.2.1", "128.0.0.1", "", "host", "127.0.0", "010.0.0.1"}) {
        EXPECT_FALSE(isOwnAddress(QString::fromLatin1(other))) << other;
    }
}

}  // namespace
