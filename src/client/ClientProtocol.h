#pragma once

#include "client/PeerEntry.h"

#include <QString>
#include <QStringView>

// The texts a client sends to the server and to members, and what it makes of those that
// arrive. They are the server's texts, byte for byte; keywords and entries are joined with no
// separator, and an entry runs to the end of its datagram.
namespace ClientProtocol {

// To the server: "StartByte" + own entry, to join; "EndByte" + own entry, to leave.
inline constexpr QStringView kJoinKeyword = u"StartByte";
inline constexpr QStringView kLeaveKeyword = u"EndByte";
// From the server: who it is, a member that joins, a member that leaves (or the server itself).
inline constexpr QStringView kServerKeyword = u"Server";
inline constexpr QStringView kUpKeyword = u"Up";
inline constexpr QStringView kKillKeyword = u"Kill";
// From the server to a client it does not admit; three MULTIPLICATION SIGN characters first.
inline constexpr QStringView kRefusal = u"\u00D7\u00D7\u00D7You Were Refused Conection .";

QString join(const QString& ownEntry);
QString leave(const QString& ownEntry);
// A typed line, signed as the server signs its operator's.
QString chat(const QString& handle, const QString& text);

enum class Kind { ServerEntry, MemberUp, MemberKill, Refusal, Chat };

struct Arrival {
    Kind kind = Kind::Chat;
    // For the three kinds that carry one.
    PeerEntry entry;
};

// A keyword counts only at the start and followed by a whole entry; anything else is chat,
// so that a line such as "Update at noon" stays a line.
Arrival classify(const QString& text);

}  // namespace ClientProtocol
