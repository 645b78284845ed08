#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Spins the event loop until `condition` holds or `timeoutMs` has passed; true when it holds.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}
