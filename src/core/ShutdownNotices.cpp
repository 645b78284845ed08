#include "core/ShutdownNotices.h"

#include "core/EntrySender.h"
#include "core/Roster.h"
#include "core/ServerView.h"
#include "core/WireProtocol.h"
#include "log/RunLog.h"

#include <algorithm>

void sendShutdownNotices(UdpEndpoint& endpoint, const Roster& roster, const QString& ownEntry,
                         int n) {
    const QString notice = WireProtocol::memberKill(ownEntry);
    for (int i = 1; i <= n; ++i) {
        const QString entry = roster.at(i);
        if (!entry.isEmpty()) {
            // Nobody is left to tell of a failure: the program ends next.
            sendToEntry(endpoint, entry, notice);
        }
    }
}

void onWindowClose(ServerView& view, UdpEndpoint& endpoint, const Roster& roster, RunLog& runLog) {
    sendShutdownNotices(endpoint, roster, roster.at(0), roster.count());
    runLog.closeRunLog();
    view.endProgram();
}

// The own entry and the count are read before the question: the walk after a Yes uses them even
// if the roster changed while the box was open. Members that the last arrivals admitted stand
// behind them and are told too.
void endServer(ServerView& view, UdpEndpoint& endpoint, const Roster& roster,
               const std::function<void()>& finishArrivals) {
    const QString ownEntry = roster.at(0);
    const int n = roster.count();
    if (n >= 2) {
        const bool yes = view.askYesNo(QStringLiteral("This Server Is Used By Other Users Yet .\r\n"
                                                      "Do You End This Server ?"),
                                       QStringLiteral("Please Wait !"));
        if (!yes) {
            return;
        }
    }
    if (finishArrivals) {
        finishArrivals();
    }
    sendShutdownNotices(endpoint, roster, ownEntry, std::max(n, roster.count()));
    view.endProgram();
}
