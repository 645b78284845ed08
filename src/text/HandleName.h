#pragma once

#include <QString>

// What a handle name may hold, in the server and in both clients. An entry is
// handle/address/port, and every program splits it at its first "/": a handle with a "/" would
// move the address and the port. A handle goes on the wire in code page 932, so it holds only
// characters the code page carries, and it is one the others can see and tell apart.
namespace HandleName {

// The limit of the window's handle box, in characters.
constexpr qsizetype kLimit = 10;

// The server may run with an empty handle (its send command then refuses to send); a client may
// not join with one.
enum class Empty { Refused, Allowed };

// Empty when `handle` may be used; else why not, naming the handle and the rule it breaks.
QString refusal(const QString& handle, Empty empty = Empty::Refused);

}  // namespace HandleName
