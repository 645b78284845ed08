#pragma once

#include <QString>
#include <QtGlobal>

// What the run log shares with the parts that log an event: they set the text of the next line,
// the log counts the lines. The server's state holds it, so that a new load step starts both
// afresh.
struct RunLogState {
    // Run-log lines written in this run. Wider than the counter files' 16 bits so that a long
    // run never stops logging.
    qint64 logLineNumber = 0;
    // The text of the next run-log line, set by the part that logs an event.
    QString pendingLogText;
};
