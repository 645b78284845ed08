#pragma once

#include "net/UdpEndpoint.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// The record of datagrams that arrived but were never handled: dropped because the endpoint's
// queue was full, dropped by the kernel, or still waiting when the program ended. Written as a
// line of its own as soon as a loss is known (while a flood lasts, at most once a second, so
// that the record does not flood the log itself) and once more at the end when anything was
// lost.
class LossReport : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000;

    // `record` writes one line to the run log and the transcript.
    LossReport(const UdpEndpoint& endpoint, std::function<void(const QString&)> record);

    // After a piece of handling: a new loss is recorded now, or once the interval is over.
    void check();
    // The end: the last record, unless nothing was ever lost.
    void finish(qint64 leftAtEnd);

    // "Datagrams Lost = 7 .  Queue Full = 5 / Receive Buffer Full = 2 / Unhandled At End = 0"
    static QString text(const DropCounts& drops, qint64 leftAtEnd);

private:
    void recordNow();

    const UdpEndpoint& m_endpoint;
    std::function<void(const QString&)> m_record;
    qint64 m_recorded = 0;
    QElapsedTimer m_sinceRecord;
    QTimer m_later;
};
