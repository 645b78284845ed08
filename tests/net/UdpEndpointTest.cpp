#include "EventLoop.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "UdpClient.h"
#include "net/LocalAddress.h"
#include "net/UdpEndpoint.h"

#include <QNetworkInterface>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class UdpEndpointTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(endpoint.bind(QStringLiteral("0")).ok()); }

    quint16 port() const { return static_cast<quint16>(endpoint.localPort()); }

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
    UdpEndpoint second(QHostAddress::LocalHost);
    const Outcome outcome = second.bind(QString::number(port()));
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.reason().contains(QStringLiteral("in use")))
        << outcome.reason().toStdString();
    EXPECT_FALSE(second.isBound());
}

TEST_F(UdpEndpointTest, ABoundEndpointCannotBeBoundAgain) {
    EXPECT_FALSE(endpoint.bind(QStringLiteral("0")).ok());
}

TEST_F(UdpEndpointTest, SendsOneDatagramOfCp932BytesToTheDestination) {
    QUdpSocket raw;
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

TEST_F(UdpEndpointTest, KeepsEveryArrivalInOrderWithItsSourceAddress) {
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
    EXPECT_EQ(all[0].text, QStringLiteral("one"));
    EXPECT_EQ(all[0].source, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(all[1].text, QString::fromUtf8("二"));
    EXPECT_EQ(all[1].source, QStringLiteral("127.0.0.3"));
    EXPECT_EQ(all[2].text, QString());
    EXPECT_EQ(all[3].text.size(), largest.size());
}

struct BadPort {
    const char* name;
    QString text;
};

class UdpEndpointBadPort : public testing::TestWithParam<BadPort> {};

TEST_P(UdpEndpointBadPort, IsRefusedWithAReasonAndLeavesTheEndpointUnbound) {
    UdpEndpoint endpoint(QHostAddress::LocalHost);
    const Outcome outcome = endpoint.bind(GetParam().text);
    EXPECT_FALSE(outcome.ok());
    EXPECT_FALSE(outcome.reason().isEmpty());
    EXPECT_FALSE(endpoint.isBound());
}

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

class UdpEndpointBadDestination : public UdpEndpointTest,
                                  public testing::WithParamInterface<Destination> {};

TEST_P(UdpEndpointBadDestination, IsAFailedSendWithoutALookUp) {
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
                                         Destination{"PortTooLarge", "127.0.0.1", 70000}),
                         RowName());

TEST(LocalAddress, TheDefaultRouteNamesItsInterface) {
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

TEST(LocalAddress, IsAlwaysADottedAddress) {
    EXPECT_TRUE(isDottedIPv4(findLocalAddress()));
}

// Only looked at, never sent to.
TEST(LocalAddress, OwnAddressesAreLoopbackTheWildcardAndEveryInterfaceAddress) {
    for (const char* own : {"127.0.0.1", "127.255.3.4", "0.0.0.0"}) {
        EXPECT_TRUE(isOwnAddress(QString::fromLatin1(own))) << own;
    }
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
