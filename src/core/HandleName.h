#pragma once

#include <QString>

// What a handle name of the server may hold. The server's own entry is handle/address/port, and
// every client splits it at its first "/": a handle with a "/" would move the address and the
// port, and no client could use the roster it is sent. Every front end checks the handle here
// before the server starts.
namespace HandleName {

// True when the handle may be used; an empty one may (the send command then refuses to send).
bool isAllowed(const QString& handle);
// Why `handle` is refused: names the handle and the rule.
QString refusal(const QString& handle);

}  // namespace HandleName
