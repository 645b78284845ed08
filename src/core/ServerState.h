#pragma once

#include <QString>
#include <QtGlobal>

// The variables every part of the server shares, alive from the main window's load step to the
// end of the program. Header-only, so that the run log can use it without linking the core.
struct ServerState {
    // 1: every arriving datagram brings the main window forward; 2: it does not.
    qint16 informMode = 1;
    // Run-log lines written in this run. Wider than the counter files' 16 bits so that a long
    // run never stops logging.
    qint64 logLineNumber = 0;
    // The text of the next run-log line, set by the part that logs an event.
    QString pendingLogText;
};
