#pragma once

class Roster;
class RunLog;
class ServerView;
class UdpEndpoint;
struct ServerState;

// The operator's Go command: signs the message with the handle and sends it to every selected
// roster entry, echoing and logging each send. Entries that cannot be reached are skipped and
// named afterwards in one box; the message box is emptied once the walk has run. A message the
// code page cannot carry is refused whole, with a box that names the characters. True when the
// walk ran.
bool sendChat(ServerView& view, UdpEndpoint& endpoint, const Roster& roster, ServerState& state,
              RunLog& runLog);
