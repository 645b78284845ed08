/*
 * Compares the endpoint's drop total with the total last recorded and passes a line to the
 * callback when they differ. check() either records at once or starts the one-shot timer for the
 * rest of the interval; both ways end in recordNow(). finish() stops that timer and writes the
 * closing totals.
 */
#include "core/LossReport.h"

#include <algorithm>
#include <utility>

LossReport::LossReport(const UdpEndpoint& endpoint, std::function<void(const QString&)> record)
    : m_endpoint(endpoint), m_record(std::move(record)) {
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, &LossReport::recordNow);
}

void LossReport::check() {
    if (m_later.isActive() || m_endpoint.drops().total() == m_recorded) {
        return;
    }
    // Before the first record the clock is not valid; that counts as a full interval, so the first
    // loss is recorded at once.
    const qint64 since = m_sinceRecord.isValid() ? m_sinceRecord.elapsed() : kIntervalMs;
    if (since >= kIntervalMs) {
        recordNow();
    } else {
        // With the last record 300 ms ago the timer runs for 700 ms, and losses up to then share
        // its line.
        m_later.start(static_cast<int>(std::max<qint64>(0, kIntervalMs - since)));
    }
}

void LossReport::finish(qint64 leftAtEnd) {
    m_later.stop();
    const DropCounts drops = m_endpoint.drops();
    // Compared with zero, not with m_recorded: the closing line repeats losses that were already
    // recorded.
    if (drops.total() + leftAtEnd > 0) {
        m_record(text(drops, leftAtEnd));
    }
}

QString LossReport::text(const DropCounts& drops, qint64 leftAtEnd) {
    return QStringLiteral(
               "Datagrams Lost = %1 .  Queue Full = %2 / Receive Buffer Full = %3 / "
               "Unhandled At End = %4")
        .arg(drops.total() + leftAtEnd)
        .arg(drops.queueFull)
        .arg(drops.kernel)
        .arg(leftAtEnd);
}

void LossReport::recordNow() {
    const DropCounts drops = m_endpoint.drops();
    if (drops.total() == m_recorded) {
        return;
    }
    m_recorded = drops.total();
    m_sinceRecord.start();
    m_record(text(drops, 0));
}
