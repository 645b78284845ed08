#include "TimeStamp.h"

#include <array>
#include <ctime>
#include <cwchar>

namespace {

// wcsftime converts from the locale's own charset, so a non-UTF-8 locale reads right too.
QString formatPart(const wchar_t* pattern, const std::tm& moment) {
    std::array<wchar_t, 128> buffer{};
    const size_t length = std::wcsftime(buffer.data(), buffer.size(), pattern, &moment);
    return QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
}

}  // namespace

QString formatTimeStamp(const QDateTime& localTime) {
    const QDateTime local = localTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();

    std::tm moment{};
    moment.tm_year = date.year() - 1900;
    moment.tm_mon = date.month() - 1;
    moment.tm_mday = date.day();
    moment.tm_wday = date.dayOfWeek() % 7;
    moment.tm_yday = date.dayOfYear() - 1;
    moment.tm_hour = time.hour();
    moment.tm_min = time.minute();
    moment.tm_sec = time.second();
    moment.tm_isdst = -1;

    const QString datePart = formatPart(L"%x", moment);
    // The stamp counts whole seconds, so the whole first second of the day is midnight.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) {
        return datePart;
    }
    return datePart + QLatin1Char(' ') + formatPart(L"%X", moment);
}
