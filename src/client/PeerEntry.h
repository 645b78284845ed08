#pragma once

#include <QString>

#include <optional>

// One member as the server names it: handle/address/port. Only entries a datagram can be sent
// to are taken: a dotted IPv4 address and a port from 1 to 65535.
struct PeerEntry {
    // The longest entry the server admits and names to its members: every member it lists can
    // be listed, and written to, here too. It bounds what the member list keeps.
    static constexpr qsizetype kMostLength = 256;

    // The entry exactly as it came; entries are compared as whole texts.
    QString text;
    QString handle;
    QString address;
    quint16 port = 0;

    // The handle runs to the first "/", the port from the last one.
    static std::optional<PeerEntry> parse(const QString& text);
    static QString make(const QString& handle, const QString& address, quint16 port);
};
