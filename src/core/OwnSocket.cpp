/*
 * Tests the bound state and the port first, so isOwnAddress() is asked only about a matching port.
 */
#include "core/OwnSocket.h"

#include "net/LocalAddress.h"
#include "net/UdpEndpoint.h"

bool isOwnSocket(const UdpEndpoint& endpoint, const QString& address, qint32 port) {
    return endpoint.isBound() && port == endpoint.localPort() &&
           (address == endpoint.localIP() || isOwnAddress(address));
}
