/*
 * Rebuilds the cached time whenever the epoch second differs, even after the clock steps back.
 */
#include "SecondClock.h"

QDateTime SecondClock::operator()() {
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != m_second) {
        m_second = second;
        m_time = QDateTime::fromSecsSinceEpoch(second);
    }
    return m_time;
}
