#pragma once

#include <QString>
#include <QStringView>

// Every text that travels between the server and its clients, and nothing else. Keywords and
// entries are joined with no separator; an entry runs to the end of its datagram.
namespace WireProtocol {

// Client to server: "StartByte" + the joining client's entry.
inline constexpr QStringView kJoinKeyword = u"StartByte";
// Client to server: "EndByte" + the leaving member's entry.
inline constexpr QStringView kLeaveKeyword = u"EndByte";
// Any other datagram a client sends is chat text, shown unchanged.

// Server to a refused client; the prefix is three MULTIPLICATION SIGN characters.
inline constexpr QStringView kRefusal = u"\u00D7\u00D7\u00D7You Were Refused Conection .";

// Server to an admitted client: who the server is.
inline QString serverIdentity(const QString& ownEntry) {
    return QStringLiteral("Server") + ownEntry;
}

// Server to an admitted client, once per member; and to each member, naming the newcomer.
inline QString memberUp(const QString& entry) {
    return QStringLiteral("Up") + entry;
}

// Server to each remaining member when `entry` leaves; with the server's own entry, to every
// member when the server ends.
inline QString memberKill(const QString& entry) {
    return QStringLiteral("Kill") + entry;
}

// The operator's chat, signed with the operator's handle.
inline QString operatorChat(const QString& handle, const QString& text) {
    return QStringLiteral("From ") + handle + QStringLiteral(" >> ") + text;
}

}  // namespace WireProtocol
