#pragma once

#include "log/LineWriter.h"
#include "log/SecondClock.h"
#include "text/Outcome.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>

class BoxView;
struct RunLogState;

// The run counter "Log.ZQV" and this run's text log "Log<n>.Log", both in CP932.
//
// Lines are gathered and handed to the operating system in one write per turn of the event
// loop (or at once when a batch is full, or on flush()), only ever as whole lines; closing the
// log, and destroying it, writes what is gathered. A file that cannot be created is told to the
// operator once, and the server runs on without a log, unless the log is required. A write that
// fails (a full disk) is told once; the lines that could not be written are counted, and once
// writing works again (tried each second) a line of its own says how many were lost.
class RunLog {
    Q_DECLARE_TR_FUNCTIONS(RunLog)

public:
    using Clock = std::function<QDateTime()>;

    RunLog(RunLogState& state, BoxView& view, QDir directory, Clock clock = SecondClock());
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // A service, with nobody at it, keeps its record or does not run: the box of a log that can
    // not be created then says that the server does not start. Set before openRunLog().
    void setRequired(bool required) { m_required = required; }
    // Raises the run counter and creates this run's log file.
    void openRunLog();
    // This run's log file is open for writing.
    bool isOpen() const { return m_writer.isOpen(); }
    // Appends one line with the state's pending log text.
    void writeLogLine();
    // Appends one line whose text is plain ASCII, nearly every chat line of a flood: the bytes
    // go into the file as they are, which is what CP932 makes of them too.
    void writeAsciiLine(QByteArrayView text);
    // The lines from now until releaseClock() share one reading of the clock: a batch of
    // arrivals is handled within a moment, and a clock read per line costs a flood dearly.
    void holdClock();
    void releaseClock();
    // Writes the lines gathered so far.
    void flush();
    // Closes this run's log file, then the counter file.
    void closeRunLog();

    qint16 runNumber() const { return m_runNumber; }
    // The name of this run's log file ("Log42.Log").
    QString logFileName() const;
    // The same for any run, and the run counter's name: for readers of the files.
    static QString logFileName(qint16 run);
    static QString counterFileName();

private:
    Outcome raiseCounter();
    Outcome chooseRunNumber();
    Outcome createLogFile();
    // Closes both files and tells the operator, once per run.
    void runOnWithoutLog(const QString& fileName, const QString& reason);
    // The line number, stamp and text as one line of the batch.
    void gather(qint64 number, QStringView text);
    // The line number and the stamp, the beginning of each line.
    void beginLine(qint64 number);
    // The batch holds a whole line more: flushed when full, else at the event loop's next turn.
    void lineGathered();
    void readClock();
    // Writes the batch; false when it failed. `tell`: a failure may raise the box.
    bool writeBatch(bool tell);
    void tellLostLines();

    RunLogState& m_state;
    BoxView& m_view;
    QDir m_directory;
    Clock m_clock;
    QFile m_counterFile;
    LineWriter m_writer;
    QTimer m_flushTimer;
    QTimer m_retryTimer;
    qint16 m_runNumber = 0;
    bool m_failureReported = false;
    bool m_required = false;
    // Lines lost to failed writes and not yet told in the log.
    qint64 m_linesLost = 0;
    // Writing has failed and not worked since; the failure has been told.
    bool m_writeFailing = false;
    // The time stamp last written, and the moment it shows.
    QDateTime m_stampTime;
    QByteArray m_stamp;
    // The clock has been read for the lines to come (holdClock()).
    bool m_clockHeld = false;
};
