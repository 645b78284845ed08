#pragma once

#include <QString>
#include <QStringList>

// The host's own IPv4 address as dotted text: the address of the interface that carries the
// default route; else the first up, non-loopback IPv4 address; else 127.0.0.1.
QString findLocalAddress();

// Every IPv4 address of this host, the one findLocalAddress() gives first, loopback last: the
// addresses a client may join from.
QStringList hostIPv4Addresses();

// The name of the interface that carries the IPv4 default route (destination and mask both
// zero; the lowest metric of several), from a routing table in the form of /proc/net/route;
// empty when there is none.
QString defaultRouteInterface(const QByteArray& routeTable);

// True for a dotted IPv4 address of four decimal numbers from 0 to 255.
bool isDottedIPv4(const QString& text);

// True for a dotted IPv4 address that reaches this host: all of 127.0.0.0/8, 0.0.0.0 and every
// IPv4 address of its interfaces. False for text that is no dotted IPv4 address at all.
bool isOwnAddress(const QString& text);

// A dotted IPv4 address in the form the endpoint reports a source address in: no leading zeros,
// so that a join from it can match the text (010.0.0.1 never would).
bool isCanonicalIPv4(const QString& text);

// True when `address` is one of this host's IPv4 addresses, on an interface that exists now.
bool isHostAddress(const QString& address);

// True for an address the server's own entry may give: one that names this host to a client,
// all of 127.0.0.0/8 and every IPv4 address of its interfaces. Not 0.0.0.0, which names no host.
bool isEntryAddress(const QString& text);
