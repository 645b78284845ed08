#pragma once

#include <QString>

#include <functional>

class Roster;
class RunLog;
class ServerView;
class UdpEndpoint;

// Sends "Kill" + `ownEntry` to roster entries 1 to `n`, skipping empty ones. An entry that
// cannot be reached is skipped too: the server is ending and the others must still hear of it.
void sendShutdownNotices(UdpEndpoint& endpoint, const Roster& roster, const QString& ownEntry,
                         int n);

// The main window closes: tells every member, closes the run log and ends the program.
void onWindowClose(ServerView& view, UdpEndpoint& endpoint, const Roster& roster, RunLog& runLog);

// The tray menu's End: with members present, asks first and does nothing after a No; otherwise
// runs `finishArrivals` (the handling of what has been received), tells every member and ends
// the program, which closes the run log.
void endServer(ServerView& view, UdpEndpoint& endpoint, const Roster& roster,
               const std::function<void()>& finishArrivals = {});
