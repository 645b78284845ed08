#pragma once

class ServerView;
class UdpEndpoint;
class Roster;

// The operator's Set command: binds the typed port, makes the server roster entry 0, marks the
// caption and switches the window to its started state. A port that cannot be opened is told in
// the "Server Start" box and changes nothing else, so the operator can correct it and try again.
// Returns true when the server runs.
bool startServer(ServerView& view, UdpEndpoint& endpoint, Roster& roster);
