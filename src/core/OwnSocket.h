#pragma once

#include <QString>

class UdpEndpoint;

// True when `address`:`port` is the server's own socket: it listens at its port on every
// address of this host, so its port at any of them (all of 127.0.0.0/8 too, and `LocalIP`)
// comes back to it.
bool isOwnSocket(const UdpEndpoint& endpoint, const QString& address, qint32 port);
