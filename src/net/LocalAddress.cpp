#include "LocalAddress.h"

#include "text/DottedIPv4.h"

#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>

#include <arpa/inet.h>

namespace {

QString firstIPv4Of(const QNetworkInterface& interface) {
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
        const QHostAddress address = entry.ip();
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            return address.toString();
        }
    }
    return {};
}

bool isUp(const QNetworkInterface& interface) {
    return interface.flags().testFlag(QNetworkInterface::IsUp) &&
           !interface.flags().testFlag(QNetworkInterface::IsLoopBack);
}

}  // namespace

QString defaultRouteInterface(const QByteArray& routeTable) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask …: a default route has destination
    // and mask both zero (a zero destination with a longer mask is a route to 0.0.0.0/8 and the
    // like). Of several, the kernel takes the one with the lowest metric, and so do we.
    constexpr qsizetype kDestination = 1;
    constexpr qsizetype kMetric = 6;
    constexpr qsizetype kMask = 7;
    const QList<QByteArray> lines = routeTable.split('\n');
    QString best;
    qulonglong bestMetric = 0;
    // Starts at 1 because the table's first line holds the column titles.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Tabs and padding shrink to single blanks first, so that each split field is one column.
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        // The size test comes first: it skips short rows, such as the empty piece after the last
        // newline, before their columns are read.
        if (fields.size() <= kMask || fields[kDestination] != "00000000" ||
            fields[kMask] != "00000000") {
            continue;
        }
        bool ok = false;
        const qulonglong metric = fields[kMetric].toULongLong(&ok);
        // An empty best means no route is chosen yet, so the first one wins whatever its metric.
        // On a tie the earlier line stays: metrics 100, 50, 50 choose the second.
        if (ok && (best.isEmpty() || metric < bestMetric)) {
            best = QString::fromLatin1(fields[0]);
            bestMetric = metric;
        }
    }
    return best;
}

QString findLocalAddress() {
    QFile routes(QStringLiteral("/proc/net/route"));
    if (routes.open(QIODevice::ReadOnly)) {
        const QString name = defaultRouteInterface(routes.readAll());
        if (!name.isEmpty()) {
            const QString address = firstIPv4Of(QNetworkInterface::interfaceFromName(name));
            // A default-route interface without a usable IPv4 address is no failure; the search
            // goes on below.
            if (!address.isEmpty()) {
                return address;
            }
        }
    }
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (isUp(interface)) {
            const QString address = firstIPv4Of(interface);
            if (!address.isEmpty()) {
                return address;
            }
        }
    }
    return QStringLiteral("127.0.0.1");
}

QStringList hostIPv4Addresses() {
    QStringList addresses{findLocalAddress()};
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        const QString text = address.toString();
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() &&
            !addresses.contains(text)) {
            addresses << text;
        }
    }
    // findLocalAddress may itself have returned loopback, which must not be listed twice.
    if (!addresses.contains(QStringLiteral("127.0.0.1"))) {
        addresses << QStringLiteral("127.0.0.1");
    }
    return addresses;
}

bool isHostAddress(const QString& address) {
    // Text that does not parse gives a null address, which equals no IPv4 address in the list.
    const QHostAddress wanted(address);
    for (const QHostAddress& own : QNetworkInterface::allAddresses()) {
        if (own.protocol() == QAbstractSocket::IPv4Protocol && own == wanted) {
            return true;
        }
    }
    return false;
}

bool isDottedIPv4(const QString& text) {
    const QStringList parts = text.split('.');
    if (parts.size() != 4) {
        return false;
    }
    for (const QString& part : parts) {
        // At most three digits keep value at 999 or less, so it cannot overflow. Leading zeros
        // pass here; isCanonicalIPv4 is the stricter test.
        if (part.isEmpty() || part.size() > 3) {
            return false;
        }
        int value = 0;
        for (QChar c : part) {
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255) {
            return false;
        }
    }
    return true;
}

// The interfaces are asked afresh each time: an address can come and go while the server runs.
bool isOwnAddress(const QString& text) {
    in_addr parsed{};
    if (inet_pton(AF_INET, text.toLatin1().constData(), &parsed) != 1) {
        return false;
    }
    const quint32 address = ntohl(parsed.s_addr);
    // The kernel delivers datagrams to 0.0.0.0 to this host too.
    if (address >> 24 == 127 || address == 0) {
        return true;
    }
    return isHostAddress(text);
}

bool isEntryAddress(const QString& text) {
    return isOwnAddress(text) && QHostAddress(text) != QHostAddress::AnyIPv4;
}

bool isCanonicalIPv4(const QString& text) {
    return DottedIPv4::isCanonical(text);
}
