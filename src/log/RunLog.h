#pragma once

#include "log/SecondClock.h"
#include "text/Outcome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <functional>

struct ServerState;
class ServerView;

// The run counter "Log.ZQV" and this run's text log "Log<n>.Log", both in CP932. Every line is
// handed to the operating system as it is written, so a crash loses none. A file that cannot be
// created or written is told to the operator once; the server then runs on without a log.
class RunLog {
public:
    using Clock = std::function<QDateTime()>;

    RunLog(ServerState& state, ServerView& view, QDir directory, Clock clock = SecondClock());

    // Raises the run counter and creates this run's log file.
    void openRunLog();
    // Appends one line with the state's pending log text.
    void writeLogLine();
    // Closes this run's log file, then the counter file.
    void closeRunLog();

    qint16 runNumber() const { return m_runNumber; }
    // The name of this run's log file ("Log42.Log").
    QString logFileName() const;

private:
    Outcome raiseCounter();
    Outcome createLogFile();
    // Closes both files and tells the operator, once per run.
    void runOnWithoutLog(const QString& fileName, const QString& reason);

    ServerState& m_state;
    ServerView& m_view;
    QDir m_directory;
    Clock m_clock;
    QFile m_counterFile;
    QFile m_logFile;
    qint16 m_runNumber = 0;
    bool m_failureReported = false;
    // The time stamp last written, and the moment it shows.
    QDateTime m_stampTime;
    QString m_stamp;
};
