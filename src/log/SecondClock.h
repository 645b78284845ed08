#pragma once

#include <QDateTime>

// The current local date and time in whole seconds, the resolution of the run log's stamps.
// Qt looks the system's time zone up again (a file look-up) for every local time it makes; this
// clock makes one per second, so that a flood of log lines does not pay for it line by line.
class SecondClock {
public:
    QDateTime operator()();

private:
    qint64 m_second = -1;
    QDateTime m_time;
};
