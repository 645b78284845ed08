#include "UdpEndpoint.h"

#include "LocalAddress.h"
#include "text/Cp932.h"

#include <QVariant>

namespace {

// Asked of the kernel so that a burst survives while the event thread is busy; Linux caps it at
// net.core.rmem_max.
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
// Room for the largest UDP payload (65,507 bytes) and then some.
constexpr qint64 kLargestDatagram = 65536;

// The port text in decimal, 0 to 65535; -1 for anything else.
int parsePort(const QString& text) {
    if (text.isEmpty() || text.size() > 10) {
        return -1;
    }
    qint64 value = 0;
    for (QChar c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 65535 ? static_cast<int>(value) : -1;
}

}  // namespace

UdpEndpoint::UdpEndpoint(QObject* parent) : UdpEndpoint(QHostAddress(), parent) {}

UdpEndpoint::UdpEndpoint(const QHostAddress& localAddress, QObject* parent)
    : QObject(parent), m_fixedLocalAddress(localAddress) {
    connect(&m_socket, &QUdpSocket::readyRead, this, &UdpEndpoint::readPending);
}

Outcome UdpEndpoint::bind(const QString& portText) {
    if (isBound()) {
        return Outcome::failure(QStringLiteral("the server is already bound to a port"));
    }
    const int port = parsePort(portText);
    if (port < 0) {
        return Outcome::failure(
            QStringLiteral("\"%1\" is not a port number from 0 to 65535").arg(portText));
    }
    // No address sharing: a port in use must fail, never be split with another program.
    if (!m_socket.bind(QHostAddress::AnyIPv4, static_cast<quint16>(port),
                       QAbstractSocket::DontShareAddress)) {
        return Outcome::failure(m_socket.errorString());
    }
    m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                             QVariant(kReceiveBufferBytes));
    m_localIP = m_fixedLocalAddress.isNull() ? findLocalAddress() : m_fixedLocalAddress.toString();
    return Outcome::success();
}

bool UdpEndpoint::isBound() const {
    return m_socket.state() == QAbstractSocket::BoundState;
}

int UdpEndpoint::localPort() const {
    return m_socket.localPort();
}

void UdpEndpoint::setRemote(const QString& host, qint32 port) {
    m_remoteHost = host;
    m_remotePort = port;
}

Outcome UdpEndpoint::sendData(const QString& text) {
    // Only dotted addresses: a name look-up would block the event thread.
    if (!isDottedIPv4(m_remoteHost)) {
        return Outcome::failure(
            QStringLiteral("\"%1\" is not a dotted IPv4 address").arg(m_remoteHost));
    }
    if (m_remotePort < 1 || m_remotePort > 65535) {
        return Outcome::failure(
            QStringLiteral("%1 is not a port number from 1 to 65535").arg(m_remotePort));
    }
    const QByteArray bytes = Cp932::encode(text);
    if (m_socket.writeDatagram(bytes, QHostAddress(m_remoteHost),
                               static_cast<quint16>(m_remotePort)) != bytes.size()) {
        return Outcome::failure(m_socket.errorString());
    }
    return Outcome::success();
}

bool UdpEndpoint::takeDatagram(Datagram& datagram) {
    if (m_arrivals.empty()) {
        return false;
    }
    datagram = std::move(m_arrivals.front());
    m_arrivals.pop_front();
    return true;
}

void UdpEndpoint::readPending() {
    const size_t before = m_arrivals.size();
    QByteArray buffer(kLargestDatagram, Qt::Uninitialized);
    while (m_socket.hasPendingDatagrams()) {
        QHostAddress sender;
        const qint64 size = m_socket.readDatagram(buffer.data(), buffer.size(), &sender);
        if (size < 0) {
            break;
        }
        m_arrivals.push_back({Cp932::decode(QByteArrayView(buffer.constData(), size)),
                              QHostAddress(sender.toIPv4Address()).toString()});
    }
    if (m_arrivals.size() > before) {
        emit dataArrival();
    }
}
